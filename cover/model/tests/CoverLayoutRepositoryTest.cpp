// Loading an estimate's cover over its master, the stored layout, saving a layout whole or not at all,
// saving one typed value, and making an item's settings the standard of the master's papers.
#include "cover/model/CoverLayoutRepository.h"

#include "cover/model/HyosiDataSet.h"
#include "cover/model/tests/CoverFixture.h"
#include "data/EstDataSet.h"
#include "platform/db/DbException.h"

#include <algorithm>

namespace {

using cover::CoverLayout;
using cover::HCtrlData;
using covertest::kMasterRow;

// m_formDb holds the masters, one row for each paper, and m_est the covers made from them. Loading
// a cover takes the items from the master and the typed values from the estimate, so the tests
// often look at both the merged layout and the stored one.
class CoverLayoutRepositoryTest : public covertest::CoverFixture
{
protected:
    // The settings are copied at the time of the call, so a test that changes m_settings has to do
    // so first. The amount and the tax flag are what make the linked total 110000.
    cover::CoverFieldSnapshot snapshot()
    {
        cover::CoverFieldSnapshot s;
        s.settings = m_settings;
        s.name = "新築工事";
        s.place = "東京都";
        s.mkin.parse("100000");
        s.taxPrint = true;
        return s;
    }

    // Adds an item to the master row as the layout view does and saves the master.
    void addToMaster(const HCtrlData& item, const std::string& masterRow = kMasterRow)
    {
        // The whole layout is loaded and saved again, because SaveLayout removes rows that are no
        // longer in the list. A copy of the item is appended, so what the save sets in it does not
        // reach the caller and one item can be added to several masters.
        CoverLayout master = m_repo.LoadStoredLayout(m_formDb, masterRow);
        master.items.push_back(item);
        m_repo.SaveLayout(m_formDb, master);
    }

    // Type 1 marks an input item. The number is derived from the order, 3 giving 103, so two items
    // for the same master need different orders.
    static HCtrlData input(const std::string& name, int order, const std::string& str = "")
    {
        HCtrlData d;
        d.m_Type = 1;
        d.m_Name = name;
        d.m_Order = order;
        d.m_Str = str;
        d.m_StrLength = 40;
        d.m_ItemNo = 100 + order;
        return d;
    }
};

TEST_F(CoverLayoutRepositoryTest, AnEstimateCoverIsItsMasterWithTheTypedValuesAndTheLinkedTexts)
{
    const long table = makeCover("表紙1");
    // Without a snapshot no linked text is filled in; only the master's items and the estimate's
    // values are merged.
    CoverLayout plain = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    ASSERT_TRUE(plain.found);
    EXPECT_EQ(plain.masterName, "見積書表紙");
    EXPECT_EQ(plain.tableId, table);
    EXPECT_EQ(plain.paperSize, 13);
    EXPECT_EQ(plain.orientation, 2);
    ASSERT_EQ(plain.InputItems().size(), 2u);
    EXPECT_EQ(plain.InputItems()[0]->m_Name, "宛先");
    HCtrlData typed = *named(plain, "宛先");
    typed.m_Str = "山田様";
    EXPECT_TRUE(m_repo.SaveItem(m_est, table, typed));
    // Taken after the typed value is saved and before the load with a snapshot, so a difference at
    // the end can only come from that load.
    const auto stored = dump(m_est, table);

    const cover::CoverFieldSnapshot s = snapshot();
    CoverLayout filled = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, &s);
    EXPECT_EQ(named(filled, "宛先")->m_Str, "山田様");
    std::vector<std::string> linked;
    for (const HCtrlData& item : filled.items)
        if (item.m_LinkItemNo == 4 || item.m_LinkItemNo == 6 || item.m_LinkItemNo == 18)
            linked.push_back(item.m_Str);
    // The first text is 100000 with tax, 110000, in full-width digits with the yen sign in front
    // and a dash behind. The other two are the name and the place of the snapshot.
    EXPECT_EQ(linked, (std::vector<std::string>{"￥１１０，０００-", "新築工事", "東京都"}));
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ(dump(m_est, table), stored)
        << "the master's linked texts have no names: no row of the estimate is theirs to overwrite";
}

// A load with a snapshot can write: the filled text of a named item is stored in the estimate as
// well as returned. Compare the unnamed linked texts of the test above, which leave the estimate
// as it was.
TEST_F(CoverLayoutRepositoryTest, AFilledTextIsWrittenToTheEstimatesRowOfItsName)
{
    HCtrlData linked = input("工事名称", 3);
    linked.m_LinkItemNo = 4;
    linked.m_LinkMode = 3;
    // Added before the cover is made, so that the cover gets a row of this name.
    addToMaster(linked);
    const long table = makeCover("表紙1");
    // Cleared after the cover is made, so the modified mark checked below can only be set by the
    // load.
    m_host.m_flags.clear(m_est);
    const cover::CoverFieldSnapshot s = snapshot();
    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, &s);
    EXPECT_EQ(named(layout, "工事名称")->m_Str, "新築工事");
    // Read from the estimate itself, without the master, to show that the text reached the file.
    EXPECT_EQ(named(m_repo.LoadStoredLayout(m_est, "表紙1"), "工事名称")->m_Str, "新築工事");
    EXPECT_TRUE(m_host.m_flags.isModified(m_est));
    EXPECT_EQ(layout.tableId, table);
}

// Input items without names: each value goes to the item's own row (found by its number) and comes
// back to that item; the standard of the master's papers is never given to "every unnamed item".
TEST_F(CoverLayoutRepositoryTest, UnnamedInputItemsEachHaveARowOfTheirOwn)
{
    // Orders 3 and 4 give the numbers 103 and 104, the only thing that tells the two items apart.
    addToMaster(input("", 3));
    addToMaster(input("", 4));
    const long table = makeCover("表紙1");
    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    std::vector<HCtrlData*> unnamed;
    for (HCtrlData& item : layout.items)
        if (item.m_Type == 1 && item.m_Name.empty())
            unnamed.push_back(&item);
    ASSERT_EQ(unnamed.size(), 2u);
    unnamed[0]->m_Str = "一";
    unnamed[1]->m_Str = "二";
    EXPECT_TRUE(m_repo.SaveItem(m_est, table, *unnamed[0]));
    EXPECT_TRUE(m_repo.SaveItem(m_est, table, *unnamed[1]));
    // False means that the row already has this value. Had the second save gone by the empty name
    // to the first item's row, 一 would be gone from it and there would be something to write
    // again.
    EXPECT_FALSE(m_repo.SaveItem(m_est, table, *unnamed[0])) << "its own row holds it already";

    std::vector<std::string> values;
    for (const HCtrlData& item : m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr).items)
        if (item.m_Type == 1 && item.m_Name.empty())
            values.push_back(std::to_string(item.m_ItemNo) + ":" + item.m_Str);
    EXPECT_EQ(values, (std::vector<std::string>{"103:一", "104:二"}));
    // An empty name matches no row here, even though the master now has two input items without
    // one.
    EXPECT_EQ(m_repo.ApplyInputTextToMasters("見積書表紙", "", std::string("?"), true, 3), 0);
}

TEST_F(CoverLayoutRepositoryTest, MasterEdgeCases)
{
    // A master without items opens empty.
    ASSERT_TRUE(cover::CreateMaster(m_host, m_formDb, "空_B5_横"));
    // The second argument is the master row the cover is made from, here the one just created
    // without items.
    makeCover("空表紙", "空_B5_横");
    CoverLayout empty = m_repo.LoadEstimateCover(m_est, "空表紙", m_settings, nullptr);
    EXPECT_TRUE(empty.found);
    EXPECT_TRUE(empty.items.empty());

    // An input item the estimate has no row for keeps the master's values.
    makeCover("表紙1");
    // The cover exists already when this item joins the master, so the estimate has no row for it.
    // The load must then keep the master's text, mask, link and input type, and without a message,
    // since this is no error.
    HCtrlData added = input("担当", 3, "未定");
    added.m_Mask = "担当:?";
    added.m_LinkItemNo = 9;
    added.m_InputType = 0x100;
    addToMaster(added);
    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    const HCtrlData* item = named(layout, "担当");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Str, "未定");
    EXPECT_EQ(item->m_Mask, "担当:?");
    EXPECT_EQ(item->m_LinkItemNo, 9);
    EXPECT_EQ(item->m_InputType, 0x100);
    EXPECT_TRUE(m_host.m_messages.empty());
}

// The order counts for input items only. Loading gives -1 for the others whatever the row says,
// and saving writes that -1 back.
TEST_F(CoverLayoutRepositoryTest, ANonInputItemIsReadAndSavedWithOrderMinusOne)
{
    const long master = tableIdOf(m_formDb, kMasterRow);
    // Puts a 5 into one row that is not an input item, since a seed that already has -1 there
    // would prove nothing. Order is an SQL keyword and has to stay in quotes.
    platform::db::Database::open(m_formDb)->execute(
        "UPDATE HyosiData SET \"Order\" = 5 WHERE CtrlID = (SELECT MIN(CtrlID) FROM HyosiData WHERE TableID "
        "= ?1 AND "
        "Type = 0)",
        {static_cast<std::int64_t>(master)});
    CoverLayout layout = m_repo.LoadStoredLayout(m_formDb, kMasterRow);
    for (const HCtrlData& item : layout.items) {
        if (item.m_Type != 1) {
            EXPECT_EQ(item.m_Order, -1);
        }
    }
    m_repo.SaveLayout(m_formDb, layout);
    // Asks the table directly, because LoadStoredLayout would show -1 even for a row that still
    // has the 5.
    EXPECT_EQ(platform::db::Database::open(m_formDb)
                  ->queryValue(
                      "SELECT COUNT(*) FROM HyosiData WHERE TableID = ?1 AND Type <> 1 AND \"Order\" <> -1",
                      {static_cast<std::int64_t>(master)})
                  ->asInt64(),
              0);
}

// After a save the table holds the rows of the list and no others: a row whose item was erased is
// deleted, a new item gets a row and the page settings are written with them.
TEST_F(CoverLayoutRepositoryTest, SavingAnEditedMasterKeepsExactlyItsItems)
{
    CoverLayout layout = m_repo.LoadStoredLayout(m_formDb, kMasterRow);
    ASSERT_TRUE(layout.found);
    EXPECT_EQ(layout.masterName, "見積書表紙");
    const std::size_t count = layout.items.size();
    const long removed1 = layout.items[1].m_CtrlID;
    const long removed2 = layout.items[2].m_CtrlID;
    // The end of the range is exclusive, so positions 1 and 2 go, the two whose ids were kept
    // above. With one item added the count ends at count - 1.
    layout.items.erase(layout.items.begin() + 1, layout.items.begin() + 3);
    layout.items.push_back(input("追加", 3, "新しい"));
    layout.gridX = 288;
    layout.paperSize = 9;
    layout.orientation = 1;
    m_repo.SaveLayout(m_formDb, layout);

    // SaveLayout also updates the layout it is given. The new item loses its mark and receives the
    // id of its row; without that, the next save would take it for new again.
    EXPECT_FALSE(layout.items.back().m_new);
    EXPECT_NE(layout.items.back().m_CtrlID, 0);
    CoverLayout again = m_repo.LoadStoredLayout(m_formDb, kMasterRow);
    ASSERT_EQ(again.items.size(), count - 1);
    std::vector<long> ids, savedIds;
    for (const HCtrlData& item : again.items)
        ids.push_back(item.m_CtrlID);
    for (const HCtrlData& item : layout.items)
        savedIds.push_back(item.m_CtrlID);
    // Sorted because only the set of ids matters here, not the order in which rows are read back.
    std::sort(ids.begin(), ids.end());
    std::sort(savedIds.begin(), savedIds.end());
    EXPECT_EQ(ids, savedIds);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), removed1) + std::count(ids.begin(), ids.end(), removed2), 0);
    EXPECT_EQ(named(again, "追加")->m_Str, "新しい");
    EXPECT_EQ(again.gridX, 288);
    EXPECT_EQ(again.paperSize, 9);
    EXPECT_EQ(again.orientation, 1);
}

// The edit deletes, changes and inserts rows and fails on one insert. All of it has to be undone,
// both in the file and in the marks of the items in memory.
TEST_F(CoverLayoutRepositoryTest, AFailedSaveKeepsTheOldLayoutWhole)
{
    const long master = tableIdOf(m_formDb, kMasterRow);
    const auto before = dump(m_formDb, master);
    // In SQLite, ABORT takes back only the statement that failed and leaves an open transaction
    // standing. The deletes and the other writes of this save therefore come back only if the
    // whole save is rolled back.
    platform::db::Database::open(m_formDb)->execute("CREATE TRIGGER refuse BEFORE INSERT ON HyosiData WHEN "
                                                    "NEW.Name = '壊す' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                                    "END");
    CoverLayout layout = m_repo.LoadStoredLayout(m_formDb, kMasterRow);
    layout.items.erase(layout.items.begin(), layout.items.begin() + 2);
    layout.items.front().m_Str = "変更";
    layout.items.push_back(input("新規", 3));
    // The trigger refuses this name alone, and the item stands last, behind work that could
    // succeed.
    layout.items.push_back(input("壊す", 4));
    layout.gridX = 288;
    // Compared with layout after the exception. If 新規 had lost its new mark or kept the id of a
    // row that was rolled back, a second save would miss it.
    const CoverLayout edited = layout;
    EXPECT_THROW(m_repo.SaveLayout(m_formDb, layout), platform::db::DbException);

    EXPECT_EQ(dump(m_formDb, master), before) << "no row marked, written or deleted";
    // The page settings are part of the same undo: the grid is still the stored 144, not the 288
    // of the edit.
    EXPECT_EQ(m_repo.LoadStoredLayout(m_formDb, kMasterRow).gridX, 144);
    EXPECT_EQ(layout.items, edited.items) << "the items keep their marks for the next save";
}

// Names, not numbers, tie an estimate's row to the master's item. A number can change whenever the
// master is edited after the cover was made.
TEST_F(CoverLayoutRepositoryTest, ATypedValueGoesToTheRowOfItsNameAfterTheMasterRenumbered)
{
    const long table = makeCover("表紙1");
    // The master is edited: its two input items change numbers.
    CoverLayout master = m_repo.LoadStoredLayout(m_formDb, kMasterRow);
    HCtrlData* to = nullptr;
    HCtrlData* until = nullptr;
    for (HCtrlData& item : master.items) {
        if (item.m_Type == 1 && item.m_Name == "宛先")
            to = &item;
        else if (item.m_Type == 1 && item.m_Name == "期限")
            until = &item;
    }
    // Both pointers refer to elements of master.items and stay valid because nothing is added to
    // or erased from it before the swap.
    ASSERT_TRUE(to && until);
    // After the swap each name has the number the other had. A lookup by number would put the text
    // typed for 宛先 into the row of 期限, which is why 期限 is checked for staying empty.
    std::swap(to->m_ItemNo, until->m_ItemNo);
    m_repo.SaveLayout(m_formDb, master);

    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    HCtrlData typed = *named(layout, "宛先");
    typed.m_Str = "山田様";
    EXPECT_TRUE(m_repo.SaveItem(m_est, table, typed));
    // The repeated save finds the value in place and returns false, which also shows that the
    // first one went to the row this one reads.
    EXPECT_FALSE(m_repo.SaveItem(m_est, table, typed)) << "nothing left to write";
    CoverLayout stored = m_repo.LoadStoredLayout(m_est, "表紙1");
    EXPECT_EQ(named(stored, "宛先")->m_Str, "山田様");
    EXPECT_EQ(named(stored, "期限")->m_Str, "");
    CoverLayout again = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    EXPECT_EQ(named(again, "宛先")->m_Str, "山田様");
    EXPECT_EQ(named(again, "期限")->m_Str, "");
}

// The item is added to the master after the cover was made, so there is no row to update and
// SaveItem has to insert one. The value is then read back both merged with the master and from the
// estimate alone.
TEST_F(CoverLayoutRepositoryTest, ATypedValueOfAnItemTheEstimateLacksIsAdded)
{
    const long table = makeCover("表紙1");
    addToMaster(input("担当", 3));
    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    HCtrlData typed = *named(layout, "担当");
    typed.m_Str = "佐藤";
    EXPECT_TRUE(m_repo.SaveItem(m_est, table, typed));
    EXPECT_EQ(named(m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr), "担当")->m_Str, "佐藤");
    EXPECT_EQ(named(m_repo.LoadStoredLayout(m_est, "表紙1"), "担当")->m_Str, "佐藤");
}

// A window still showing a cover the file no longer has (deleted, or its making undone) writes no row of
// it back: neither an item the cover held nor one it lacked.
TEST_F(CoverLayoutRepositoryTest, NothingIsWrittenForACoverTheFileNoLongerHas)
{
    const long table = makeCover("表紙1");
    addToMaster(input("担当", 3));
    // Loaded before the rows are deleted; it plays the part of the window that is still open.
    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    {
        // The block ends the use of this connection before SaveItem works on the same file.
        auto db = platform::db::Database::open(m_est);
        db->execute("DELETE FROM HyosiTable");
        db->execute("DELETE FROM HyosiData");
    }
    // 宛先 had a row in the cover and 担当 never did. The second is the harder case: SaveItem normally
    // inserts a missing row, as the test above shows, so it must first find that the cover itself
    // still exists.
    for (const char* name : {"宛先", "担当"}) {
        SCOPED_TRACE(name);
        HCtrlData typed = *named(layout, name);
        typed.m_Str = "山田様";
        EXPECT_FALSE(m_repo.SaveItem(m_est, table, typed));
        EXPECT_EQ(
            platform::db::Database::open(m_est)->queryValue("SELECT COUNT(*) FROM HyosiData")->toInt64(), 0);
    }
}

// A failed write must not look like the false that means nothing had to be written, so the
// database error reaches the caller as an exception.
TEST_F(CoverLayoutRepositoryTest, ASaveThatCannotWriteThrows)
{
    const long table = makeCover("表紙1");
    CoverLayout layout = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    HCtrlData typed = *named(layout, "宛先");
    typed.m_Str = "山田様";
    platform::db::Database::open(m_est)->execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON HyosiData BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(m_repo.SaveItem(m_est, table, typed), platform::db::DbException);
}

// Three situations in turn: no cover of that name, a cover whose master lacks the wanted paper,
// and continuous stationery. The first gives a message and an empty layout, the second a message
// and the stored layout, the third loads without a message.
TEST_F(CoverLayoutRepositoryTest, MissingRowsAreToldAndTheStoredLayoutIsLoaded)
{
    CoverLayout none = m_repo.LoadEstimateCover(m_est, "無い表紙", m_settings, nullptr);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.items.empty());
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text,
              "表紙ﾏｽﾀｰﾃﾞｰﾀが見つかりませんでした。入力時の表紙形式を読込みます。");
    EXPECT_EQ(m_host.m_messages[0].caption, "確認");

    // A master that exists in one paper only.
    ASSERT_TRUE(cover::CopyLayout(m_host, m_formDb, kMasterRow, m_formDb, "社長's_B5_横", {false, false}));
    makeCover("表紙1", "社長's_B5_横");
    m_host.m_messages.clear();
    // Size 9 and orientation 1 ask for the row 社長's_A4_縦, which was not created. The snapshot is
    // taken afterwards because it copies the settings.
    m_settings.FormSize = 9;
    m_settings.FormOrient = 1;
    const cover::CoverFieldSnapshot s = snapshot();
    CoverLayout fallback = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, &s);
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    // The message quotes the filter as SQL has it, so the apostrophe of the name appears doubled.
    EXPECT_EQ(m_host.m_messages[0].text,
              "表紙ﾌｫｰﾑ[[HyosiName]='社長''s_A4_縦']が見つかりませんでした。入力時の表紙形式を読込みます。");
    EXPECT_EQ(m_host.m_messages[0].caption, "ﾌｫｰﾑｴﾗｰ");
    EXPECT_TRUE(fallback.found);
    // The cover was made from a copy of kMasterRow, so its stored layout has the same number of
    // items.
    EXPECT_EQ(fallback.items.size(), m_repo.LoadStoredLayout(m_formDb, kMasterRow).items.size());
    EXPECT_EQ(fallback.masterName, "社長's") << "still the master the cover was made from";

    // The continuous stationery shows the master of its own paper, the one its print prints, whatever
    // the form size: that one exists.
    m_host.m_messages.clear();
    // With this group the form size 9 and orientation 1 set above no longer count, and the row
    // looked for is the B5 landscape one.
    m_settings.DefFormGrpName = "専用連続用紙ﾌｫｰﾑ";
    const CoverLayout continuous = m_repo.LoadEstimateCover(m_est, "表紙1", m_settings, nullptr);
    EXPECT_TRUE(continuous.found);
    EXPECT_TRUE(m_host.m_messages.empty());
    EXPECT_EQ(continuous.paperSize, 13);
    EXPECT_EQ(continuous.orientation, 2);
}

// Size 9 gives A4 and 13 gives B5, orientation 1 gives 縦 and 2 gives 横. A size that is neither,
// such as 8, falls back to B5_横 even with orientation 1, and so does the continuous stationery
// group with a size of 9.
TEST(CoverMasterRow, PaperAndOrientationName)
{
    struct Case
    {
        int size, orient;
        const char* group;
        const char* name;
    };
    const Case cases[] = {
        {9, 1, "標準ﾌｫｰﾑ", "M_A4_縦"},  {9, 2, "標準ﾌｫｰﾑ", "M_A4_横"}, {13, 1, "標準ﾌｫｰﾑ", "M_B5_縦"},
        {13, 2, "標準ﾌｫｰﾑ", "M_B5_横"}, {8, 1, "標準ﾌｫｰﾑ", "M_B5_横"}, {9, 1, "専用連続用紙ﾌｫｰﾑ", "M_B5_横"},
    };
    for (const Case& c : cases) {
        settings::EstSetData settings;
        settings.FormSize = c.size;
        settings.FormOrient = c.orient;
        settings.DefFormGrpName = c.group;
        EXPECT_EQ(cover::MasterRowName("M", settings), c.name) << c.size << " " << c.orient << " " << c.group;
    }
}

// Only the mask, the input type and the link mode are given to the rows of the name, and only in
// the papers of one master. Each of the calls returns the number of rows it reached.
TEST_F(CoverLayoutRepositoryTest, AnItemsSettingsBecomeTheStandardOfEveryPaperOfItsMaster)
{
    // Joins the four selected columns with a bar, so a row can be checked by its beginning for the
    // master and by its end for the values.
    const auto rows = [&](const std::string& sql) {
        auto db = platform::db::Database::open(m_formDb);
        auto st = db->prepare(sql);
        std::vector<std::string> out;
        while (st.step())
            out.push_back(st.columnText(0) + "|" + st.columnText(1) + "|" + st.columnText(2) + "|" +
                          st.columnText(3));
        return out;
    };
    const std::string query =
        "SELECT t.HyosiName, d.Mask, d.InputType, d.LinkMode FROM HyosiData d JOIN HyosiTable t "
        "ON t.TableID = d.TableID WHERE d.Name = '宛先' ORDER BY t.HyosiName";
    const auto before = rows(query);
    // The arguments after the name are the mask, the read-only switch and the link mode. True is
    // stored as 0x100, the 256 expected below, and 4 is the number of papers.
    EXPECT_EQ(m_repo.ApplyInputTextToMasters("見積書表紙", "宛先", std::string("?御中"), true, 2), 4);
    const auto after = rows(query);
    // Four of the eight rows belong to other masters that have an item of the same name; those
    // must be found unchanged among the earlier rows.
    ASSERT_EQ(after.size(), 8u);
    for (const std::string& row : after) {
        if (row.starts_with("見積書表紙_"))
            EXPECT_TRUE(row.ends_with("|?御中|256|2")) << row;
        else
            EXPECT_NE(std::find(before.begin(), before.end(), row), before.end())
                << "another master: " << row;
    }
    // nullopt leaves the mask and -1 leaves the link mode, so ?御中 and 2 remain from the first
    // call. The switch has no such value: false clears the input type to 0.
    EXPECT_EQ(m_repo.ApplyInputTextToMasters("見積書表紙", "宛先", std::nullopt, false, -1), 4);
    for (const std::string& row : rows(query)) {
        if (row.starts_with("見積書表紙_")) {
            EXPECT_TRUE(row.ends_with("|?御中|0|2")) << row;
        }
    }
    // 見積書 is only the beginning of the master's name. A match on the bare prefix, without the
    // underscore that ends the name, would change the four rows again.
    EXPECT_EQ(m_repo.ApplyInputTextToMasters("見積書", "宛先", std::nullopt, false, 0), 0);
}

// The masters of 見積書表紙 (every paper) with their row of the name, as "HyosiName|column|column...".
std::vector<std::string> masterRows(const std::string& formDb, const std::string& itemName)
{
    auto db = platform::db::Database::open(formDb);
    // Selecting d.* brings every column of the item into the comparison. The query does not filter
    // by master, so rows of the other masters can be compared too, and the second sort key keeps
    // several rows of one name in a fixed order.
    auto st =
        db->prepare("SELECT t.HyosiName, d.* FROM HyosiData d JOIN HyosiTable t ON t.TableID = d.TableID "
                    "WHERE d.Name = ?1 ORDER BY t.HyosiName, d.CtrlID");
    // Bound as a parameter, so an apostrophe in the name needs no quoting.
    st.bindAll({itemName});
    std::vector<std::string> out;
    while (st.step()) {
        std::string row;
        for (int c = 0; c < st.columnCount(); ++c)
            row += st.columnText(c) + "|";
        out.push_back(row);
    }
    return out;
}

// Of the edited item, the texts, colours, line, link, flag, order and input settings go to every
// paper. Position, font, letter spacing and detail line stay as each paper has them, since those
// depend on the paper's layout.
TEST_F(CoverLayoutRepositoryTest, AnItemIsWrittenIntoEveryPaperOfItsMasterInOneGo)
{
    const std::vector<std::string> before = masterRows(m_formDb, "宛先");
    CoverLayout open = m_repo.LoadStoredLayout(m_formDb, kMasterRow);
    HCtrlData item = *named(open, "宛先");
    // Kept before the edits, for the comparison of what must stay.
    const HCtrlData stored = item;
    item.m_Str = "御中";
    item.m_StrLength = 30;
    item.m_Color = 0xFF;
    item.m_Order = 9;
    item.m_Mask = "?様";
    item.m_InputType = 0x101;
    item.m_LineDouble = 1;
    item.m_LineStyle = 0x10107;
    item.m_LineWidth = 7;
    item.m_LinkItemNo = 11;
    item.m_LinkMode = 3;
    item.m_Flag = 2;
    item.m_ToolTipText = "宛先を入れます";
    item.m_StrCol = 0x123456;
    item.m_FillCol = 0xFF000000L;
    // What stays: the place, the font, the spacing and the detail line.
    item.m_Pos_x += 500;
    // Changed on purpose, like the members around it, so that writing any of them would show
    // against the stored item.
    item.m_PosMode = 1;
    item.m_Pos_Base = 2;
    item.m_font.height = -400;
    item.m_FontSpace = 30;
    item.m_EstLineY = 5;

    std::vector<std::string> written = m_repo.ApplyItemToMasters("見積書表紙", item);
    // The order in which the masters are written is left open; sorting makes the checks
    // independent of it.
    std::sort(written.begin(), written.end());
    ASSERT_EQ(written.size(), 4u);
    for (const std::string& name : written)
        EXPECT_TRUE(name.starts_with("見積書表紙_")) << name;
    EXPECT_NE(std::find(written.begin(), written.end(), kMasterRow), written.end()) << "the open master too";

    for (const std::string& name : written) {
        const CoverLayout layout = m_repo.LoadStoredLayout(m_formDb, name);
        const HCtrlData* row = named(layout, "宛先");
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->m_Str, "御中");
        EXPECT_EQ(row->m_StrLength, 30);
        EXPECT_EQ(row->m_Color, 0xFF);
        EXPECT_EQ(row->m_Order, 9);
        EXPECT_EQ(row->m_Mask, "?様");
        EXPECT_EQ(row->m_InputType, 0x101);
        EXPECT_EQ(row->m_LineDouble, 1);
        EXPECT_EQ(row->m_LineStyle, 0x10107);
        EXPECT_EQ(row->m_LineWidth, 7);
        EXPECT_EQ(row->m_LinkItemNo, 11);
        EXPECT_EQ(row->m_LinkMode, 3);
        EXPECT_EQ(row->m_Flag, 2);
        EXPECT_EQ(row->m_ToolTipText, "宛先を入れます");
        EXPECT_EQ(row->m_StrCol, 0x123456);
        EXPECT_EQ(row->m_FillCol, 0xFF000000L);
        // The stored item was read from this paper, so its place and font can be compared here
        // only. The other papers may have their own.
        if (name == kMasterRow) {
            EXPECT_EQ(row->m_Pos_x, stored.m_Pos_x);
            EXPECT_EQ(row->m_PosMode, stored.m_PosMode)
                << "a position mode without its numbers would move the item on every paper";
            EXPECT_EQ(row->m_Pos_Base, stored.m_Pos_Base);
            EXPECT_EQ(row->m_font, stored.m_font);
            EXPECT_EQ(row->m_FontSpace, stored.m_FontSpace);
            EXPECT_EQ(row->m_EstLineY, stored.m_EstLineY);
        }
    }
    const std::vector<std::string> after = masterRows(m_formDb, "宛先");
    ASSERT_EQ(after.size(), before.size());
    // Both lists come from the same query with a fixed order, so the same index is the same row
    // once the sizes agree.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!after[i].starts_with("見積書表紙_")) {
            EXPECT_EQ(after[i], before[i]) << "another master";
        }
}

// One paper refuses its update while the others would accept theirs. Nothing may remain in any of
// them, so the papers have to be written in one transaction and not one by one.
TEST_F(CoverLayoutRepositoryTest, AFailureInOneMasterLeavesEveryMasterUnchanged)
{
    const std::vector<std::string> before = masterRows(m_formDb, "宛先");
    const long last = tableIdOf(m_formDb, "見積書表紙_A4_縦");
    // The table id limits the refusal to a single paper. As the failing statement alone is undone
    // by ABORT, a paper written before it would keep its change without a rollback of the whole.
    platform::db::Database::open(m_formDb)->execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON HyosiData WHEN NEW.TableID = " + std::to_string(last) +
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    HCtrlData item = *named(m_repo.LoadStoredLayout(m_formDb, kMasterRow), "宛先");
    item.m_Str = "変更";
    EXPECT_THROW(m_repo.ApplyItemToMasters("見積書表紙", item), platform::db::DbException);
    EXPECT_EQ(masterRows(m_formDb, "宛先"), before);
}

// Names take part in the search for rows, so a quote in one must neither break the statement nor
// shorten the name. An empty item name or master name selects nothing at all.
TEST_F(CoverLayoutRepositoryTest, ANameWithAnApostropheFindsItsRowsAndAnUnnamedItemWritesNothing)
{
    HCtrlData item = input("O'Brien 様", 3, "元");
    addToMaster(item);
    addToMaster(item, "見積書表紙_A4_縦");
    addToMaster(input("O", 3, "別"), "見積書表紙_A4_横"); // what the name cut at its quote would find
    item.m_Str = "新";
    std::vector<std::string> written = m_repo.ApplyItemToMasters("見積書表紙", item);
    std::sort(written.begin(), written.end());
    // Two papers have the item and are listed; the A4 landscape paper, which has only O, is not. A
    // paper without the name is passed over and gets no new row.
    EXPECT_EQ(written, (std::vector<std::string>{"見積書表紙_A4_縦", kMasterRow}));
    EXPECT_EQ(named(m_repo.LoadStoredLayout(m_formDb, "見積書表紙_A4_縦"), "O'Brien 様")->m_Str, "新");
    EXPECT_EQ(named(m_repo.LoadStoredLayout(m_formDb, kMasterRow), "O'Brien 様")->m_Str, "新");
    EXPECT_EQ(named(m_repo.LoadStoredLayout(m_formDb, "見積書表紙_A4_横"), "O")->m_Str, "別");

    // The seed's texts have no names: an unnamed item would overwrite whichever came first.
    const std::vector<std::string> unnamed = masterRows(m_formDb, "");
    // Differs from the item written above only in its name, so the name alone decides that nothing
    // is written.
    HCtrlData nameless = item;
    nameless.m_Name.clear();
    EXPECT_TRUE(m_repo.ApplyItemToMasters("見積書表紙", nameless).empty());
    EXPECT_EQ(masterRows(m_formDb, ""), unnamed);
    EXPECT_TRUE(m_repo.ApplyItemToMasters("", item).empty());
}

// The snapshot is gathered from four places: the header record of the estimate, the totals of its
// lines, the company texts and the print settings. Each gets values of its own here, so a mix-up
// of sources shows.
TEST_F(CoverLayoutRepositoryTest, TheSnapshotReadsTheHeaderTheLinesTotalsAndTheCompany)
{
    {
        // The block closes the record set before the snapshot opens the same estimate.
        CEstDataSet header(m_host);
        header.SetDefaultDBName(m_est);
        header.Open();
        header.Edit();
        header.m_Code = "A-1";
        header.m_Name = "新築工事";
        header.m_Place = "東京都";
        header.m_Date = std::chrono::sys_days{std::chrono::year{2000} / 4 / 1};
        header.Update();
    }
    // Only the first and the last of the six texts that matter are filled, to check that positions
    // 0 and 5 keep their places.
    estdata::CorpTexts texts{"株式会社テスト", "", "", "", "", "03-1111"};
    // Stored under the company's name, which is the key that CorpName in the settings must match.
    estdata::SaveCorpTexts(m_host, "テスト社", texts);
    m_settings.CorpName = "テスト社";
    settings::PrtParamData block;
    block.PrtTax = 1;
    block.PrtDiscount = 1;
    block.Discount = "2000";
    // The last two arguments come back as coverType 1 and fillFlag, the print block as the tax and
    // discount fields.
    const cover::CoverFieldSnapshot s = cover::LoadFieldSnapshot(m_host, m_est, m_settings, block, 1, true);
    EXPECT_EQ(s.code, "A-1");
    EXPECT_EQ(s.name, "新築工事");
    EXPECT_EQ(s.place, "東京都");
    // The header's single date is split into three numbers for the cover.
    EXPECT_EQ((std::array{s.year, s.month, s.day}), (std::array{2000, 4, 1}));
    EXPECT_EQ(s.mkin.format(), "100000") << "the estimate's lines, not the copy a save writes";
    EXPECT_EQ(s.gkin.format(), "50000");
    EXPECT_EQ(s.company[0], "株式会社テスト");
    EXPECT_EQ(s.company[5], "03-1111");
    EXPECT_FALSE(s.companyMissing);
    EXPECT_TRUE(s.taxPrint && s.discountPrint && s.fillFlag);
    EXPECT_EQ(s.discountText, "2000");
    EXPECT_EQ(s.coverType, 1);

    // An unknown company name is no failure: the snapshot is still returned, with companyMissing
    // set and the texts empty, not those of the company loaded before.
    m_settings.CorpName = "無い社名";
    const cover::CoverFieldSnapshot missing =
        cover::LoadFieldSnapshot(m_host, m_est, m_settings, block, 0, false);
    EXPECT_TRUE(missing.companyMissing);
    EXPECT_EQ(missing.company[0], "");
}

} // namespace
