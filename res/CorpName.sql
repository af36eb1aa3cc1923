-- CorpName.mdb: company-data settings. CorpTable names each setting; table "社名<CorpID>" holds its texts,
-- one row per FieldID, copied from the template CorpData when the setting is made.
-- FieldID: 0 company name on estimates, 1 catch phrase, 2 address 1, 3 company name on covers,
-- 4 representative, 5 TEL, 6 FAX, 7 address 2, 8 memo.
PRAGMA user_version = 1;

CREATE TABLE CorpTable (
    CorpID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT COLLATE NOCASE UNIQUE
);

CREATE TABLE CorpData (
    FieldID INTEGER,
    Str TEXT,
    lfHeight INTEGER,
    lfWidth INTEGER,
    lfOrientation INTEGER,
    lfWeight INTEGER,
    lfItalic INTEGER,
    lfUnderline INTEGER,
    lfStrikeOut INTEGER,
    lfCharSet INTEGER,
    lfOutPrecision INTEGER,
    lfClipPrecision INTEGER,
    lfQuality INTEGER,
    lfPitchAndFamily INTEGER,
    lfFaceName TEXT,
    Color INTEGER
);

-- Nine empty texts in a 10.5-point Gothic face (height in twips, negative: character height), black.
INSERT INTO CorpData VALUES (0, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (1, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (2, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (3, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (4, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (5, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (6, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (7, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);
INSERT INTO CorpData VALUES (8, '', -210, 0, 0, 400, 0, 0, 0, 128, 3, 2, 1, 49, 'ＭＳ ゴシック', 0);

-- The standard setting, which cannot be deleted.
INSERT INTO CorpTable (CorpID, Name) VALUES (1, '標準社名(削除不可)');
CREATE TABLE "社名1" AS SELECT * FROM CorpData;
