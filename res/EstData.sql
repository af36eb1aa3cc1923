-- Template of every estimate (.QV1) and master (.QM2) file, and of the undo database.
-- Types: Text -> TEXT (limits in CP932 bytes are kept by the writing code), Long/Integer/Byte/Yes-No -> INTEGER,
-- Currency -> INTEGER ten-thousandths (NULL where the value may be empty), Date -> TEXT ISO 8601, Long binary -> BLOB.
PRAGMA user_version = 1;

-- The estimate's root total row "_Top", one row per work-type node and every detail line.
CREATE TABLE EstItem (
    Code TEXT,
    Name1 TEXT,
    Name2 TEXT,
    Type1 TEXT,
    Type2 TEXT,
    Suryo1 INTEGER,
    Suryo2 INTEGER,
    Tani1 TEXT,
    Tani2 TEXT,
    Tanka1 INTEGER,
    Tanka2 INTEGER,
    Kingaku1 INTEGER,
    Kingaku2 INTEGER,
    Bikou1 TEXT,
    Bikou2 TEXT,
    NextID INTEGER,
    PreviousID INTEGER,
    UpperID INTEGER,
    LowerCode TEXT,
    ListID INTEGER PRIMARY KEY AUTOINCREMENT,
    LineFlag1 INTEGER,
    LineFlag2 INTEGER,
    LineFlag3 INTEGER,
    Order1 INTEGER,
    Order2 INTEGER,
    "Select" INTEGER,
    Flags INTEGER,
    SyokeiListID INTEGER,
    KakeFlag1 INTEGER,
    KakeFlag2 INTEGER,
    Kigou TEXT
);
CREATE INDEX EstItem_UpperID_Order1 ON EstItem (UpperID, Order1);
CREATE INDEX EstItem_SyokeiListID ON EstItem (SyokeiListID);

-- The single header row with the per-file settings.
CREATE TABLE EstData (
    Code TEXT,
    Name TEXT,
    Date TEXT,
    MKin INTEGER,
    GKin INTEGER,
    ItemID INTEGER,
    Set_AllPrint INTEGER,
    Set_FormSize INTEGER,
    Set_kingaku_len INTEGER,
    Set_kingaku_marume INTEGER,
    Set_kingaku_mketa INTEGER,
    Set_NewWindow INTEGER,
    Set_s_ATRflg INTEGER,
    Set_suryo_len INTEGER,
    Set_suryo_marume INTEGER,
    Set_suryo_mketa INTEGER,
    Set_t_ATRflg INTEGER,
    Set_tanka_len INTEGER,
    Set_tanka_marume INTEGER,
    Set_tanka_mketa INTEGER,
    Set_Tax INTEGER,
    Set_Tax_marume INTEGER,
    Set_TreeWndMinimize INTEGER,
    Set_CorpName TEXT,
    Set_HyosiInpMode INTEGER,
    Set_FormLine INTEGER,
    Set_FormOrient INTEGER,
    Outline TEXT,
    Place TEXT,
    Remark TEXT,
    Mode INTEGER,
    DefFormGrpName TEXT,
    PageStr TEXT,
    LineNoFlag INTEGER,
    Nehgo TEXT,
    NenOffset INTEGER,
    NenType INTEGER,
    TaxRSetStr1 TEXT,
    TaxRSetStr2 TEXT,
    TaxSetStr1 TEXT,
    TaxSetStr2 TEXT,
    STaxRSetStr1 TEXT,
    STaxRSetStr2 TEXT,
    STaxSetStr1 TEXT,
    STaxSetStr2 TEXT,
    KoumokuSetName TEXT
);

-- One row per node of the work-type hierarchy.
CREATE TABLE TreeData (
    KosyuID INTEGER,
    Code TEXT,
    Name1 TEXT,
    Name2 TEXT,
    Kingaku1 INTEGER,
    Kingaku2 INTEGER,
    UpperID INTEGER,
    Order1 INTEGER,
    Order2 INTEGER,
    ListID INTEGER PRIMARY KEY AUTOINCREMENT,
    Flags INTEGER,
    TopDispNo INTEGER,
    LeftDispPos INTEGER,
    CurPos_x INTEGER,
    CurPos_y INTEGER,
    CurPos_pos INTEGER,
    EstHSBarPos INTEGER,
    PrintFlag INTEGER,
    LineFlag1 INTEGER,
    FormName_Def TEXT,
    FormName_Ed TEXT,
    FormName_St TEXT,
    TotalStr TEXT,
    UchiwakeStr TEXT,
    TotalStrFlag INTEGER,
    UchiwakeStrFlag INTEGER,
    LineNoFlag INTEGER,
    LineNoStr TEXT
);
CREATE INDEX TreeData_KosyuID ON TreeData (KosyuID);
CREATE INDEX TreeData_UpperID_Order1 ON TreeData (UpperID, Order1);

-- Saved placement of each window of the file (detail windows by node, the tree window, covers by name).
CREATE TABLE KoSyuWinDt (
    KosyuID INTEGER,
    w_length INTEGER,
    w_flags INTEGER,
    w_showCmd INTEGER,
    w_ptMinPosition_x INTEGER,
    w_ptMinPosition_y INTEGER,
    w_ptMaxPosition_x INTEGER,
    w_ptMaxPosition_y INTEGER,
    w_rcNormalPosition_left INTEGER,
    w_rcNormalPosition_top INTEGER,
    w_rcNormalPosition_right INTEGER,
    w_rcNormalPosition_bottom INTEGER,
    WindDt1 INTEGER,
    NameID TEXT COLLATE NOCASE
);
CREATE INDEX KoSyuWinDt_KosyuID ON KoSyuWinDt (KosyuID);
CREATE INDEX KoSyuWinDt_NameID ON KoSyuWinDt (NameID);

-- Automatic rounding rules: type 1 unit prices, type 2 quantities, cnt 0 to 7 each.
CREATE TABLE AtMarume (
    st TEXT,
    ed TEXT,
    beam INTEGER,
    target INTEGER,
    round INTEGER,
    type INTEGER,
    cnt INTEGER
);
CREATE INDEX AtMarume_type_cnt ON AtMarume (type, cnt);

-- Print-parameter block (132 bytes) and chosen printer, one row per name ("見積書", "原本", covers).
CREATE TABLE PrintData (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT COLLATE NOCASE,
    Param BLOB,
    DEVMODE BLOB,
    DEVNAMES BLOB
);
CREATE INDEX PrintData_Name ON PrintData (Name);

-- Print captions: type 1 breakdown, type 2 totals, type 3 line-mark rows.
CREATE TABLE PrintStr (
    Str TEXT,
    Flag INTEGER,
    Type INTEGER,
    "Order" INTEGER,
    Data INTEGER
);
CREATE INDEX PrintStr_Type_Order ON PrintStr (Type, "Order");

-- Cover layouts of the file, one row per cover, and their items.
-- @include HyosiTables.sql

-- Undo steps (used in the undo database made from this template).
CREATE TABLE UndoTBL (
    TableNameID INTEGER PRIMARY KEY AUTOINCREMENT,
    FilePath TEXT,
    Edit TEXT,
    "Order" INTEGER,
    EditID INTEGER,
    UpperID TEXT
);
CREATE INDEX UndoTBL_FilePath ON UndoTBL (FilePath);
