-- Cnvfrm.mdb: the CSV item groups of the data folder. GRP holds one row per group with its options,
-- MSTTBL the items of each group in their order (NO from 0).
-- The first GRP row is never offered in the group dialog. Group 11 "標準見積" and 12 "標準原価" are
-- the groups the CSV export looks up; their options are locked (NO 1), their items may be changed.
PRAGMA user_version = 1;

CREATE TABLE GRP (
    GRPNAME TEXT COLLATE NOCASE,
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    "NO" INTEGER NOT NULL DEFAULT 0,
    ETC_SET INTEGER NOT NULL DEFAULT 0,
    PAGELINE INTEGER NOT NULL DEFAULT 50,
    PAGESPC INTEGER NOT NULL DEFAULT 0,
    SAIMOKU_CNV INTEGER NOT NULL DEFAULT 0,
    UCHIWAKE_CNV INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX GRP_GRPNAME ON GRP (GRPNAME);

CREATE TABLE MSTTBL (
    DATANO INTEGER NOT NULL,
    "NO" INTEGER NOT NULL,
    ID INTEGER NOT NULL,
    DATANAME TEXT
);
CREATE INDEX MSTTBL_ID ON MSTTBL (ID, "NO");

INSERT INTO GRP (GRPNAME, ID, "NO", ETC_SET, PAGELINE, PAGESPC, SAIMOKU_CNV, UCHIWAKE_CNV)
VALUES ('初期値', 1, 1, 0, 50, 45, 0, 0),
       ('標準見積', 11, 1, 0, 50, 45, 0, 0),
       ('標準原価', 12, 1, 0, 50, 45, 0, 0);

-- Estimate side: the figures of the upper row; cost side: those of the lower row.
INSERT INTO MSTTBL (DATANO, "NO", ID, DATANAME)
VALUES (53, 0, 1, 'No.'), (100, 1, 1, '名称(上+下)'), (101, 2, 1, '摘要(上+下)'), (58, 3, 1, '数量(上)'),
       (60, 4, 1, '単位(上)'), (62, 5, 1, '単価(上)'), (64, 6, 1, '金額(上)'), (102, 7, 1, '備考(上+下)'),
       (53, 0, 11, 'No.'), (100, 1, 11, '名称(上+下)'), (101, 2, 11, '摘要(上+下)'), (58, 3, 11, '数量(上)'),
       (60, 4, 11, '単位(上)'), (62, 5, 11, '単価(上)'), (64, 6, 11, '金額(上)'), (102, 7, 11, '備考(上+下)'),
       (53, 0, 12, 'No.'), (100, 1, 12, '名称(上+下)'), (101, 2, 12, '摘要(上+下)'), (59, 3, 12, '数量(下)'),
       (61, 4, 12, '単位(下)'), (63, 5, 12, '単価(下)'), (65, 6, 12, '金額(下)'), (102, 7, 12, '備考(上+下)');
