-- StrE1.mdb: the word ledger. GRPDATA lists the word groups in selector order ("Order" from 0);
-- Focus 1 marks the group to select at the next load. Each group keeps its words in a table named by
-- its GrpID in lower-case hexadecimal without leading zeros (16 -> "10"), always quoted in SQL since
-- such names may read as numbers ("10", "1e5"). TMPDATA is the empty form of a group table.
PRAGMA user_version = 1;

CREATE TABLE GRPDATA (
    GrpID INTEGER PRIMARY KEY AUTOINCREMENT,
    GrpName TEXT NOT NULL DEFAULT '',
    Focus INTEGER NOT NULL DEFAULT 0,
    "Order" INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE TMPDATA (Str TEXT, "Order" INTEGER, Focus INTEGER);

INSERT INTO GRPDATA (GrpID, GrpName, Focus, "Order") VALUES
    (1, '共通', 0, 0),
    (2, '仮設工事', 0, 1),
    (3, '内装工事', 0, 2),
    (4, '外構工事', 0, 3);

CREATE TABLE "1" (Str TEXT, "Order" INTEGER, Focus INTEGER);
INSERT INTO "1" (Str, "Order", Focus) VALUES
    ('一式', 0, 0),
    ('別途', 1, 0),
    ('諸経費', 2, 0),
    ('現場管理費', 3, 0),
    ('運搬費', 4, 0),
    ('産業廃棄物処分費', 5, 0);

CREATE TABLE "2" (Str TEXT, "Order" INTEGER, Focus INTEGER);
INSERT INTO "2" (Str, "Order", Focus) VALUES
    ('外部足場', 0, 0),
    ('内部足場', 1, 0),
    ('養生', 2, 0),
    ('墨出し', 3, 0),
    ('清掃片付け', 4, 0),
    ('仮設トイレ', 5, 0);

CREATE TABLE "3" (Str TEXT, "Order" INTEGER, Focus INTEGER);
INSERT INTO "3" (Str, "Order", Focus) VALUES
    ('石膏ボード張り', 0, 0),
    ('クロス張り', 1, 0),
    ('床フローリング張り', 2, 0),
    ('既存撤去', 3, 0);

CREATE TABLE "4" (Str TEXT, "Order" INTEGER, Focus INTEGER);
INSERT INTO "4" (Str, "Order", Focus) VALUES
    ('土間コンクリート', 0, 0),
    ('ブロック積み', 1, 0),
    ('残土処分', 2, 0);
