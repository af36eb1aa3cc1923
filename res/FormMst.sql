-- FormMst.mdb: the print-form groups, the print forms and the cover masters of the data folder.
-- The program makes it from this seed on its very first run only (see docs/forms.md).
--
-- The tables come first. The layouts are then generated from a readable description (papers, forms,
-- table columns, header texts, cover texts) by the INSERT ... SELECT statements at the end, so that
-- every paper size and orientation gets the same design.
PRAGMA user_version = 1;

-- Form groups: one row per group, the forms of each form type in FormSet.
CREATE TABLE FormSetTable (
    FormSetID INTEGER PRIMARY KEY AUTOINCREMENT,
    FormSetName TEXT COLLATE NOCASE,
    Type INTEGER
);
CREATE UNIQUE INDEX FormSetTable_FormSetName ON FormSetTable (FormSetName);

CREATE TABLE FormSet (
    FormSetTableID INTEGER,
    Type INTEGER,
    FormName_AllTop TEXT,
    FormName_Def TEXT,
    FormName_Top TEXT
);
CREATE INDEX FormSet_Group ON FormSet (FormSetTableID, Type);

-- The layouts (print forms and cover masters) and their items, as in every estimate file.
-- @include HyosiTables.sql

-- The form groups. "標準ﾌｫｰﾑ" always exists and is the fallback; "専用連続用紙ﾌｫｰﾑ" prints on
-- pre-printed continuous B5 landscape stationery (its ruled lines and fixed texts are not printed).
-- Type: editions that offer the group (1 normal, 2 reduced edition).
INSERT INTO FormSetTable (FormSetName, Type) VALUES ('標準ﾌｫｰﾑ', 3), ('専用連続用紙ﾌｫｰﾑ', 3);

-- Form types: 0 estimate, 1 cost, 2 estimate in simple mode, 3 cost in simple mode, 4 master file.
-- Columns: group, type, first page of the whole breakdown, every further page, first page of a work type.
INSERT INTO FormSet VALUES
    (1, 0, '見積内訳書', '見積明細書', '見積工種内訳書'),
    (1, 1, '原価内訳書', '原価明細書', '原価工種内訳書'),
    (1, 2, '見積内訳書', '見積明細書', '見積工種内訳書'),
    (1, 3, '原価内訳書', '原価明細書', '原価工種内訳書'),
    (1, 4, '見積内訳書', '見積明細書', '見積工種内訳書'),
    (2, 0, '連続見積内訳書', '連続見積明細書', '連続見積工種内訳書'),
    (2, 1, '連続原価内訳書', '連続原価明細書', '連続原価工種内訳書'),
    (2, 2, '連続見積内訳書', '連続見積明細書', '連続見積工種内訳書'),
    (2, 3, '連続原価内訳書', '連続原価明細書', '連続原価工種内訳書'),
    (2, 4, '連続見積内訳書', '連続見積明細書', '連続見積工種内訳書');

-- ------------------------------------------------------------------------------------------------
-- The description of the layouts.
-- Units are twips (1/1440 inch). Here y is measured downward from the paper's top edge; the items
-- store it negative (y up), as every layout does. x is given in thousandths of the usable width
-- (the paper less 720 twips on the left and on the right).

-- Papers: DEVMODE code, orientation (1 portrait, 2 landscape), name suffix, size, detail lines.
CREATE TEMP TABLE Paper (Code INTEGER, Orient INTEGER, Suffix TEXT, Width INTEGER, Height INTEGER,
                         Lines INTEGER);
INSERT INTO Paper VALUES
    (9, 1, '_A4_縦', 11906, 16838, 26),
    (9, 2, '_A4_横', 16838, 11906, 16),
    (13, 1, '_B5_縦', 10318, 14570, 22),
    (13, 2, '_B5_横', 14570, 10318, 14);

-- Forms. Page: alltop (first page of the whole breakdown), top (first page of a work type with
-- lower work types), cont (every further page), cover (cover master). Side: 0 estimate, 1 cost (for
-- covers: 0 estimate cover, 1 invoice cover). Type: HyosiTable.Type (0 estimate cover, 1 invoice
-- cover, 2 print form). FormFlag: 0x1 a one-row name or 摘要 prints centred across both
-- rows, 0x2 the cost side takes the estimate's quantity and unit when its own are blank, 0x4 the
-- grand total prints the discount and tax lines, 0x8 cost form. Paper: NULL for every paper.
CREATE TEMP TABLE Form (Name TEXT, Page TEXT, Side INTEGER, Type INTEGER, FormFlag INTEGER,
                        Title TEXT, Paper TEXT);
INSERT INTO Form VALUES
    ('見積内訳書', 'alltop', 0, 2, 5, '工 事 費 内 訳 書', NULL),
    ('見積工種内訳書', 'top', 0, 2, 5, '内 訳 書', NULL),
    ('見積明細書', 'cont', 0, 2, 5, '内 訳 明 細 書', NULL),
    ('原価内訳書', 'alltop', 1, 2, 11, '原 価 内 訳 書', NULL),
    ('原価工種内訳書', 'top', 1, 2, 11, '原 価 内 訳 書', NULL),
    ('原価明細書', 'cont', 1, 2, 11, '原 価 明 細 書', NULL),
    ('連続見積内訳書', 'alltop', 0, 2, 5, '工 事 費 内 訳 書', '_B5_横'),
    ('連続見積工種内訳書', 'top', 0, 2, 5, '内 訳 書', '_B5_横'),
    ('連続見積明細書', 'cont', 0, 2, 5, '内 訳 明 細 書', '_B5_横'),
    ('連続原価内訳書', 'alltop', 1, 2, 11, '原 価 内 訳 書', '_B5_横'),
    ('連続原価工種内訳書', 'top', 1, 2, 11, '原 価 内 訳 書', '_B5_横'),
    ('連続原価明細書', 'cont', 1, 2, 11, '原 価 明 細 書', '_B5_横'),
    ('見積書表紙', 'cover', 0, 0, 0, '御　見　積　書', NULL),
    ('請求書表紙', 'cover', 1, 1, 0, '御　請　求　書', NULL);

-- Page geometry of the print forms (y from the paper's top edge): the header block from 600 to
-- 2400, the caption row of the table 360 high, then the detail lines of 480 (two rows of 240).
CREATE TEMP VIEW Sheet AS
SELECT t.TableID, f.Page, f.Side, f.Title, p.Lines,
       720 AS L, p.Width - 1440 AS UW, 600 AS Top, p.Height - 1200 AS UH,
       2400 AS TableTop, 2760 AS Body, 2760 + p.Lines * 480 AS Bottom
FROM HyosiTable t
JOIN Form f ON t.HyosiName = f.Name || (SELECT Suffix FROM Paper WHERE Code = t.PaperSize AND Orient = t.Orientation)
JOIN Paper p ON p.Code = t.PaperSize AND p.Orient = t.Orientation;

-- Columns of the detail table: side, position, left and right edge (thousandths), the caption (link
-- item 105-112 of the estimate's caption set, or a fixed text), the field of the upper row (or of
-- the whole line) and of the lower row, and the text layout (DrawText flags: 0x20 one line, 0x4
-- centred vertically, 0x1 centred, 0x2 right-aligned, 0x100 not clipped: the titles, whose double
-- underline lies below their box).
CREATE TEMP TABLE Col (Side INTEGER, Seq INTEGER, XA INTEGER, XB INTEGER, CaptionLink INTEGER,
                       Caption TEXT, Upper INTEGER, Lower INTEGER, Flag INTEGER);
INSERT INTO Col VALUES
    (0, 1, 0, 50, 105, '', 53, NULL, 37),      -- No. (the line mark)
    (0, 2, 50, 330, 106, '', 54, 55, 36),      -- 名称
    (0, 3, 330, 560, 107, '', 56, 57, 36),     -- 摘要
    (0, 4, 560, 650, 108, '', 58, NULL, 38),   -- 数量
    (0, 5, 650, 700, 109, '', 60, NULL, 37),   -- 単位
    (0, 6, 700, 800, 110, '', 62, NULL, 38),   -- 単価
    (0, 7, 800, 910, 111, '', 64, NULL, 38),   -- 金額
    (0, 8, 910, 1000, 112, '', 66, 67, 36),    -- 備考
    (1, 1, 0, 50, 105, '', 53, NULL, 37),      -- No.
    (1, 2, 50, 290, 106, '', 54, 55, 36),      -- 名称
    (1, 3, 290, 480, 107, '', 56, 57, 36),     -- 摘要
    (1, 4, 480, 560, 108, '', 59, NULL, 38),   -- 数量 (cost)
    (1, 5, 560, 600, 109, '', 61, NULL, 37),   -- 単位 (cost)
    (1, 6, 600, 690, 110, '', 63, NULL, 38),   -- 単価 (cost)
    (1, 7, 690, 790, 111, '', 65, NULL, 38),   -- 金額 (cost)
    (1, 8, 790, 890, NULL, '見積金額', 64, NULL, 38),
    (1, 9, 890, 1000, NULL, '粗利率(%)', 92, NULL, 38);

-- Header texts of the print forms: page kind (NULL every kind), side (NULL both), text (NULL: the
-- form's title), left and right (thousandths), top and bottom (twips from the top margin), face,
-- height, weight, underline, double line, layout flags, link item (0 fixed text) and mask.
CREATE TEMP TABLE Head (Page TEXT, Side INTEGER, Str TEXT, XA INTEGER, XB INTEGER, YA INTEGER,
                        YB INTEGER, Face TEXT, Height INTEGER, Weight INTEGER, Underline INTEGER,
                        Dbl INTEGER, Flag INTEGER, Link INTEGER, Mask TEXT);
INSERT INTO Head VALUES
    (NULL, NULL, '', 850, 1000, 0, 280, 'ＭＳ 明朝', 200, 400, 0, 0, 38, 68, ''),          -- page number
    (NULL, NULL, NULL, 250, 750, 200, 760, 'ＭＳ 明朝', 400, 700, 1, 1, 293, 0, ''),       -- title
    ('alltop', NULL, '工事名', 0, 100, 1000, 1300, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, ''),
    ('alltop', NULL, '', 100, 600, 1000, 1300, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 4, ''),
    ('alltop', 0, '見積金額', 0, 100, 1400, 1700, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, ''),
    ('alltop', 0, '', 100, 400, 1400, 1700, 'ＭＳ 明朝', 240, 700, 0, 0, 38, 1, '￥?-'),
    ('alltop', 1, '原価金額', 0, 100, 1400, 1700, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, ''),
    ('alltop', 1, '', 100, 400, 1400, 1700, 'ＭＳ 明朝', 240, 700, 0, 0, 38, 2, '￥?-'),
    ('alltop', NULL, '', 700, 780, 1000, 1300, 'ＭＳ 明朝', 200, 400, 0, 0, 38, 15, ''),     -- era name
    ('alltop', NULL, '', 780, 1000, 1000, 1300, 'ＭＳ 明朝', 200, 400, 0, 0, 36, 5, ''),     -- date
    ('alltop', NULL, '', 600, 1000, 1400, 1700, 'ＭＳ Ｐゴシック', 240, 400, 0, 0, 38, 69, ''), -- company
    ('top', NULL, '', 0, 500, 0, 280, 'ＭＳ 明朝', 200, 400, 0, 0, 36, 4, ''),               -- estimate name
    ('cont', NULL, '', 0, 500, 0, 280, 'ＭＳ 明朝', 200, 400, 0, 0, 36, 4, ''),
    ('top', NULL, '', 0, 60, 1300, 1700, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 48, ''),           -- work-type mark
    ('cont', NULL, '', 0, 60, 1300, 1700, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 48, ''),
    ('top', NULL, '', 60, 700, 1300, 1700, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 50, ''),         -- work-type name
    ('cont', NULL, '', 60, 700, 1300, 1700, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 50, ''),
    ('top', NULL, '', 700, 1000, 1300, 1700, 'ＭＳ Ｐゴシック', 200, 400, 0, 0, 38, 69, ''),
    ('cont', NULL, '', 700, 1000, 1300, 1700, 'ＭＳ Ｐゴシック', 200, 400, 0, 0, 38, 69, '');

-- Underlines of the header fields: page kind, left and right (thousandths), y from the top margin.
CREATE TEMP TABLE HeadRule (Page TEXT, XA INTEGER, XB INTEGER, Y INTEGER, Dbl INTEGER);
INSERT INTO HeadRule VALUES
    ('alltop', 0, 600, 1300, 0),
    ('alltop', 0, 400, 1700, 1),
    ('top', 0, 700, 1700, 0),
    ('cont', 0, 700, 1700, 0);

-- Cover texts: side (NULL both), item type (0 text, 1 input), text (NULL: the cover's title), left
-- and right (thousandths of the usable width), top and bottom (thousandths of the usable height),
-- face, height, weight, underline, double line, layout flags, link item, mask, and for input items
-- their name, number and length in bytes.
CREATE TEMP TABLE CoverText (Side INTEGER, Type INTEGER, Str TEXT, XA INTEGER, XB INTEGER, YA INTEGER,
                             YB INTEGER, Face TEXT, Height INTEGER, Weight INTEGER, Underline INTEGER,
                             Dbl INTEGER, Flag INTEGER, Link INTEGER, Mask TEXT, Name TEXT, Ord INTEGER,
                             Len INTEGER);
INSERT INTO CoverText VALUES
    (NULL, 0, NULL, 250, 750, 20, 110, 'ＭＳ 明朝', 560, 700, 1, 1, 293, 0, '', '', -1, 0),
    (NULL, 0, '', 700, 780, 0, 30, 'ＭＳ 明朝', 210, 400, 0, 0, 38, 15, '', '', -1, 0),
    (NULL, 0, '', 780, 1000, 0, 30, 'ＭＳ 明朝', 210, 400, 0, 0, 36, 5, '', '', -1, 0),
    (NULL, 1, '', 0, 450, 160, 220, 'ＭＳ 明朝', 280, 400, 0, 0, 0, 0, '', '宛先', 1, 60),
    (NULL, 0, '様', 450, 500, 160, 220, 'ＭＳ 明朝', 280, 400, 0, 0, 40, 0, '', '', -1, 0),
    (0, 0, '下記の通り御見積申し上げます。', 0, 600, 260, 300, 'ＭＳ 明朝', 210, 400, 0, 0, 36, 0, '', '', -1, 0),
    (1, 0, '下記の通り御請求申し上げます。', 0, 600, 260, 300, 'ＭＳ 明朝', 210, 400, 0, 0, 36, 0, '', '', -1, 0),
    (0, 0, '御見積金額', 0, 180, 330, 410, 'ＭＳ 明朝', 280, 400, 0, 0, 36, 0, '', '', -1, 0),
    (1, 0, '御請求金額', 0, 180, 330, 410, 'ＭＳ 明朝', 280, 400, 0, 0, 36, 0, '', '', -1, 0),
    (NULL, 0, '', 180, 600, 330, 410, 'ＭＳ 明朝', 320, 700, 0, 0, 38, 18, '￥?-', '', -1, 0),
    (NULL, 0, '', 180, 600, 420, 460, 'ＭＳ 明朝', 180, 400, 0, 0, 38, 20, '', '', -1, 0),
    (NULL, 0, '工 事 名', 0, 150, 500, 550, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, '', '', -1, 0),
    (NULL, 0, '', 150, 700, 500, 550, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 4, '', '', -1, 0),
    (NULL, 0, '工事場所', 0, 150, 570, 620, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, '', '', -1, 0),
    (NULL, 0, '', 150, 700, 570, 620, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 6, '', '', -1, 0),
    (0, 0, '有効期限', 0, 150, 640, 690, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, '', '', -1, 0),
    (1, 0, '支払期限', 0, 150, 640, 690, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, '', '', -1, 0),
    (NULL, 1, '', 150, 700, 640, 690, 'ＭＳ 明朝', 240, 400, 0, 0, 0, 0, '', '期限', 2, 40),
    (NULL, 0, '備　　考', 0, 150, 710, 760, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 0, '', '', -1, 0),
    (NULL, 0, '', 150, 700, 710, 760, 'ＭＳ 明朝', 240, 400, 0, 0, 36, 8, '', '', -1, 0),
    (NULL, 0, '', 600, 1000, 760, 795, 'ＭＳ 明朝', 180, 400, 0, 0, 36, 9, '', '', -1, 0),
    (NULL, 0, '', 600, 1000, 795, 830, 'ＭＳ 明朝', 180, 400, 0, 0, 36, 10, '', '', -1, 0),
    (NULL, 0, '', 600, 1000, 830, 865, 'ＭＳ 明朝', 180, 400, 0, 0, 36, 16, '', '', -1, 0),
    (NULL, 0, '', 600, 1000, 870, 920, 'ＭＳ Ｐゴシック', 280, 700, 0, 0, 36, 11, '', '', -1, 0),
    (NULL, 0, '', 600, 1000, 925, 955, 'ＭＳ 明朝', 200, 400, 0, 0, 36, 12, '', '', -1, 0),
    (NULL, 0, '', 600, 800, 960, 995, 'ＭＳ 明朝', 180, 400, 0, 0, 36, 13, 'TEL ?', '', -1, 0),
    (NULL, 0, '', 800, 1000, 960, 995, 'ＭＳ 明朝', 180, 400, 0, 0, 36, 14, 'FAX ?', '', -1, 0);

-- Underlines of the cover fields: left and right (thousandths), y (thousandths of the usable height).
CREATE TEMP TABLE CoverRule (XA INTEGER, XB INTEGER, Y INTEGER, Dbl INTEGER);
INSERT INTO CoverRule VALUES (0, 500, 225, 0), (0, 600, 415, 1), (0, 700, 555, 0), (0, 700, 625, 0),
                             (0, 700, 695, 0), (0, 700, 765, 0);

-- ------------------------------------------------------------------------------------------------
-- Generation.

INSERT INTO HyosiTable (HyosiName, MstPath, "Order", Type, PaperSize, Orientation, CopNameID, ItemLine,
                        FormFlag, Grid_X, Grid_Y, PrtOffset_X, PrtOffset_Y)
SELECT f.Name || p.Suffix, '', f.rowid, f.Type, p.Code, p.Orient, 0,
       CASE f.Page WHEN 'cover' THEN 0 ELSE p.Lines END, f.FormFlag, 144, 120, 0, 0
FROM Form f JOIN Paper p ON f.Paper IS NULL OR f.Paper = p.Suffix
ORDER BY f.rowid, p.rowid;

-- Every item in y-down twips first; Seq keeps the drawing order.
CREATE TEMP TABLE Item (Seq INTEGER PRIMARY KEY, TableID INTEGER, Type INTEGER, Str TEXT,
                        X0 INTEGER, Y0 INTEGER, X1 INTEGER, Y1 INTEGER,
                        Face TEXT DEFAULT 'ＭＳ 明朝', Height INTEGER DEFAULT 200, Weight INTEGER DEFAULT 400,
                        Underline INTEGER DEFAULT 0, Dbl INTEGER DEFAULT 0, Flag INTEGER DEFAULT 0,
                        Link INTEGER DEFAULT 0, Mask TEXT DEFAULT '', EstLineY INTEGER DEFAULT 0,
                        LineWidth INTEGER DEFAULT 0, Name TEXT DEFAULT '', Ord INTEGER DEFAULT -1,
                        Len INTEGER DEFAULT 0);

-- Print forms: the frame of the table, the rule under the caption row, the rules between the lines,
-- the rules between the columns, the header underlines.
INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, LineWidth)
SELECT TableID, 3, '', L, TableTop, L + UW, Bottom, 15 FROM Sheet WHERE Page <> 'cover' ORDER BY TableID;

INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, LineWidth)
SELECT TableID, 2, '', L, TableTop + 360, L + UW, TableTop + 360, 10 FROM Sheet WHERE Page <> 'cover'
ORDER BY TableID;

WITH RECURSIVE N(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < 40)
INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, LineWidth)
SELECT s.TableID, 2, '', s.L, s.Body + N.i * 480, s.L + s.UW, s.Body + N.i * 480, 5
FROM Sheet s JOIN N ON N.i < s.Lines WHERE s.Page <> 'cover' ORDER BY s.TableID, N.i;

INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, LineWidth)
SELECT s.TableID, 2, '', s.L + s.UW * c.XA / 1000, s.TableTop, s.L + s.UW * c.XA / 1000, s.Bottom, 5
FROM Sheet s JOIN Col c ON c.Side = s.Side AND c.XA > 0 WHERE s.Page <> 'cover' ORDER BY s.TableID, c.Seq;

INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, LineWidth, Dbl)
SELECT s.TableID, 2, '', s.L + s.UW * r.XA / 1000, s.Top + r.Y, s.L + s.UW * r.XB / 1000, s.Top + r.Y, 10, r.Dbl
FROM Sheet s JOIN HeadRule r ON r.Page = s.Page ORDER BY s.TableID, r.rowid;

-- Header texts and fields.
INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, Face, Height, Weight, Underline, Dbl, Flag, Link, Mask)
SELECT s.TableID, 0, COALESCE(h.Str, s.Title), s.L + s.UW * h.XA / 1000, s.Top + h.YA,
       s.L + s.UW * h.XB / 1000, s.Top + h.YB, h.Face, h.Height, h.Weight, h.Underline, h.Dbl, h.Flag,
       h.Link, h.Mask
FROM Sheet s JOIN Head h ON (h.Page IS NULL OR h.Page = s.Page) AND (h.Side IS NULL OR h.Side = s.Side)
WHERE s.Page <> 'cover' ORDER BY s.TableID, h.rowid;

-- The caption row.
INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, Flag, Link)
SELECT s.TableID, 0, c.Caption, s.L + s.UW * c.XA / 1000 + 40, s.TableTop, s.L + s.UW * c.XB / 1000 - 40,
       s.TableTop + 360, 37, COALESCE(c.CaptionLink, 0)
FROM Sheet s JOIN Col c ON c.Side = s.Side WHERE s.Page <> 'cover' ORDER BY s.TableID, c.Seq;

-- The detail lines: per line and column one field over the whole line, or an upper and a lower one.
WITH RECURSIVE N(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM N WHERE i < 40),
Part(Row, Top, Bottom) AS (VALUES (0, 0, 480), (1, 0, 240), (2, 240, 480))
INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, Flag, Link, EstLineY)
SELECT s.TableID, 0, '', s.L + s.UW * c.XA / 1000 + 60, s.Body + (N.i - 1) * 480 + p.Top,
       s.L + s.UW * c.XB / 1000 - 60, s.Body + (N.i - 1) * 480 + p.Bottom, c.Flag,
       CASE p.Row WHEN 2 THEN c.Lower ELSE c.Upper END, N.i
FROM Sheet s JOIN N ON N.i <= s.Lines JOIN Col c ON c.Side = s.Side
JOIN Part p ON (c.Lower IS NULL AND p.Row = 0) OR (c.Lower IS NOT NULL AND p.Row > 0)
WHERE s.Page <> 'cover' ORDER BY s.TableID, N.i, c.Seq, p.Row;

-- Cover masters: the underlines, then the texts and input items.
INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, LineWidth, Dbl)
SELECT s.TableID, 2, '', s.L + s.UW * r.XA / 1000, s.Top + s.UH * r.Y / 1000, s.L + s.UW * r.XB / 1000,
       s.Top + s.UH * r.Y / 1000, 10, r.Dbl
FROM Sheet s JOIN CoverRule r WHERE s.Page = 'cover' ORDER BY s.TableID, r.rowid;

INSERT INTO Item (TableID, Type, Str, X0, Y0, X1, Y1, Face, Height, Weight, Underline, Dbl, Flag, Link, Mask,
                  Name, Ord, Len)
SELECT s.TableID, c.Type, COALESCE(c.Str, s.Title), s.L + s.UW * c.XA / 1000, s.Top + s.UH * c.YA / 1000,
       s.L + s.UW * c.XB / 1000, s.Top + s.UH * c.YB / 1000, c.Face, c.Height, c.Weight, c.Underline,
       c.Dbl, c.Flag, c.Link, c.Mask, c.Name, c.Ord, c.Len
FROM Sheet s JOIN CoverText c ON c.Side IS NULL OR c.Side = s.Side
WHERE s.Page = 'cover' ORDER BY s.TableID, c.rowid;

-- The items as stored: y negative, fonts as LOGFONT fields (fixed-pitch faces half as wide as high,
-- proportional faces at their own widths), black text and lines, no fill, absolute positions, linked
-- fields always filled (link mode 3), fixed texts never (0).
INSERT INTO HyosiData (Str, Type, Pos_x, Pos_y, Pos_x1, Pos_y1, StrLength, lfHeight, lfWidth, lfEscapement,
                       lfOrientation, lfWeight, lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision,
                       lfClipPrecision, lfQuality, lfFaceName, lfPitchAndFamily, Color, "Order", Name, Mask,
                       Pos_Base, Pos_BaseCtrlNo, ItemNo, LineStyle, LineWidth, InputType, LineDouble, PosMode,
                       LinkItemNo, LinkMode, Flag, FontSpace, TableID, DelFlag, EstLinePos, EstLineY,
                       ToolTipText, StrCol, FillCol)
SELECT Str, Type, X0, -Y0, X1, -Y1, Len, -Height,
       CASE WHEN Face LIKE '%Ｐ%' THEN 0 ELSE Height / 2 END, 0, 0, Weight, 0, Underline, 0, 128, 3, 2, 1,
       Face, CASE WHEN Face LIKE '%Ｐ%' THEN 18 ELSE 49 END, 0, Ord, Name, Mask,
       0, -1, 0, 0, LineWidth, 0, Dbl, 0,
       Link, CASE WHEN Link <> 0 THEN 3 ELSE 0 END, Flag, 0, TableID, 0, 0, EstLineY,
       '', 0, 16777215
FROM Item ORDER BY Seq;

-- Item numbers count the items of each layout from 1.
UPDATE HyosiData SET ItemNo = n.No
FROM (SELECT CtrlID, ROW_NUMBER() OVER (PARTITION BY TableID ORDER BY CtrlID) AS No FROM HyosiData) AS n
WHERE n.CtrlID = HyosiData.CtrlID;

DROP TABLE Item;
DROP TABLE CoverRule;
DROP TABLE CoverText;
DROP TABLE HeadRule;
DROP TABLE Head;
DROP TABLE Col;
DROP VIEW Sheet;
DROP TABLE Form;
DROP TABLE Paper;
