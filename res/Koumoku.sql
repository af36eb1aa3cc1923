-- Koumoku.mdb: the named sets of the eight detail-column captions (No., name, 摘要,
-- quantity, unit, unit price, amount, remarks). Each estimate names the set it prints with
-- (EstData.KoumokuSetName). The standard set always exists and cannot be changed or deleted.
PRAGMA user_version = 1;

CREATE TABLE koumoku (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    NoStr TEXT,
    NameStr TEXT,
    TypeStr TEXT,
    SuStr TEXT,
    TanStr TEXT,
    TankaStr TEXT,
    KingakuStr TEXT,
    MemoStr TEXT,
    KoumokuName TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX koumoku_KoumokuName ON koumoku (KoumokuName);

INSERT INTO koumoku (NoStr, NameStr, TypeStr, SuStr, TanStr, TankaStr, KingakuStr, MemoStr, KoumokuName)
VALUES ('No.', '名        称', '摘      要', '数    量', '単位', '単    価', '金      額', '備    考',
        '標準項目(変更削除不可)');
