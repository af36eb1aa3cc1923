/*
 * Runs the loading and saving of the settings against a profile in a temporary folder. The usual
 * path is to load a SystemSettings, change it through ApplySettings, Modify or a setter, save it,
 * and then read the stored values or load a second instance to see what was kept. A change flag
 * decides whether a save writes the flagged groups or just the values that are saved regardless.
 * The export folder goes to the profile as soon as it is stored, and PDF passwords are stored
 * protected. Colours and new-file defaults have their own read and write calls.
 */
#include "settings/SystemSettings.h"

#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "settings/ColorTable.h"
#include "settings/ProfileValues.h"
#include "testsupport/TempDir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sqlite3.h>
#include <variant>

namespace {

using Expected = std::variant<int, std::string>;

// Gives a test its own folder, profile and key file. The members are built in the order declared,
// so dir must stay first: the others take their paths from it, and being destroyed before it, they
// are gone when the folder goes. The profile in turn needs the store.
class SystemSettingsTest : public ::testing::Test
{
protected:
    testsupport::TempDir dir;
    platform::RegistryStore store{dir.file("reg")};
    platform::Profile profile{store, "Norvane", "Qvx5L"};
    platform::SecretStore secrets{dir.file("secret.key")};
    std::filesystem::path home = dir.file("home");

    // Returns the stored value with its type, or nothing when the key is absent, which the readers
    // with a default cannot tell apart from a value equal to that default.
    std::optional<platform::RegValue> raw(const std::string& key) const
    {
        return store.queryValue(profile.sectionKey("SYSTEMDATA"), key);
    }
    // Returns the names as a sorted set, so that a comparison does not depend on the order in
    // which the store lists them.
    std::set<std::string> savedKeys() const
    {
        const auto names = store.valueNames(profile.sectionKey("SYSTEMDATA"));
        return {names.begin(), names.end()};
    }
    // The default is a number that no test expects, so a missing key fails the comparison instead
    // of passing as 0 or -1.
    int intAt(const std::string& key) const { return profile.GetProfileInt("SYSTEMDATA", key, -999999); }
    // A PDF password in clear, as an older profile holds it.
    void writeLegacyPassword() { profile.WriteProfileString("SYSTEMDATA", "PDFOpenPassword", "legacy-open"); }
    // The marker keeps an absent key apart from a stored empty text, which is a valid value for
    // many keys.
    std::string textAt(const std::string& key) const
    {
        return profile.GetProfileString("SYSTEMDATA", key, "<missing>");
    }
    // Reads the database file itself, so that a search covers whatever bytes it still holds and
    // not just the current values.
    std::string storeFileBytes() const
    {
        std::ifstream in(store.folder() / platform::RegistryStore::fileNameOf(platform::RegRoot::CurrentUser),
                         std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Every key the save writes from a fresh profile with the flag raised, with the value it must
// have: the defaults of the system settings, written out independently of the key table.
std::map<std::string, Expected> expectedDefaults(const std::string& estFolder, const std::string& matFolder)
{
    // The type held by an entry matters as well as its value: an int must be found stored as a
    // DWORD, while a string is compared as text.
    std::map<std::string, Expected> m;
    m["Qvxm4WCfgkit"] = 1;
    const char* placement[] = {"length",
                               "flags",
                               "showCmd",
                               "ptMinPosition_x",
                               "ptMinPosition_y",
                               "ptMaxPosition_x",
                               "ptMaxPosition_y",
                               "rcNormalPosition_left",
                               "rcNormalPosition_top",
                               "rcNormalPosition_right",
                               "rcNormalPosition_bottom"};
    // The numbers follow the order of the names above: showCmd is 1, the four minimum and maximum
    // positions are -1, and the normal position ends at 110, 165. The main window's eleven values
    // are all 0.
    const int menuPlacement[] = {0, 0, 1, -1, -1, -1, -1, 0, 0, 110, 165};
    for (int i = 0; i < 11; ++i) {
        m[std::string("MainWnd_WPlacement_") + placement[i]] = 0;
        m[std::string("MainMenu_WPlacement_") + placement[i]] = menuPlacement[i];
    }
    // The font's 32-bit numbers are stored as two 16-bit halves. A height of -13 is 0xFFFFFFF3, so
    // its high half is 65535 and its low half 65523; a weight of 400 has a high half of 0.
    // WAREKIOFFSET is what is added to an era year: 令和 1 is 2018 + 1 = 2019.
    const std::pair<const char*, Expected> scalars[] = {
        {"FileDlgColumnW0", 50},
        {"FileDlgColumnW1", 50},
        {"DEFAULTPATH", estFolder},
        {"DEFAULTMATPATH", matFolder},
        {"IME_AUTOCTRL", 0},
        {"IME_INPMODE", 0},
        {"NENGOU", "令和"},
        {"WAREKIOFFSET", 2018},
        {"NENGOTYPE", 0},
        {"LISTCTRLWIDTH", -1},
        {"FLISTCTRLSTYLE", 1},
        {"DEFCORPNAME", ""},
        {"MRUMAX", 5},
        {"MSTDLGSHOW", 1},
        {"PrintClip", 0},
        {"SysEst_suryo_len", 11},
        {"SysEst_suryo_mketa", 2},
        {"SysEst_suryo_marume", 1},
        {"SysEst_tanka_len", 12},
        {"SysEst_tanka_mketa", 0},
        {"SysEst_tanka_marume", 1},
        {"SysEst_kingaku_len", 13},
        {"SysEst_kingaku_mketa", 0},
        {"SysEst_kingaku_marume", 1},
        {"SysEst_tax_tax", 10},
        {"SysEst_tax_marume", 1},
        {"SysEst_LineNoFlag", 256},
        {"SysEst_s_ATRflg", 1},
        {"SysEst_t_ATRflg", 1},
        {"NewWindowFlag", 0},
        {"TreeWndMinimize", 0},
        {"HyosiInpMode", 1},
        {"PrintFlag", 1351},
        {"DefFormGrpName", "標準ﾌｫｰﾑ"},
        {"PageStr", "? 頁"},
        {"LogFont_Hight_hi", 65535},
        {"LogFont_Hight_lo", 65523},
        {"LogFont_Width_hi", 0},
        {"LogFont_Width_lo", 0},
        {"LogFont_Escapement_hi", 0},
        {"LogFont_Escapement_lo", 0},
        {"LogFont_Orientation_hi", 0},
        {"LogFont_Orientation_lo", 0},
        {"LogFont_Weight_hi", 0},
        {"LogFont_Weight_lo", 400},
        {"LogFont_Italic", 0},
        {"LogFont_Underline", 0},
        {"LogFont_StrikeOut", 0},
        {"LogFont_CharSet", 128},
        {"LogFont_OutPrecision", 3},
        {"LogFont_ClipPrecision", 2},
        {"LogFont_Quality", 1},
        {"LogFont_PitchAndFamily", 49},
        {"LogFont_FaceName", "ＭＳ ゴシック"},
        {"EstMstDefName", ""},
        {"FormSize", 13},
        {"FormOrient", 2},
        {"AllPrint", 0},
        {"PassWordInp", 0},
        {"AppEndDlgSaveState", 0},
        {"StartPrevState", 2},
        {"ToolBar_On", 1},
        {"EditWindow_Tab_On", 1},
        {"ShowToolTip", 1},
        {"PDFOpenPassword", ""},
        {"PDFSecurityPassword", ""},
        {"PDFSecurityFlag", 0},
        {"AutoScrollTimer_y", 200},
        {"AutoScrollTimer_x", 500},
        {"DropActWindowTimer", 500},
        {"TreeComboSize_x", -1},
        {"TreeComboSize_y", 100},
        {"ParentSuryo", 1},
        {"CWindToolBar", 63},
        {"RDropParaSet_DropCnt", 1},
        {"RDropParaSet_DropMode", 1},
        {"RDropParaSet_NewLine", 0},
        {"RDropParaSet_DropStrReadonly", 1},
        {"TaxSetStr1", ""},
        {"TaxSetStr2", ""},
        {"TaxRSetStr1", ""},
        {"TaxRSetStr2", ""},
        {"STaxSetStr1", ""},
        {"STaxSetStr2", ""},
        {"STaxRSetStr1", ""},
        {"STaxRSetStr2", ""},
        {"FileBackup", 1},
        {"PaetTaniFlag", 0},
        {"TreeComboMode", 0},
        {"TaniDlgSet", 0},
        {"BackupCnt", 5},
        {"StrDlgSet", 0},
        {"KoumokuName", "標準項目(変更削除不可)"},
        {"SelectCSVGpID", 0},
        {"CsvCnvFolder", estFolder},
        {"CSVStrCnv", 0},
        {"AutoBackupCnt", 5},
        {"BackupDayCnt", 3},
        {"LineSelectCnt", 800},
        {"Win_Move_Spd", 12},
    };
    for (const auto& [k, v] : scalars)
        m[k] = v;
    for (const char* side : {"s", "t"}) {
        // Two sides with eight ranges of five values make 80 keys, such as
        // SysEst_s_ATRound_st_beam0. The rounding starts at 1, the other numbers at 0 and the
        // texts empty.
        for (int n = 0; n < 8; ++n) {
            const std::string stem = std::string("SysEst_") + side + "_ATRound_st_";
            m[stem + "st" + std::to_string(n)] = "";
            m[stem + "ed" + std::to_string(n)] = "";
            m[stem + "beam" + std::to_string(n)] = 0;
            m[stem + "target" + std::to_string(n)] = 0;
            m[stem + "round" + std::to_string(n)] = 1;
        }
    }
    const char* uchiwake[] = {"     大  内  訳     ", "     内      訳     ", "     内      訳     "};
    for (int n = 0; n < 3; ++n) {
        m["UchiwakeStr" + std::to_string(n)] = uchiwake[n];
        m["UchiwakeFlag" + std::to_string(n)] = 11;
        m["LineNoStr" + std::to_string(n)] = "?";
        m["LineNoFlag" + std::to_string(n)] = n == 0 ? 0 : 2;
        m["LineNoData" + std::to_string(n)] = 1;
    }
    for (int n = 0; n < 15; ++n) {
        // Rows 0 to 8 share one caption, rows 9 to 12 have their own, and rows 13 and 14 share the
        // last one.
        const char* text = n < 9     ? "   合          計   "
                           : n == 9  ? "   小          計   "
                           : n == 10 ? "   出  精  値  引   "
                           : n == 11 ? "   差    引    計   "
                           : n == 12 ? "   消    費    税   "
                                     : "   総    合    計   ";
        m["TotalStr" + std::to_string(n)] = text;
        m["TotalFlag" + std::to_string(n)] = 9;
    }
    const std::pair<const char*, std::vector<int>> widths[] = {{"UchiwakeColumnSize", {25, 93, 25, 17, 33}},
                                                               {"TotalStrColumnSize", {33, 93, 25}},
                                                               {"PastSetColumnSize", {85, 80, 110, 100}},
                                                               {"LineNo_Data_ClmSize", {48, 77, 98, 36}}};
    for (const auto& [stem, list] : widths) {
        for (std::size_t k = 0; k < list.size(); ++k)
            m[stem + std::to_string(k)] = list[k];
        // A list of widths is closed by a -1 under the next number: TotalStrColumnSize0 to 2 hold
        // 33, 93 and 25, and TotalStrColumnSize3 holds -1.
        m[stem + std::to_string(list.size())] = -1;
    }
    const std::pair<int, const char*> copyColumns[] = {
        {100, "名称(上+下)"}, {101, "摘要(上+下)"}, {58, "数量(上)"},    {60, "単位(上)"},
        {62, "単価(上)"},     {64, "金額(上)"},     {102, "備考(上+下)"}};
    // All 51 places are written, used or not. From the eighth on, the number is -1 and the name is
    // a single space, not an empty text.
    for (int i = 0; i < 51; ++i) {
        m["CfTabData_No_" + std::to_string(i)] = i < 7 ? copyColumns[i].first : -1;
        m["CfTabData_Nm_" + std::to_string(i)] = i < 7 ? copyColumns[i].second : " ";
    }
    // These keys carry the column's id and not its place in the list, so 102 may stand between 65
    // and 66. Six columns have an order, from 1 to 6, and the others hold -1.
    const std::pair<int, int> pasteOrders[] = {{53, -1}, {100, 1}, {54, -1}, {55, -1},  {101, 2}, {56, -1},
                                               {57, -1}, {58, 3},  {59, -1}, {60, 4},   {61, -1}, {62, -1},
                                               {63, 5},  {64, -1}, {65, 6},  {102, -1}, {66, -1}, {67, -1}};
    for (const auto& [id, order] : pasteOrders)
        m["PasteListDt" + std::to_string(id)] = order;
    return m;
}

} // namespace

TEST_F(SystemSettingsTest, FreshProfileLoadsEveryDefault)
{
    settings::SystemSettings s(secrets);
    // Filling in defaults is not a change: the load reports success with the flag still down.
    EXPECT_EQ(s.LoadSystemSettings(profile, home), 1);
    EXPECT_EQ(s.SysSetChangeFlag(), 0);
    const std::string estFolder = (home / "見積書").string();
    const std::string matFolder = (home / "原本").string();
    // Named, not made: a dialog makes them when it first needs one.
    EXPECT_FALSE(std::filesystem::exists(estFolder));
    EXPECT_FALSE(std::filesystem::exists(matFolder));

    // Values the save never writes, and the load's own rules.
    EXPECT_EQ(s.Sys().ToolBarCount, -1);
    EXPECT_EQ(s.Sys().EstHSBarPos, 3);
    EXPECT_EQ(s.Sys().Est.ShowRibbon, 1);
    EXPECT_EQ(s.Sys().Est.CorpName, "");
    EXPECT_EQ(s.Sys().FileBackup, 1);

    // Everything else: save with the flag raised and compare every written value.
    s.RaiseChangeFlag();
    s.SaveSystemSettings(profile);
    const auto expected = expectedDefaults(estFolder, matFolder);
    std::set<std::string> expectedKeys;
    for (const auto& [key, value] : expected) {
        expectedKeys.insert(key);
        if (const int* i = std::get_if<int>(&value)) {
            const auto v = raw(key);
            // The type is checked first, because a number stored as text could otherwise pass as
            // the right value. The assertion also stops the test at the first key that is absent.
            ASSERT_TRUE(v && v->type == platform::kRegDword) << key;
            EXPECT_EQ(intAt(key), *i) << key;
        } else {
            EXPECT_EQ(textAt(key), std::get<std::string>(value)) << key;
        }
    }
    // The loop above proves that the expected keys are there; this proves that the save wrote no
    // others. A new saved setting therefore has to be added to expectedDefaults as well.
    EXPECT_EQ(savedKeys(), expectedKeys);

    // Loading what was saved gives the same settings again.
    settings::SystemSettings again(secrets);
    // The home differs on purpose. The folders can equal the first instance's only if they came
    // from the profile and were not worked out again from the home.
    again.LoadSystemSettings(profile, dir.file("elsewhere"));
    EXPECT_EQ(again.Sys(), s.Sys());
    EXPECT_EQ(again.Globals(), s.Globals());
}

TEST_F(SystemSettingsTest, RoundTripKeepsEveryChangedValue)
{
    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);
    // The edits go into a copy, which ApplySettings then takes as a whole, in the way a settings
    // dialog hands back its result. The program-wide values are changed in place through Modify.
    settings::SysSetData edited = s.Sys();
    edited.MainWndPlacement = {44, 2, 3, -32000, -32000, -1, -1, 10, 20, 1290, 1000};
    edited.MainMenuPlacement.rcNormalPosition_right = 400;
    edited.DefaultPath = "/data/見積 'x'";
    edited.FileDlgColumnW = {70, 80, 50};
    edited.AppFont.height = -13 * 256;
    edited.AppFont.weight = 700;
    edited.AppFont.faceName = "IPAゴシック";
    edited.AppFont.charSet = 255;
    edited.Option.MruMax = -1;
    edited.Option.PDFOpenPassword = "開く";
    edited.Option.WinMoveSpd = 3;
    edited.Est.Nengo = {"平成", 1988, 1};
    edited.Est.Tax = 8;
    // The values are chosen to differ from the defaults and to include negative numbers, empty
    // texts and the last element of several arrays, so that a lost sign or a loop ending one early
    // shows up.
    edited.Est.SRound[3] = {"100", "999.5", -2, 2, 0};
    edited.Est.TRound[7] = {"1", "", 3, 1, 2};
    edited.Est.HyosiInpMode = 0;
    edited.Est.UchiwakeStr[2].Text = "工 事 内 訳";
    edited.Est.UchiwakeStr[2].Flag = 0xFF;
    edited.Est.TotalStr[13].Text = "総額";
    edited.Est.LineNoStr[1] = {"(?)", 7, -5};
    edited.Est.TaxSetStr1 = "消費税 ?%";
    edited.Est.KoumokuSetName = "私の項目";
    edited.DefCorpName = "株式会社 ﾃｽﾄ";
    edited.TaniDlgSet = 31;
    edited.FileBackup = 0;
    s.ApplySettings(edited);
    s.Modify([](settings::SysSetData&, settings::ProgramWideSettings& g) {
        g.TreeComboMode = 1;
        g.UchiwakeColumnSize[4] = 99;
        // Index 50 is the last of the 51 copy columns, and index 17 below is the last of the 18
        // paste entries.
        g.CopyColumns[50] = {67, "備考(下)"};
        g.PasteList[17].Order = 7;
        g.EstMstDefName = "/m/原本.QM2";
        g.CsvCnvFolder = "/csv";
    });
    EXPECT_EQ(s.SysSetChangeFlag(), 1);
    s.SaveSystemSettings(profile);

    EXPECT_EQ(intAt("LogFont_Hight_hi"), 65535);
    // The height of -13 * 256 is -3328, or 0xFFFFF300, which splits into 0xFFFF and 0xF300.
    EXPECT_EQ(intAt("LogFont_Hight_lo"), 0xF300);

    settings::SystemSettings loaded(secrets);
    loaded.LoadSystemSettings(profile, home);
    settings::SysSetData want = edited;
    want.Est.CorpName = edited.DefCorpName; // the default company also becomes the estimate's
    want.FileBackup = 1;                    // always on after loading
    EXPECT_EQ(loaded.Sys(), want);
    // Compared with the saving instance itself, since nothing in the program-wide values is
    // altered by the load.
    EXPECT_EQ(loaded.Globals(), s.Globals());
}

TEST_F(SystemSettingsTest, SplitIntegersAndLongTexts)
{
    struct Case
    {
        int value;
        int hi;
        int lo;
    };
    // Both halves are stored as unsigned 16-bit numbers. 0x7FFFFFFF has a low half of 65535: taken
    // as -1 when joined, it would overwrite the high half. INT32_MIN and -65536 check a low half
    // of 0 under a negative number.
    for (const Case c : {Case{-13, 65535, 65523}, Case{400, 0, 400}, Case{-65536, 65535, 0},
                         Case{0x7FFFFFFF, 32767, 65535}, Case{INT32_MIN, 32768, 0}}) {
        settings::WriteProfileSplitInt(profile, "SYSTEMDATA", "V", c.value);
        EXPECT_EQ(intAt("V_hi"), c.hi);
        EXPECT_EQ(intAt("V_lo"), c.lo);
        EXPECT_EQ(settings::GetProfileSplitInt(profile, "SYSTEMDATA", "V", 0), c.value);
    }
    // A missing half takes the default's half; a stored half is cut to 16 bits.
    profile.WriteProfileInt("SYSTEMDATA", "W_lo", 5);
    // Just the low half is stored here. The default -13 supplies the high half 0xFFFF, which
    // joined with 5 gives 0xFFFF0005.
    EXPECT_EQ(settings::GetProfileSplitInt(profile, "SYSTEMDATA", "W", -13), static_cast<int>(0xFFFF0005u));
    profile.WriteProfileInt("SYSTEMDATA", "W_hi", 0x12345);
    // 0x12345 is cut to 0x2345, and the low half 5 is still there from before.
    EXPECT_EQ(settings::GetProfileSplitInt(profile, "SYSTEMDATA", "W", 0), 0x23450005);

    // Over-long texts from a profile are cut to their places; FileBackup 0 still loads as 1.
    profile.WriteProfileString("SYSTEMDATA", "LogFont_FaceName",
                               "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"); // 32 bytes
    // A caption keeps 31 of these 40 bytes and the master name below keeps 259 of its 300. The
    // face name above loses its sixteenth character, which leaves 15 characters or 30 bytes.
    profile.WriteProfileString("SYSTEMDATA", "CfTabData_Nm_3", std::string(40, 'x'));
    profile.WriteProfileString("SYSTEMDATA", "EstMstDefName", std::string(300, 'p'));
    // 15 kana take 30 bytes; a total caption has room for 24, so the first 12 stay.
    profile.WriteProfileString("SYSTEMDATA", "TotalStr0", "あいうえおかきくけこさしすせそ");
    profile.WriteProfileInt("SYSTEMDATA", "FileBackup", 0);
    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);
    EXPECT_EQ(s.Sys().AppFont.faceName, "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ");
    EXPECT_EQ(s.Globals().CopyColumns[3].Caption.str(), std::string(31, 'x'));
    EXPECT_EQ(s.Globals().EstMstDefName.str(), std::string(259, 'p'));
    EXPECT_EQ(s.Sys().Est.TotalStr[0].Text.str(), "あいうえおかきくけこさし");
    EXPECT_EQ(s.Sys().FileBackup, 1);
}

TEST_F(SystemSettingsTest, FlaggedGroupsAreWrittenOnlyWithTheFlagRaised)
{
    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);
    // These three belong to the values that are saved regardless of the flag: a window placement,
    // a list width and a column width.
    s.Modify([](settings::SysSetData& sys, settings::ProgramWideSettings& g) {
        sys.MainWndPlacement.showCmd = 3;
        sys.ListCtrlWidth = 321;
        g.PastSetColumnSize[0] = 60;
    });
    EXPECT_EQ(s.SysSetChangeFlag(), 0) << "always-saved values do not raise the flag";
    s.SaveSystemSettings(profile);
    EXPECT_EQ(intAt("MainWnd_WPlacement_showCmd"), 3);
    EXPECT_EQ(intAt("LISTCTRLWIDTH"), 321);
    EXPECT_EQ(intAt("PastSetColumnSize0"), 60);
    // The closing -1 is written together with the widths, with the flag down as well.
    EXPECT_EQ(intAt("PastSetColumnSize4"), -1);
    // Most of these are flagged values that wait for the flag. SHOWRIBON, ToolBarCount and
    // EstHSBarPos are not written by the save even with the flag raised.
    for (const char* flagged :
         {"IME_AUTOCTRL", "NENGOU", "SysEst_tax_tax", "LogFont_Hight_hi", "TreeComboMode", "CfTabData_No_0",
          "PasteListDt100", "Win_Move_Spd", "SHOWRIBON", "ToolBarCount", "EstHSBarPos"})
        EXPECT_FALSE(raw(flagged).has_value()) << flagged;

    // A flagged value changed in memory raises the flag, so it is not lost at exit.
    s.Modify([](settings::SysSetData&, settings::ProgramWideSettings& g) { g.TreeComboMode = 1; });
    EXPECT_EQ(s.SysSetChangeFlag(), 1);
    // A Modify that changes nothing must leave a raised flag alone, or the pending change above
    // would not be saved.
    s.Modify([](settings::SysSetData&, settings::ProgramWideSettings&) {});
    EXPECT_EQ(s.SysSetChangeFlag(), 1) << "never lowered";
    s.SaveSystemSettings(profile);
    EXPECT_EQ(intAt("TreeComboMode"), 1);
    // One flagged change writes all the flagged groups: the tax rate is now stored although nobody
    // touched it.
    EXPECT_EQ(intAt("SysEst_tax_tax"), 10);
    EXPECT_FALSE(raw("ToolBarCount").has_value());

    // Takes the profile because it writes the value at once; no save follows before it is read
    // back.
    s.SetShowRibbon(profile, 0);
    EXPECT_EQ(intAt("SHOWRIBON"), 0);
    EXPECT_EQ(s.Sys().Est.ShowRibbon, 0);

    // Stored values (an old era, the old tax rate) are kept as they are.
    profile.WriteProfileString("SYSTEMDATA", "NENGOU", "平成");
    profile.WriteProfileInt("SYSTEMDATA", "SysEst_tax_tax", 5);
    settings::SystemSettings old(secrets);
    old.LoadSystemSettings(profile, home);
    EXPECT_EQ(old.Sys().Est.Nengo.EraName, "平成");
    EXPECT_EQ(old.Sys().Est.Tax, 5);
}

// Two instances of the program on one profile (one estimate each): the folder one of them stores for
// the CSV and PDF dialogs is in the profile at once, the other reads it where its next dialog opens, and
// neither's exit save puts an older folder back over it. A change made only in memory (Modify) is still
// saved at exit.
TEST_F(SystemSettingsTest, TheExportFolderIsSharedWithTheInstancesRunning)
{
    // Both instances load before anything is stored, so each starts with the default folder in
    // memory and learns of the other's folder through the profile alone.
    settings::SystemSettings first(secrets);
    first.LoadSystemSettings(profile, home);
    settings::SystemSettings second(secrets);
    second.LoadSystemSettings(profile, home);
    const std::string standard = (home / "見積書").string();
    EXPECT_EQ(second.ReadExportFolder(profile), standard) << "nothing stored yet: the default folder";

    first.StoreExportFolder(profile, "/exports/a");
    EXPECT_EQ(textAt("CsvCnvFolder"), "/exports/a") << "written at once";
    EXPECT_EQ(first.Globals().CsvCnvFolder, "/exports/a");
    EXPECT_EQ(second.Globals().CsvCnvFolder, standard) << "read where a dialog opens, not before";
    // Reading does more than return the folder: it also brings the instance's own memory up to
    // date, as the next check shows.
    EXPECT_EQ(second.ReadExportFolder(profile), "/exports/a");
    EXPECT_EQ(second.Globals().CsvCnvFolder, "/exports/a");

    // The second stores one of its own; the first ends without reading it again: its exit save, with
    // other changes to save, keeps the second's folder.
    second.StoreExportFolder(profile, "/exports/b");
    first.Modify([](settings::SysSetData&, settings::ProgramWideSettings& g) { g.TreeComboMode = 1; });
    // The first instance still has "/exports/a" in memory, but the profile has moved on to
    // "/exports/b" since it last wrote. The save sees that and leaves the folder alone while
    // writing the other flagged values.
    ASSERT_EQ(first.SaveSystemSettings(profile), 1);
    EXPECT_EQ(intAt("TreeComboMode"), 1);
    EXPECT_EQ(textAt("CsvCnvFolder"), "/exports/b");
    // An instance that never stored one ends the same way.
    settings::SystemSettings third(secrets);
    third.LoadSystemSettings(profile, home);
    second.StoreExportFolder(profile, "/exports/c");
    third.RaiseChangeFlag();
    // The third loaded "/exports/b" and never stored a folder. Its save must not put that back
    // over the "/exports/c" stored after its load.
    ASSERT_EQ(third.SaveSystemSettings(profile), 1);
    EXPECT_EQ(textAt("CsvCnvFolder"), "/exports/c");
    EXPECT_EQ(third.ReadExportFolder(profile), "/exports/c");

    // A folder set in memory, the profile unchanged since: saved at exit, as every flagged value is.
    second.Modify(
        [](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CsvCnvFolder = "/exports/d"; });
    // The profile still holds "/exports/c", which this instance wrote itself, so nobody else has
    // changed it and the folder in memory wins. Had the profile held a folder from another
    // instance, the read would have taken that one.
    EXPECT_EQ(second.ReadExportFolder(profile), "/exports/d") << "the profile holds what it wrote";
    ASSERT_EQ(second.SaveSystemSettings(profile), 1);
    EXPECT_EQ(textAt("CsvCnvFolder"), "/exports/d");
}

// The folder the CSV and PDF dialogs remember is one a file was written in: not the default the load's
// folder rule gives an empty value, nor that default stored at an exit (as earlier versions did with
// the settings kept), but that default once a file was written there, here, at the next start and in
// another instance; and any other folder the profile holds.
TEST_F(SystemSettingsTest, OnlyAFolderAFileWasWrittenInIsRemembered)
{
    const std::string standard = (home / "見積書").string();
    settings::SystemSettings fresh(secrets);
    fresh.LoadSystemSettings(profile, home);
    // The two calls answer different questions: this one gives the folder to use, default
    // included, and the next gives an empty text until a file has been written.
    EXPECT_EQ(fresh.ReadExportFolder(profile), standard);
    EXPECT_EQ(fresh.RememberedExportFolder(profile), "") << "nothing written yet";
    fresh.RaiseChangeFlag();
    ASSERT_EQ(fresh.SaveSystemSettings(profile), 1);
    // From here on the stored text equals the default without a file having been written, so the
    // text alone cannot tell the two cases apart.
    ASSERT_EQ(textAt("CsvCnvFolder"), standard) << "the default, stored at the exit";

    settings::SystemSettings later(secrets);
    later.LoadSystemSettings(profile, home);
    settings::SystemSettings other(secrets);
    other.LoadSystemSettings(profile, home);
    EXPECT_EQ(later.RememberedExportFolder(profile), "") << "the default an exit stored";

    later.StoreExportFolder(profile, standard); // a file written in the default folder
    EXPECT_EQ(later.RememberedExportFolder(profile), standard);
    // This instance loaded before the store and has not loaded since, so the answer must come from
    // the profile at the time of the call.
    EXPECT_EQ(other.RememberedExportFolder(profile), standard) << "another instance's, the value unchanged";
    settings::SystemSettings next(secrets);
    next.LoadSystemSettings(profile, home);
    EXPECT_EQ(next.RememberedExportFolder(profile), standard) << "at the next start";
    next.RaiseChangeFlag();
    // This exit writes the same default again, and the record that a file was written there must
    // outlast it.
    ASSERT_EQ(next.SaveSystemSettings(profile), 1);
    settings::SystemSettings afterThat(secrets);
    afterThat.LoadSystemSettings(profile, home);
    EXPECT_EQ(afterThat.RememberedExportFolder(profile), standard) << "after an exit that stored it again";

    later.StoreExportFolder(profile, "/exports/a");
    EXPECT_EQ(other.RememberedExportFolder(profile), "/exports/a") << "another instance's";
    // A folder an earlier version stored when a file was written there.
    profile.WriteProfileString("SYSTEMDATA", "CsvCnvFolder", "/exports/b");
    // With the mark at 0, a folder other than the default is still remembered. The mark matters
    // just for the default, which an exit may have stored by itself.
    profile.WriteProfileInt("SYSTEMDATA", settings::SystemSettings::kExportFolderWrittenKey, 0);
    settings::SystemSettings earlier(secrets);
    earlier.LoadSystemSettings(profile, home);
    EXPECT_EQ(earlier.RememberedExportFolder(profile), "/exports/b");
}

TEST_F(SystemSettingsTest, PdfPasswordsAreNeverStoredInClear)
{
    // A plain value from an older profile is read, and protected by the next save even with the flag down.
    profile.WriteProfileString("SYSTEMDATA", "PDFOpenPassword", "legacy-open");
    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);
    EXPECT_EQ(s.Sys().Option.PDFOpenPassword, "legacy-open");
    s.SaveSystemSettings(profile);
    // Nothing raised the flag here: a password read in clear is enough to have it written again in
    // protected form.
    EXPECT_TRUE(platform::SecretStore::isProtected(textAt("PDFOpenPassword")));

    s.SetPdfPasswords("open-秘密", "owner-secret");
    s.SaveSystemSettings(profile);
    const std::string file = storeFileBytes();
    // The replaced legacy password is searched for too. SQLite can leave old content in unused
    // parts of its file, so a look at the current value would not show that it is gone.
    for (const char* secret : {"legacy-open", "open-秘密", "owner-secret"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;

    settings::SystemSettings loaded(secrets);
    loaded.LoadSystemSettings(profile, home);
    EXPECT_EQ(loaded.Sys().Option.PDFOpenPassword, "open-秘密");
    EXPECT_EQ(loaded.Sys().Option.PDFSecurityPassword, "owner-secret");
    EXPECT_FALSE(loaded.Sys().Option.PDFSecurityPasswordUnreadable);
}

TEST_F(SystemSettingsTest, UndecryptablePdfPasswordIsKeptAndReported)
{
    // A store with another key file plays the other user: what it protects cannot be opened with
    // the fixture's key.
    platform::SecretStore otherUser(dir.file("other.key"));
    const std::string foreign = *otherUser.protect("their-password");
    profile.WriteProfileString("SYSTEMDATA", "PDFSecurityPassword", foreign);

    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);
    // The password reads as empty, and the separate mark tells this from a password that was never
    // set. The open password, which is simply absent, does not get the mark.
    EXPECT_EQ(s.Sys().Option.PDFSecurityPassword, "");
    EXPECT_TRUE(s.Sys().Option.PDFSecurityPasswordUnreadable);
    EXPECT_FALSE(s.Sys().Option.PDFOpenPasswordUnreadable);

    // Saving (also after the settings sheet) keeps the stored protection.
    s.ApplySettings(s.Sys());
    s.SaveSystemSettings(profile);
    // Writing the empty text from memory would destroy a password that its owner can still
    // decrypt, so the stored text must stay exactly as it was.
    EXPECT_EQ(textAt("PDFSecurityPassword"), foreign);

    // Re-entering the password replaces it.
    s.SetPdfPasswords("", "mine");
    // Setting a password drops the mark at once, and with it the rule that keeps the stored text,
    // so the save can now replace it.
    EXPECT_FALSE(s.Sys().Option.PDFSecurityPasswordUnreadable);
    s.SaveSystemSettings(profile);
    settings::SystemSettings loaded(secrets);
    loaded.LoadSystemSettings(profile, home);
    EXPECT_EQ(loaded.Sys().Option.PDFSecurityPassword, "mine");
    EXPECT_FALSE(loaded.Sys().Option.PDFSecurityPasswordUnreadable);
}

// Answers every box with Retry after running `onAsk` (which clears whatever blocked the save).
class RetryingPrompter : public framework::Prompter
{
public:
    explicit RetryingPrompter(std::function<void()> onAsk) : m_onAsk(std::move(onAsk)) {}
    int MessageBox(const std::string& text, const std::string&, unsigned flags) override
    {
        m_shown.push_back({text, {}, flags});
        // Runs before the answer is returned, so the obstacle is already gone when the caller
        // tries again.
        m_onAsk();
        return framework::IDRETRY;
    }
    // The boxes shown, oldest first. The title is not recorded and stays empty.
    std::vector<framework::ScriptedPrompter::Shown> m_shown;

private:
    std::function<void()> m_onAsk;
};

TEST_F(SystemSettingsTest, ASaveRefusedByABusyProfileIsRetriedAndReported)
{
    // Another process holds the profile's write lock past the busy timeout, twice: the user is told
    // and retries once the lock is gone.
    writeLegacyPassword();
    // The load and the changes come before the lock is taken, so that the save is the first step
    // to meet it.
    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);
    s.RaiseChangeFlag();
    s.Modify([](settings::SysSetData& d, settings::ProgramWideSettings&) { d.Option.MruMax = 7; });
    const std::filesystem::path file =
        store.folder() / platform::RegistryStore::fileNameOf(platform::RegRoot::CurrentUser);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A second connection with an exclusive transaction blocks the store's writes until the COMMIT
    // that the prompter sends when the box appears.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    RetryingPrompter prompter([&] { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); });

    EXPECT_EQ(s.SaveSystemSettings(profile, &prompter), 1);
    sqlite3_close(other);
    // One box and no more: the retry after it succeeded.
    ASSERT_EQ(prompter.m_shown.size(), 1u);
    EXPECT_EQ(prompter.m_shown[0].text, settings::SystemSettings::kSaveFailedText);
    EXPECT_EQ(prompter.m_shown[0].flags, framework::MB_RETRYCANCEL | framework::MB_ICONWARNING);
    EXPECT_EQ(intAt("MruMax"), 7);
    // The protection of the legacy password was due in the refused save and must not be dropped by
    // the retry.
    EXPECT_TRUE(platform::SecretStore::isProtected(textAt("PDFOpenPassword")));
}

TEST_F(SystemSettingsTest, ASaveThatCannotBeWrittenIsReportedAndLosesNothingInMemory)
{
    writeLegacyPassword();
    settings::SystemSettings s(secrets);
    s.LoadSystemSettings(profile, home);

    // A profile whose file cannot be opened: the user is told, cancels, and the save reports it.
    testsupport::TempDir brokenDir;
    // A folder under the name of the database file makes it impossible to open, whatever rights
    // the test runs with.
    std::filesystem::create_directories(brokenDir.file("reg") / "registry-hkcu.db");
    platform::RegistryStore brokenStore(brokenDir.file("reg"));
    platform::Profile broken(brokenStore, "Norvane", "Qvx5L");
    framework::ScriptedPrompter prompter;
    // Cancel ends the attempts, so the save returns 0 after a single box.
    prompter.answer(framework::IDCANCEL);
    EXPECT_EQ(s.SaveSystemSettings(broken, &prompter), 0);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, settings::SystemSettings::kSaveFailedText);
    // Without a prompter there is no question and no retry; the return value alone tells the
    // caller.
    EXPECT_EQ(s.SaveSystemSettings(broken), 0); // nobody to ask

    // The password read in clear is still due to be stored protected at the next save that works.
    EXPECT_EQ(s.SaveSystemSettings(profile), 1);
    EXPECT_TRUE(platform::SecretStore::isProtected(textAt("PDFOpenPassword")));
}

TEST_F(SystemSettingsTest, ColoursKeepTheBackslashInTheirValueNames)
{
    // A new table already holds the 64 default colours, so a load has to replace values and not
    // add items.
    settings::ColorTable colors;
    EXPECT_EQ(colors.Items().size(), 64u);
    EXPECT_EQ(colors.Color("ﾒｲﾝｳｲﾝﾄﾞｳ", "ﾊﾞｯｸ"), 0x80000080u);
    EXPECT_EQ(colors.Color("原本台帳細目ｳｲﾝﾄﾞｳ", "ﾊﾞｯｸ(ｶｰｿﾙ位置)"), 0x80C0C0C0u);
    ASSERT_TRUE(colors.SetColor("見積細目ｳｲﾝﾄﾞｳ", "罫線", settings::ColorTable::Rgb(1, 2, 3)));
    colors.SetCustomColor(15, settings::ColorTable::Rgb(9, 8, 7));
    colors.SaveColorSettings(profile);

    // Rgb puts red in the lowest byte: (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(intAt("ColSet\\見積細目ｳｲﾝﾄﾞｳ_罫線"), 0x030201);
    // The value does not fit a signed int, so the cast gives the negative number that the DWORD is
    // read back as.
    EXPECT_EQ(intAt("ColSet\\金額_負数"), static_cast<int>(0x800000FFu));
    EXPECT_EQ(intAt("UserColor15"), 0x070809);
    // In a key path a backslash separates keys. Here it is part of the value's name, so the
    // colours must lie directly in the section and no subkey may appear.
    EXPECT_TRUE(store.subKeyNames(profile.sectionKey("SYSTEMDATA")).empty()) << "no key named ColSet";

    settings::ColorTable loaded;
    loaded.LoadColorSettings(profile);
    EXPECT_EQ(loaded.Items().size(), colors.Items().size());
    // The loaded table began with the defaults, so the changed 罫線 colour can match only if it was
    // read from the profile.
    for (std::size_t i = 0; i < colors.Items().size(); ++i)
        EXPECT_EQ(loaded.Items()[i].value, colors.Items()[i].value) << colors.Items()[i].name;
    EXPECT_EQ(loaded.CustomColors(), colors.CustomColors());
}

TEST_F(SystemSettingsTest, NewFileDefaultsPerKind)
{
    settings::NewFileDefaults est;
    // The last argument chooses the kind: false for estimates, true for masters. With nothing
    // stored, the read gives the same values as a newly made NewFileDefaults.
    settings::ReadNewFileDefaults(profile, &est, false);
    EXPECT_EQ(est, settings::NewFileDefaults{});
    EXPECT_EQ(est.MstType, 2);

    settings::WriteNewFileDefaults(profile, &est, false);
    const settings::NewFileDefaults mst{"/masters/原本", "基本.QM2", 1, 3};
    // The master's values have keys of their own, such as MST_DIR. Were the two kinds to share
    // any, this second write would change what the estimate reads back below.
    settings::WriteNewFileDefaults(profile, &mst, true);
    EXPECT_EQ(textAt("MST_DIR"), "/masters/原本");
    EXPECT_EQ(intAt("MST_CLSCLM"), 3);

    settings::NewFileDefaults readEst, readMst;
    settings::ReadNewFileDefaults(profile, &readEst, false);
    settings::ReadNewFileDefaults(profile, &readMst, true);
    EXPECT_EQ(readEst, est);
    EXPECT_EQ(readMst, mst);
}
