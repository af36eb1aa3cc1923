-- Printer.mdb: named printer settings of the data folder.
-- DEVMODE and DEVNAMES hold the program's own printer-settings blob (empty: the system's default printer).
PRAGMA user_version = 1;

CREATE TABLE PrintData (
    Name TEXT COLLATE NOCASE,
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DEVMODE BLOB,
    DEVNAMES BLOB,
    OffsetX INTEGER,
    OffsetY INTEGER
);
CREATE INDEX PrintData_Name ON PrintData (Name);

INSERT INTO PrintData (Name, DEVMODE, DEVNAMES, OffsetX, OffsetY) VALUES ('標準ﾌﾟﾘﾝﾀｰ', NULL, NULL, 0, 0);
INSERT INTO PrintData (Name, DEVMODE, DEVNAMES, OffsetX, OffsetY) VALUES ('表紙標準ﾌﾟﾘﾝﾀｰ', NULL, NULL, 0, 0);
