-- TaniE1.mdb: the unit ledger. One row per unit in list order ("Order" from 0): Code is the unit's
-- code of 3 characters, blank-padded (three blanks: no code), Str the unit text of at most 6 CP932
-- bytes. Focus is 1 on the row selected when a ledger window was last closed.
PRAGMA user_version = 1;

CREATE TABLE TaniDt (
    ListID INTEGER PRIMARY KEY AUTOINCREMENT,
    Code TEXT NOT NULL DEFAULT '   ',
    Str TEXT NOT NULL DEFAULT '',
    "Order" INTEGER NOT NULL DEFAULT 0,
    Focus INTEGER NOT NULL DEFAULT 0
);

INSERT INTO TaniDt (Code, Str, "Order") VALUES
    ('1  ', '式', 0),
    ('2  ', '箇所', 1),
    ('3  ', '個', 2),
    ('4  ', '本', 3),
    ('5  ', '枚', 4),
    ('6  ', '台', 5),
    ('7  ', '組', 6),
    ('8  ', '人工', 7),
    ('9  ', '日', 8),
    ('10 ', '回', 9),
    ('11 ', 'm', 10),
    ('12 ', 'm2', 11),
    ('13 ', 'm3', 12),
    ('14 ', 'kg', 13),
    ('15 ', 't', 14),
    ('16 ', 'L', 15),
    ('17 ', '坪', 16),
    ('18 ', 'ヶ月', 17),
    ('19 ', 'ｾｯﾄ', 18),
    ('20 ', '缶', 19);
