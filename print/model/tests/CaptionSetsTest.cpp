// Koumoku.mdb: a missing file made from its seed, open with repair, and what the per-estimate settings load
// makes of a missing or damaged file during a session.
#include "data/EstSettingsFile.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "print/model/CaptionSetFile.h"
#include "print/model/tests/PrintFixture.h"

#include <fstream>

using namespace printtest;

namespace {

// Checks what becomes of the caption database when it is missing or overwritten with garbage, both
// at program start and during a session. The helpers work on real files: makeLive creates the
// database from its seed, addSet inserts a named set and damage replaces the content. The tests
// then go through CaptionSetFile or LoadEstSettings and compare return codes, the sets found and
// the messages collected by m_host.
class CaptionSetsTest : public PrintFixture
{
protected:
    std::filesystem::path live() const { return print::CaptionDatabasePath(m_host); }

    void makeLive() { estdata::CreateFromSeed(live(), print::kCaptionDatabaseSeed, true); }
    void addSet(const std::filesystem::path& file, const std::string& name)
    {
        // The name is bound as ?1 and not pasted into the statement, so a quote in it needs no
        // doubling.
        platform::db::Database::open(file)->execute(
            "INSERT INTO koumoku (NoStr, NameStr, TypeStr, SuStr, TanStr, TankaStr, KingakuStr, MemoStr,"
            " KoumokuName) VALUES ('番号','品名','仕様','数量','単位','単価','金額','摘要', ?1)",
            {name});
    }
    static void damage(const std::filesystem::path& file)
    {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next open.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "this is no database";
    }
};

TEST_F(CaptionSetsTest, AMissingFileIsMadeWithTheStandardSetAndALaterRunSaysSo)
{
    m_host.m_firstRun = true;
    EXPECT_TRUE(estdata::EnsureSharedDatabase(m_host, live(), print::kCaptionDatabaseSeed));
    EXPECT_TRUE(m_host.m_messages.empty());
    print::CaptionSetFile file(m_host);
    file.OpenFile();
    const auto standard = file.FirstSet();
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->name, CFormKoumoku::kStandardName);
    EXPECT_EQ(standard->captions, CFormKoumoku::StandardCaptions());
    file.Close();

    // Lost after the first run: made again, and the user is told the earlier sets are gone.
    std::filesystem::remove(live());
    m_host.m_firstRun = false;
    EXPECT_TRUE(estdata::EnsureSharedDatabase(m_host, live(), print::kCaptionDatabaseSeed));
    // Exactly one message: the creation in the first run added none.
    ASSERT_EQ(m_host.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_messages[0].text,
              "Koumoku.mdbが見つからなかったため、初期状態のKoumoku.mdbを作成しました。\n"
              "以前の設定は引き継がれていません。");
    file.OpenFile();
    ASSERT_TRUE(file.FirstSet());
    EXPECT_EQ(file.FirstSet()->name, CFormKoumoku::kStandardName);
    file.Close();
}

TEST_F(CaptionSetsTest, ADamagedFileIsRepairedFromTheBackupFirstThenFromTheInstalledCopy)
{
    makeLive();
    addSet(live(), "自社'項目");
    // The backup has to be taken after addSet and before damage; otherwise the repair could not
    // bring the added set back.
    ASSERT_TRUE(print::BackupCaptionDatabase(m_host));
    damage(live());

    print::CaptionSetFile file(m_host);
    EXPECT_THROW(file.OpenFile(), platform::db::DbException);
    EXPECT_EQ(file.RestoreFile(), 0) << "the backup of the last editing run";
    file.OpenFile();
    EXPECT_TRUE(file.FindSet("自社'項目")) << "a name with a quote finds itself";
    EXPECT_TRUE(file.FindSet("自社'項目")->captions[0] == "番号");
    EXPECT_FALSE(file.FindSet("自社")) << "and nothing else";
    file.Close();

    damage(live());
    // With the backup spoilt as well, RestoreFile has to fall back to the installed copy and says
    // so with 1 instead of 0.
    damage(print::CaptionBackupPath(m_host));
    EXPECT_THROW(file.OpenFile(), platform::db::DbException);
    EXPECT_EQ(file.RestoreFile(), 1) << "the installed copy: the user's sets are gone";
    file.OpenFile();
    EXPECT_FALSE(file.FindSet("自社'項目"));
    EXPECT_TRUE(file.FindSet(CFormKoumoku::kStandardName));
    file.Close();

    std::filesystem::remove(live());
    EXPECT_EQ(file.RestoreFile(), -1) << "a missing file is not made again during a session";
    EXPECT_FALSE(std::filesystem::exists(live()));
}

TEST_F(CaptionSetsTest, AMissingOrBrokenFileEndsOnlyTheLoadThatNeededIt)
{
    auto built = build("W 基礎\n  L x q=1 p=1\n");
    // The doubled quote is SQL's form of a single one, so the stored name equals the one addSet
    // binds.
    platform::db::Database::open(built.path)->execute("UPDATE EstData SET KoumokuSetName = '自社''項目'");
    settings::EstSetData s = TestSettings().Est;
    {
        // This scope destroys its CaptionSetFile before the live file is removed; the second load
        // starts with a new object.
        makeLive();
        addSet(live(), "自社'項目");
        print::CaptionSetFile captions(m_host);
        EXPECT_EQ(estdata::LoadEstSettings(m_host, built.path, &s, captions, nullptr), 1);
        // Index 1 is the second caption, the 品名 that addSet stored in NameStr.
        EXPECT_EQ(s.Caption[1], "品名");
    }
    std::filesystem::remove(live());
    print::CaptionSetFile captions(m_host);
    // Result 0 stands against 1 for the load above; the failure shows as a message, not as a fatal
    // error.
    EXPECT_EQ(estdata::LoadEstSettings(m_host, built.path, &s, captions, nullptr), 0);
    EXPECT_TRUE(m_host.m_fatal.empty()) << "the program goes on";
    ASSERT_FALSE(m_host.m_messages.empty());
    EXPECT_EQ(m_host.m_messages.back().text, estdata::kCaptionFileUnusableText);
}

} // namespace
