// Per-estimate settings between EstSetData and the file, and a whole file written and read back.
#include "data/EstSettingsFile.h"

#include "data/AtRoundSet.h"
#include "data/EstDataSet.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/PrtParamSet.h"
#include "data/TreeDataSet.h"
#include "data/tests/EstFileTest.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

using platform::Currency;

namespace {

struct FakeCaptionSets : estdata::CaptionSetSource
{
    void OpenFile() override
    {
        if (m_broken)
            throw platform::db::DbException(3049, "koumoku.mdb is damaged");
    }
    int RestoreFile() override
    {
        // With -1 the file stays broken, so opening it again would throw once more.
        if (m_restore != -1)
            m_broken = false;
        return m_restore;
    }
    std::optional<estdata::CaptionSet> FindSet(const std::string& name) override
    {
        // The names must match exactly; a set that is gone gives nullopt, which sends the load on
        // to FirstSet.
        for (const auto& s : m_sets)
            if (s.name == name)
                return s;
        return std::nullopt;
    }
    std::optional<estdata::CaptionSet> FirstSet() override
    {
        if (m_sets.empty())
            return std::nullopt;
        // The replacement is whichever set stands first, so erasing from the front of m_sets
        // changes it.
        return m_sets.front();
    }
    void Close() override {}

    // The first name is the one a load looks up when no other was saved. The second holds a single
    // quote, which must pass unharmed through every statement that stores or reads it.
    std::vector<estdata::CaptionSet> m_sets{
        {"標準項目(変更削除不可)", {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"}},
        {"自社'項目", {"番号", "品名", "仕様", "数量", "単位", "単価", "金額", "摘要"}},
    };
    bool m_broken = false;
    // Returned by RestoreFile and so seen by the load: 1 lets it go on with a message, -1 ends it
    // with 0.
    int m_restore = 0;
};

// A load needs this row and returns 0 without it. The other columns are left unset.
void addHeaderRow(const std::string& path)
{
    platform::db::Database::open(path)->execute(
        "INSERT INTO EstData (Code, Name) VALUES ('E-1', '事務所改修')");
}

// The edited entries sit at the ends of their arrays, such as TRound[0], SRound[7] and
// TotalStr[14], so a loop that starts late or stops early loses one of them.
settings::EstSetData editedSettings()
{
    settings::EstSetData s;
    s.Suryo = {11, 3, 2};
    s.Tanka = {12, 1, 0};
    s.Tax = 8;
    s.TATRFlg = 0;
    s.TRound[0] = {"0", "999", -1, 2, 0};
    s.SRound[7] = {"1000", "99999", -3, 1, 2};
    s.Nengo = {"令和", 2018, 1};
    s.FormSize = 9;
    s.CorpName = "本社";
    // 0x0102 is 258, more than one byte holds, so a value cut to its low byte would come back as
    // 2.
    s.LineNoFlag = 0x0102;
    // The leading and trailing blanks are part of the text and must not be trimmed.
    s.UchiwakeStr[0] = {"   大 内 訳   ", 7};
    s.TotalStr[14] = {"総合計(最終)", 5};
    s.LineNoStr[2].Text = "(?)";
    s.LineNoStr[2].Data = 5;
    s.TaxSetStr2 = "消費税10%";
    s.KoumokuSetName = "自社'項目";
    return s;
}

} // namespace

TEST_F(EstFileTest, SettingsSurviveSaveAndLoadWithSignedRoundingDigits)
{
    addHeaderRow(m_path);
    settings::EstSetData saved = editedSettings();
    saved.PrintParam.PrtType = 2;
    saved.PrintParam.Discount = "500";
    CPrtParamSet params(m_host);
    params.SaveParam(m_path, "見積書", saved.PrintParam, 1);
    // Checked before the settings are saved, so that the flag seen afterwards can only come from
    // SaveEstSettings.
    EXPECT_FALSE(m_host.m_flags.isModified(m_path));

    EXPECT_EQ(estdata::SaveEstSettings(m_host, m_path, saved), 1);
    EXPECT_TRUE(m_host.m_flags.isModified(m_path));
    estdata::SaveEstSettings(m_host, m_path, saved); // rows are edited in place, never doubled
    auto db = platform::db::Database::open(m_path);
    // Both rule tables share AtMarume: type 1 holds TRound, type 2 holds SRound, and cnt is the
    // index. A second save that inserted instead of editing would give 32 rows.
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM AtMarume")->toInt64(), 16);
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM PrintStr")->toInt64(), 3 + 15 + 3);
    // The digit is stored as an unsigned byte: -1 becomes 256 - 1 = 255, and the -3 below becomes
    // 253.
    EXPECT_EQ(db->queryValue("SELECT beam FROM AtMarume WHERE type=1 AND cnt=0")->toInt64(), 255);
    EXPECT_EQ(db->queryValue("SELECT beam FROM AtMarume WHERE type=2 AND cnt=7")->toInt64(), 253);
    EXPECT_EQ(db->queryValue("SELECT Name FROM EstData")->toText(), "事務所改修"); // untouched column

    FakeCaptionSets captions;
    settings::EstSetData loaded; // the system defaults
    ASSERT_EQ(estdata::LoadEstSettings(m_host, m_path, &loaded, captions, nullptr), 1);
    // The load must return all that was saved, print parameters included, except for four fields
    // that come from elsewhere: the path, the captions and the header's code and name.
    settings::EstSetData expected = saved;
    expected.WorkPath = m_path;
    // Only the set's name is kept with the estimate; the captions are looked up by it, here in the
    // second set.
    expected.Caption = captions.m_sets[1].captions;
    expected.Code = "E-1"; // the header's, which the windows' titles name
    expected.Name = "事務所改修";
    EXPECT_EQ(loaded, expected);
    // Without the conversion back to a signed value these would read 255 and 253.
    EXPECT_EQ(loaded.TRound[0].Beam, -1);
    EXPECT_EQ(loaded.SRound[7].Beam, -3);
}

TEST_F(EstFileTest, LoadKeepsWhatTheFileLacksAndRepairsTheCaptionSetName)
{
    addHeaderRow(m_path);
    auto db = platform::db::Database::open(m_path);
    // A caption longer than its 24-byte row, cut at a character boundary.
    db->execute("INSERT INTO PrintStr (Str, Flag, Type, \"Order\") VALUES (?1, 9, 2, 3)",
                {std::string("合計合計合計合計合計合計X")});
    FakeCaptionSets captions;
    captions.m_sets.erase(captions.m_sets.begin()); // the file's standard set is gone
    settings::EstSetData s;
    // A rule set by hand, so that rules kept can be told from rules put back to the defaults.
    s.TRound[3] = {"5", "10", 2, 1, 1};
    settings::EstSetData before = s;

    ASSERT_EQ(estdata::LoadEstSettings(m_host, m_path, &s, captions, nullptr), 1);
    EXPECT_EQ(s.TRound, before.TRound); // no AtMarume rows: the rules stay
    EXPECT_EQ(s.UchiwakeStr, before.UchiwakeStr);
    // Twelve characters of two bytes each fill the 24 bytes exactly, so only the X is dropped.
    // Type 2 with Order 3 lands in TotalStr[3].
    EXPECT_EQ(s.TotalStr[3].Text.str(), "合計合計合計合計合計合計");
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text,
              "見積書(原本) [test] の項目名設定[標準項目(変更削除不可)]が未登録です、\n"
              "項目名の設定を[自社'項目]に設定を変更しました。");
    EXPECT_EQ(s.KoumokuSetName, "自社'項目");
    // After the erase the former second set is at index 0.
    EXPECT_EQ(s.Caption, captions.m_sets[0].captions);
}

TEST_F(EstFileTest, LoadFailsCleanlyWithoutHeaderOrWithAnUnrepairableCaptionFile)
{
    FakeCaptionSets captions;
    settings::EstSetData s;
    settings::EstSetData before = s;
    EXPECT_EQ(estdata::LoadEstSettings(m_host, m_path, &s, captions, nullptr), 0); // no header row
    // A failed load must leave the caller's settings as they were.
    EXPECT_EQ(s, before);
    EXPECT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(estdata::LoadEstSettings(m_host, m_dir.file("missing.QV1").string(), &s, captions, nullptr), 0);
    EXPECT_EQ(s, before);

    addHeaderRow(m_path);
    captions.m_broken = true;
    // OpenFile throws, RestoreFile mends the file and the load carries on, telling the user that
    // the captions were reset.
    captions.m_restore = 1;
    EXPECT_EQ(estdata::LoadEstSettings(m_host, m_path, &s, captions, nullptr), 1);
    EXPECT_EQ(m_host.m_messages.back().text,
              "項目名設定ファイルに不具合が発生した為、項目設定を初期化しました");
    // The repair above cleared the flag, so it has to be set again.
    captions.m_broken = true;
    captions.m_restore = -1;
    EXPECT_EQ(estdata::LoadEstSettings(m_host, m_path, &s, captions, nullptr), 0);
    EXPECT_TRUE(m_host.m_fatal.empty()) << "the program goes on; only this load ends";
    EXPECT_EQ(m_host.m_messages.back().text, estdata::kCaptionFileUnusableText);
}

TEST_F(EstFileTest, AFileWrittenThroughTheRecordSetsReadsBackAfterReopening)
{
    // Root row, one work type with two lines, their tree rows, the header and the settings.
    long rootId = 0, workId = 0;
    {
        CEstItemSet items(m_host);
        items.SetDefaultDBName(m_path);
        items.SetUpperIDFilter(0);
        items.OpenAndCount();
        CEstItemData row;
        row.InitNewLine(0, 0);
        row.m_Code = "_Top";
        items.AddNew();
        row.StoreToSet(&items);
        UpdateRecordset(&items, 0);
        // The id exists only once the row is written, and the next row needs it as its UpperID.
        rootId = static_cast<long>(items.LastModified());
        row.InitNewLine(rootId, 0);
        row.m_Code = "A001";
        row.m_Name1 = "仮設工事";
        row.m_LowerCode = "Yes";
        row.m_Suryo1 = Currency::fromWhole(1);
        items.AddNew();
        row.StoreToSet(&items);
        UpdateRecordset(&items, 0);
        workId = static_cast<long>(items.LastModified());
        for (long order = 0; order < 2; ++order) {
            row.InitNewLine(workId, order);
            row.m_Name1 = order == 0 ? "足場" : "養生";
            // Currency counts ten-thousandths, so 125000 is 12.5, and 12.5 x 1500 gives the 18750
            // below. The other quantity is null, which must not come back as zero.
            row.m_Suryo1 = order == 0 ? Currency::fromUnits(125000) : Currency::null();
            row.m_Tanka1 = Currency::fromWhole(1500);
            row.m_Kingaku1 = Currency::fromWhole(order == 0 ? 18750 : 0);
            items.AddNew();
            row.StoreToSet(&items);
            UpdateRecordset(&items, 0);
        }
    }
    {
        CTreeDataSet tree(m_host);
        tree.SetDefaultDBName(m_path);
        tree.Open();
        for (long id : {rootId, workId}) {
            tree.AddNew();
            tree.m_KosyuID = id;
            tree.m_Code = id == rootId ? "_Top" : "A001";
            tree.m_Name1 = id == rootId ? " " : "仮設工事";
            // Only the root has UpperID 0, which is how the filter further down finds it alone.
            tree.m_UpperID = id == rootId ? 0 : rootId;
            tree.m_CurPos_x = 2;
            tree.m_PrintFlag = 1351;
            tree.m_Kingaku1 = Currency::fromWhole(18750);
            UpdateRecordset(&tree, 0);
        }
        CEstDataSet header(m_host);
        header.SetDefaultDBName(m_path);
        header.Open();
        header.AddNew();
        header.m_ItemID = rootId;
        header.m_Name = "事務所改修";
        // The nine hours show that the time of day is kept along with the date.
        header.m_Date = std::chrono::sys_days{std::chrono::year{2024} / 4 / 1} + std::chrono::hours{9};
        header.m_MKin = Currency::fromWhole(18750);
        header.Update();
    }
    settings::EstSetData saved = editedSettings();
    estdata::SaveEstSettings(m_host, m_path, saved);
    EXPECT_TRUE(m_host.m_flags.isModified(m_path));

    // Reopened with fresh record sets (the connection was closed with the last set).
    CEstDataSet header(m_host);
    header.SetDefaultDBName(m_path);
    header.Open();
    EXPECT_EQ(header.m_Name, "事務所改修");
    EXPECT_EQ(header.m_Date, std::chrono::sys_days{std::chrono::year{2024} / 4 / 1} + std::chrono::hours{9});
    EXPECT_EQ(header.m_MKin, Currency::fromWhole(18750));
    CTreeDataSet tree(m_host);
    tree.SetDefaultDBName(m_path);
    tree.SetUpperIDFilter(0);
    tree.Open();
    // The header's ItemID and the root's tree row must name the same line.
    EXPECT_EQ(tree.m_KosyuID, header.m_ItemID);
    EXPECT_EQ(tree.m_Code, "_Top");
    CEstItemSet lines(m_host);
    lines.SetDefaultDBName(m_path);
    lines.SetUpperIDFilter(workId);
    // The filter leaves out the root and the work type itself, so just the two lines below it are
    // counted.
    ASSERT_EQ(lines.OpenAndCount(), 2);
    ASSERT_EQ(lines.FindOrder1(0), 1);
    EXPECT_EQ(lines.m_Name1, "足場");
    EXPECT_EQ(lines.m_Suryo1, Currency::fromUnits(125000));
    ASSERT_EQ(lines.FindOrder1(1), 1);
    EXPECT_EQ(lines.m_Suryo1.status(), Currency::Status::Null);
    EXPECT_EQ(lines.m_Tanka1, Currency::fromWhole(1500));
    FakeCaptionSets captions;
    settings::EstSetData loaded;
    ASSERT_EQ(estdata::LoadEstSettings(m_host, m_path, &loaded, captions, nullptr), 1);
    EXPECT_EQ(loaded.TRound, saved.TRound);
    EXPECT_EQ(loaded.TotalStr, saved.TotalStr);
    EXPECT_EQ(loaded.Suryo, saved.Suryo);
}
