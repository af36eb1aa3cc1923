// Company-data settings in CorpName.mdb: add, save, delete, and the save dialog's decision.
#include "data/CorpDataSet.h"

#include "data/CorpSaveConfirm.h"
#include "data/tests/EstFileTest.h"
#include "platform/db/Database.h"

namespace {

bool tableExists(const std::filesystem::path& file, const std::string& table)
{
    return platform::db::Database::open(file)->tableExists(table);
}

} // namespace

TEST_F(EstFileTest, CompanySettingsAreAddedSavedAndDeletedByName)
{
    // An undoubled apostrophe would end an SQL string literal early, so this name also tests the
    // quoting in the lookups by name.
    const std::string name = "本社'大阪";
    CCorpDataSet set(m_host);
    EXPECT_EQ(set.NameExists(kStandardCorpName), 1); // the file is made from its seed when missing
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(set.NameExists(name), 0);
    EXPECT_EQ(set.AddSetting(name), 1);
    // A name already present gives 0 and adds no row, so the count below is 2: the standard
    // setting and this one.
    EXPECT_EQ(set.AddSetting(name), 0);
    auto corp = m_dir.file("CorpName.mdb");
    auto db = platform::db::Database::open(corp);
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM CorpTable")->toInt64(), 2);
    EXPECT_TRUE(tableExists(corp, "社名2"));
    // The join keeps a row only where field, text and font name all equal a CorpData row, so a row
    // copied wrongly would lower the count.
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM \"社名2\" JOIN CorpData USING (FieldID, Str, lfFaceName)")
                  ->toInt64(),
              9); // exactly the template's rows

    estdata::CorpTexts texts{"山田建設株式会社", "安心の施工", "大阪市北区1-1",
                             "山田建設",         "山田太郎",   "06-0000-0000",
                             "06-0000-0001",     "",           "メモ"};
    EXPECT_FALSE(estdata::SaveCorpTexts(m_host, name, texts)); // existing: edited in place
    // This text was empty in the first save. Filling it must reuse its row, which is why the table
    // still has nine rows after both saves.
    texts[7] = "2階";
    estdata::SaveCorpTexts(m_host, name, texts);
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM \"社名2\"")->toInt64(), 9);
    EXPECT_EQ(estdata::LoadCorpTexts(m_host, name), texts);
    EXPECT_TRUE(estdata::SaveCorpTexts(m_host, "支店", texts)); // new: made, then filled
    EXPECT_EQ(estdata::LoadCorpTexts(m_host, "支店"), texts);

    // A failed open must leave both the set and its inner table set closed.
    EXPECT_EQ(set.OpenByName("none"), 0);
    EXPECT_FALSE(set.IsOpen());
    EXPECT_FALSE(set.m_tableSet.IsOpen());
    ASSERT_EQ(set.OpenByName(name), 1);
    // FieldID counts from 0, so 3 finds the fourth text, texts[3].
    EXPECT_TRUE(set.FindFirst("[FieldID]=3"));
    EXPECT_EQ(set.m_Str, "山田建設");
    // The delete below drops the table this set has open, so the set is closed first.
    set.Close();

    // An unknown name removes nothing: the standard setting, this one and the branch remain.
    set.DeleteSetting("none");
    EXPECT_EQ(db->queryValue("SELECT count(*) FROM CorpTable")->toInt64(), 3);
    set.DeleteSetting(name);
    EXPECT_EQ(set.NameExists(name), 0);
    EXPECT_FALSE(tableExists(corp, "社名2"));
    EXPECT_EQ(estdata::LoadCorpTexts(m_host, name), std::nullopt);
    // Adding, saving and deleting settings all leave the modified flag of CorpName.mdb down.
    EXPECT_FALSE(m_host.m_flags.isModified(corp.string()));
}

TEST_F(EstFileTest, SaveDialogAsksNewOrOverwriteAndKeepsOpenOnEmptyName)
{
    m_host.m_answers = {framework::IDOK}; // the note that CorpName.mdb was made
    // The empty name is refused before any message appears, so the answer queued above is not
    // used.
    EXPECT_FALSE(estdata::ConfirmCorpSave(m_host, ""));
    EXPECT_TRUE(m_host.m_messages.empty());

    // The first answer goes to the note about the new file, the second to the question, which is
    // therefore message 1.
    m_host.m_answers = {framework::IDOK, framework::IDYES};
    EXPECT_TRUE(estdata::ConfirmCorpSave(m_host, kStandardCorpName));
    ASSERT_EQ(m_host.m_messages.size(), 2u);
    EXPECT_EQ(m_host.m_messages[1].text, "保存名[標準社名(削除不可)]で上書保存します。よろしいですか？");
    EXPECT_EQ(m_host.m_messages[1].caption, "上書保存確認");
    // The second button, No, is the default, so pressing Enter does not overwrite.
    EXPECT_EQ(m_host.m_messages[1].flags,
              framework::MB_YESNO | framework::MB_ICONQUESTION | framework::MB_DEFBUTTON2);

    // The file exists by now, so no note comes first and one answer is enough.
    m_host.m_answers = {framework::IDNO};
    EXPECT_FALSE(estdata::ConfirmCorpSave(m_host, "新しい社名"));
    EXPECT_EQ(m_host.m_messages.back().text, "保存名[新しい社名]で新規保存します。よろしいですか？");
    EXPECT_EQ(m_host.m_messages.back().caption, "新規保存確認");
}
