// CEstDataSet and CEstDataSet_s: the KoumokuSetName upgrade, read-only files, previews.
#include "data/EstDataSet.h"

#include "data/tests/EstFileTest.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

namespace {

// A file of the shape before KoumokuSetName existed, with its header row.
std::string makeOlderFile(const std::string& path)
{
    // The file must already hold the current EstData table, as dropping a missing column is an
    // error. The drop takes it from 46 columns to 45.
    auto db = platform::db::Database::open(path);
    db->execute("ALTER TABLE EstData DROP COLUMN KoumokuSetName");
    db->execute("INSERT INTO EstData (Code, Name, Set_Tax) VALUES ('A-1', '倉庫改修', 10)");
    return path;
}

std::size_t estDataColumns(const std::string& path)
{
    return platform::db::Database::open(path)->columns("EstData").size();
}

} // namespace

TEST_F(EstFileTest, OpeningAnOlderFileAddsKoumokuSetNameOnce)
{
    makeOlderFile(m_path);
    {
        // The inner scope ends the preview before the columns are counted and the full set opens
        // the file.
        CEstDataSet_s preview(m_host);
        preview.SetDefaultDBName(m_path);
        preview.Open();
        EXPECT_EQ(preview.m_Name, "倉庫改修");
    }
    EXPECT_EQ(estDataColumns(m_path), 45u); // the preview never changes the schema

    // The first pass adds the column; the second must find it and leave 46, since SQLite refuses
    // to add the same column twice.
    for (int pass = 0; pass < 2; ++pass) {
        CEstDataSet set(m_host);
        set.SetDefaultDBName(m_path);
        set.Open();
        EXPECT_EQ(set.m_Code, "A-1");
        EXPECT_EQ(set.m_KoumokuSetName, "");
        EXPECT_EQ(estDataColumns(m_path), 46u);
    }
    // The upgrade changes the file's schema but does not count as a user's edit.
    EXPECT_FALSE(m_host.m_flags.isModified(m_path));
}

TEST_F(EstFileTest, AReadOnlyOlderFileOpensWithoutTheUpgrade)
{
    makeOlderFile(m_path);
    CEstDataSet set(m_host);
    set.SetDefaultDBName(m_path);
    // Must come before Open, because the upgrade happens while opening. The absent column then
    // simply reads as empty text.
    set.SetReadOnly(true);
    set.Open();
    EXPECT_EQ(set.m_Name, "倉庫改修");
    EXPECT_EQ(set.m_KoumokuSetName, "");
    EXPECT_EQ(estDataColumns(m_path), 45u);
}

TEST_F(EstFileTest, HeaderUpdateRaisesTheModifiedFlagEvenWithoutChange)
{
    platform::db::Database::open(m_path)->execute("INSERT INTO EstData (Code) VALUES ('X')");
    // The preview goes first, since its check needs a flag that nothing has raised yet; the same
    // Edit and Update on the full set then raise it, though no field was changed.
    CEstDataSet_s preview(m_host);
    preview.SetDefaultDBName(m_path);
    preview.Open();
    preview.Edit();
    preview.Update();
    EXPECT_FALSE(m_host.m_flags.isModified(m_path));

    CEstDataSet set(m_host);
    set.SetDefaultDBName(m_path);
    set.Open();
    set.Edit();
    set.Update();
    EXPECT_TRUE(m_host.m_flags.isModified(m_path));
}
