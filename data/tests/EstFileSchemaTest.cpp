// The template schema and the shared databases made from their seeds.
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads the names through db.columns and keeps the order in which that call reports them. The
// result is a plain vector, so a caller that compares it with an expected list checks the order
// and the number of columns as well as the names.
std::vector<std::string> columnNames(platform::db::Database& db, const std::string& table)
{
    std::vector<std::string> names;
    for (const auto& c : db.columns(table))
        names.push_back(c.name);
    return names;
}

} // namespace

// Makes a new file from the seed script, then checks three things that code depending on the
// layout relies on: the columns of each listed table, the schema version number, and the
// AUTOINCREMENT keyword in the tables whose ids the database assigns.
TEST(EstFileSchemaTest, TemplateHasEveryTableAndFieldInOrder)
{
    // Keyed by table name, with the columns in file order. A column added to the seed script must
    // be added here at the same place, because the vectors are compared element by element. A
    // table that is not a key of this map is not looked at.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"EstItem",
         {"Code",      "Name1",     "Name2",      "Type1",   "Type2",     "Suryo1",   "Suryo2",
          "Tani1",     "Tani2",     "Tanka1",     "Tanka2",  "Kingaku1",  "Kingaku2", "Bikou1",
          "Bikou2",    "NextID",    "PreviousID", "UpperID", "LowerCode", "ListID",   "LineFlag1",
          "LineFlag2", "LineFlag3", "Order1",     "Order2",  "Select",    "Flags",    "SyokeiListID",
          "KakeFlag1", "KakeFlag2", "Kigou"}},
        {"EstData",
         {"Code",
          "Name",
          "Date",
          "MKin",
          "GKin",
          "ItemID",
          "Set_AllPrint",
          "Set_FormSize",
          "Set_kingaku_len",
          "Set_kingaku_marume",
          "Set_kingaku_mketa",
          "Set_NewWindow",
          "Set_s_ATRflg",
          "Set_suryo_len",
          "Set_suryo_marume",
          "Set_suryo_mketa",
          "Set_t_ATRflg",
          "Set_tanka_len",
          "Set_tanka_marume",
          "Set_tanka_mketa",
          "Set_Tax",
          "Set_Tax_marume",
          "Set_TreeWndMinimize",
          "Set_CorpName",
          "Set_HyosiInpMode",
          "Set_FormLine",
          "Set_FormOrient",
          "Outline",
          "Place",
          "Remark",
          "Mode",
          "DefFormGrpName",
          "PageStr",
          "LineNoFlag",
          "Nehgo",
          "NenOffset",
          "NenType",
          "TaxRSetStr1",
          "TaxRSetStr2",
          "TaxSetStr1",
          "TaxSetStr2",
          "STaxRSetStr1",
          "STaxRSetStr2",
          "STaxSetStr1",
          "STaxSetStr2",
          "KoumokuSetName"}},
        {"TreeData", {"KosyuID",         "Code",        "Name1",       "Name2",       "Kingaku1",
                      "Kingaku2",        "UpperID",     "Order1",      "Order2",      "ListID",
                      "Flags",           "TopDispNo",   "LeftDispPos", "CurPos_x",    "CurPos_y",
                      "CurPos_pos",      "EstHSBarPos", "PrintFlag",   "LineFlag1",   "FormName_Def",
                      "FormName_Ed",     "FormName_St", "TotalStr",    "UchiwakeStr", "TotalStrFlag",
                      "UchiwakeStrFlag", "LineNoFlag",  "LineNoStr"}},
        {"KoSyuWinDt",
         {"KosyuID", "w_length", "w_flags", "w_showCmd", "w_ptMinPosition_x", "w_ptMinPosition_y",
          "w_ptMaxPosition_x", "w_ptMaxPosition_y", "w_rcNormalPosition_left", "w_rcNormalPosition_top",
          "w_rcNormalPosition_right", "w_rcNormalPosition_bottom", "WindDt1", "NameID"}},
        {"AtMarume", {"st", "ed", "beam", "target", "round", "type", "cnt"}},
        {"PrintData", {"ID", "Name", "Param", "DEVMODE", "DEVNAMES"}},
        {"PrintStr", {"Str", "Flag", "Type", "Order", "Data"}},
        {"HyosiTable",
         {"TableID", "HyosiName", "MstPath", "Order", "Type", "PaperSize", "Orientation", "CopNameID",
          "ItemLine", "FormFlag", "Grid_X", "Grid_Y", "PrtOffset_X", "PrtOffset_Y"}},
        {"HyosiData",
         {"CtrlID",
          "Str",
          "Type",
          "Pos_x",
          "Pos_y",
          "Pos_x1",
          "Pos_y1",
          "StrLength",
          "lfHeight",
          "lfWidth",
          "lfEscapement",
          "lfOrientation",
          "lfWeight",
          "lfItalic",
          "lfUnderline",
          "lfStrikeOut",
          "lfCharSet",
          "lfOutPrecision",
          "lfClipPrecision",
          "lfQuality",
          "lfFaceName",
          "lfPitchAndFamily",
          "Color",
          "Order",
          "Name",
          "Mask",
          "Pos_Base",
          "Pos_BaseCtrlNo",
          "ItemNo",
          "LineStyle",
          "LineWidth",
          "InputType",
          "LineDouble",
          "PosMode",
          "LinkItemNo",
          "LinkMode",
          "Flag",
          "FontSpace",
          "TableID",
          "DelFlag",
          "EstLinePos",
          "EstLineY",
          "ToolTipText",
          "StrCol",
          "FillCol"}},
        {"UndoTBL", {"TableNameID", "FilePath", "Edit", "Order", "EditID", "UpperID"}},
    };
    // Declared before db, so it is destroyed after it: locals go in reverse order, and the
    // database object is gone by the time the folder object's destructor runs.
    testsupport::TempDir dir;
    auto path = dir.file("new.qvl");
    estdata::CreateFromSeed(path, "EstData.sql");
    auto db = platform::db::Database::open(path);
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all
    // differing tables, each named by the streamed key. Two swapped columns fail just as a lost
    // one does.
    for (const auto& [table, columns] : expected)
        EXPECT_EQ(columnNames(*db, table), columns) << table;
    // user_version is the integer that SQLite keeps in the database header for the application's
    // own use. The script writes it and the code holds the constant, so raising one without the
    // other fails here.
    EXPECT_EQ(db->queryValue("PRAGMA user_version")->toInt64(), estdata::kEstFileSchemaVersion);
    // Every database-assigned id is an AutoNumber that is never reused.
    for (const char* table : {"EstItem", "TreeData", "PrintData", "HyosiTable", "HyosiData", "UndoTBL"})
        EXPECT_TRUE(db->queryValue("SELECT 1 FROM sqlite_master WHERE name=?1 AND sql LIKE '%AUTOINCREMENT%'",
                                   {std::string(table)}))
            << table;
}

// Each shared database is made from its own script and then read back through a fresh connection,
// so the checks see the stored rows and not the text of the script.
TEST(EstFileSchemaTest, SharedSeedsHoldTheirStandardRows)
{
    testsupport::TempDir dir;
    estdata::CreateFromSeed(dir.file("Printer.mdb"), "Printer.sql");
    estdata::CreateFromSeed(dir.file("CorpName.mdb"), "CorpName.sql");
    auto printers = platform::db::Database::open(dir.file("Printer.mdb"));
    // The inner SELECT sorts by ID because group_concat joins rows in the order it receives them.
    // One comparison thus covers the names, their order and their number: a third printer row
    // would lengthen the joined text and fail.
    EXPECT_EQ(
        printers->queryValue("SELECT group_concat(Name, '|') FROM (SELECT Name FROM PrintData ORDER BY ID)")
            ->toText(),
        "標準ﾌﾟﾘﾝﾀｰ|表紙標準ﾌﾟﾘﾝﾀｰ");
    auto corp = platform::db::Database::open(dir.file("CorpName.mdb"));
    // Row 1 is looked up by its id, so the standard company name must keep CorpID 1. The text in
    // brackets says that the entry cannot be deleted.
    EXPECT_EQ(corp->queryValue("SELECT Name FROM CorpTable WHERE CorpID=1")->toText(), "標準社名(削除不可)");
    // The table name stands in double quotes, which SQL reads as an identifier; single quotes
    // would make it a string. The ids must run from 0 to 8 without a gap, nine in all.
    EXPECT_EQ(corp->queryValue("SELECT group_concat(FieldID) FROM \"社名1\"")->toText(), "0,1,2,3,4,5,6,7,8");
    EXPECT_EQ(corp->queryValue("SELECT count(*) FROM CorpData")->toInt64(), 9);
}
