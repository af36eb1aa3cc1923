-- RestData.mdb: the window state of the last exit, in the user's work folder. Rebuilt whole at every
-- exit: DATA_PLM's first row holds RestFlag (1: the next start restores the windows), later rows are
-- the restores' log; WINDOWDATA one row per window. The placement columns (WPLM_*) stay empty. A path
-- longer than 255 characters continues in Paths.
CREATE TABLE WINDOWDATA (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    WndType INTEGER,
    WPLM_length INTEGER,
    WPLM_flags INTEGER,
    WPLM_showCmd INTEGER,
    WPLM_ptMinPosition_x INTEGER,
    WPLM_ptMinPosition_y INTEGER,
    WPLM_ptMaxPosition_x INTEGER,
    WPLM_ptMaxPosition_y INTEGER,
    WPLM_ptNormalPosition_x INTEGER,
    WPLM_ptNormalPosition_y INTEGER,
    Path TEXT,
    Paths TEXT,
    UpperID INTEGER,
    [Order] INTEGER,
    Flag INTEGER,
    KeyName TEXT
);

CREATE TABLE DATA_PLM (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaveDate TEXT,
    UserName TEXT,
    RestFlag INTEGER
);
