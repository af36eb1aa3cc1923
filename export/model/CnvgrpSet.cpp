// CCnvgrpSet: the CSV item groups.
#include "export/model/CnvgrpSet.h"

#include "export/model/CnvdataSet.h"
#include "platform/db/Database.h"

namespace estexport {

// Locates the item group database and keeps each group's options row and item rows in step.
// Loading joins both into a CsvItemGroup, while saving and deleting change both tables inside
// inTransaction(), so an exception undoes the whole operation. The record set's bound members are
// the working row, and Opened limits how long the set stays open around each use.
std::filesystem::path ItemGroupDatabasePath(const estdata::RecordsetHost& host)
{
    return host.dataFolder() / kItemGroupDatabaseName;
}

// Opens the set for one operation when it was closed, and closes it again afterwards.
class CCnvgrpSet::Opened
{
public:
    explicit Opened(CCnvgrpSet& set) : m_set(set), m_opened(!set.IsOpen())
    {
        if (m_opened)
            m_set.Open();
    }
    ~Opened()
    {
        if (m_opened)
            m_set.Close();
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

private:
    CCnvgrpSet& m_set;
    // False when the set was already open, so an operation called on an open set leaves it open,
    // though possibly on another row.
    bool m_opened;
};

namespace {

// One transaction around a group's two tables.
template <typename F> void inTransaction(const std::string& path, F&& work)
{
    auto db = estdata::BoundRecordset::openDatabase(path);
    db->BeginTrans();
    try {
        work();
        db->CommitTrans();
    } catch (...) {
        // Also reached when the commit itself throws. The exception is passed on after the
        // rollback, so the caller learns that nothing was saved.
        db->Rollback();
        throw;
    }
}

} // namespace

CCnvgrpSet::CCnvgrpSet(estdata::RecordsetHost& host, const std::filesystem::path& path) : BoundRecordset(host)
{
    BindText("GRPNAME", &m_GRPNAME);
    BindLong("ID", &m_ID, true);
    BindShort("NO", &m_NO);
    BindBool("ETC_SET", &m_ETC_SET);
    BindShort("PAGELINE", &m_PAGELINE);
    BindShort("PAGESPC", &m_PAGESPC);
    BindBool("SAIMOKU_CNV", &m_SAIMOKU_CNV);
    BindBool("UCHIWAKE_CNV", &m_UCHIWAKE_CNV);
    RememberDefaults();
    SetDefaultDBName(path.string());
}

int CCnvgrpSet::LoadGroup(long id, CsvItemGroup& group)
{
    CCnvdataSet items(host(), GetDefaultDBName());
    group.items = items.ReadItems(id);
    Opened open(*this);
    if (FindFirst("[ID]=" + std::to_string(id))) {
        group.options.ETC_SET = m_ETC_SET != 0;
        group.options.PAGELINE = m_PAGELINE;
        group.options.PAGESPC = m_PAGESPC;
        group.options.SAIMOKU_CNV = m_SAIMOKU_CNV != 0;
        group.options.UCHIWAKE_CNV = m_UCHIWAKE_CNV != 0;
    }
    return 1;
}

int CCnvgrpSet::LoadGroupByName(const std::string& name, CsvItemGroup& group)
{
    // Stays -1 when no row matches, and the group is then not touched.
    long id = -1;
    {
        Opened open(*this);
        // The name as a bound parameter of the criteria, whatever quotes it holds.
        auto row =
            database()->queryValue("SELECT ID FROM GRP WHERE GRPNAME = ?1 ORDER BY ID LIMIT 1", {name});
        if (row && !row->isNull())
            id = static_cast<long>(row->toInt64());
    }
    if (id < 0)
        return 0;
    return LoadGroup(id, group);
}

int CCnvgrpSet::SaveGroup(long id, const CsvItemGroup& group)
{
    inTransaction(GetDefaultDBName(), [&] {
        {
            // The inner block ends this use of the set before the items are written. Without a GRP
            // row the options are skipped, but the items are still replaced.
            Opened open(*this);
            if (FindFirst("[ID]=" + std::to_string(id))) {
                Edit();
                m_ETC_SET = group.options.ETC_SET ? 1 : 0;
                m_PAGELINE = static_cast<short>(group.options.PAGELINE);
                m_PAGESPC = static_cast<short>(group.options.PAGESPC);
                m_SAIMOKU_CNV = group.options.SAIMOKU_CNV ? 1 : 0;
                m_UCHIWAKE_CNV = group.options.UCHIWAKE_CNV ? 1 : 0;
                Update();
            }
        }
        CCnvdataSet items(host(), GetDefaultDBName());
        items.SaveItems(id, group.items);
    });
    return 1;
}

void CCnvgrpSet::DeleteGroup(long id)
{
    inTransaction(GetDefaultDBName(), [&] {
        CCnvdataSet items(host(), GetDefaultDBName());
        items.DeleteItems(id);
        openDatabase(GetDefaultDBName())->execute("DELETE FROM GRP WHERE ID = ?1", {id});
    });
    // The row was deleted by SQL behind the record set, so an open set must be queried again to
    // stop showing it.
    if (IsOpen())
        Requery();
}

long CCnvgrpSet::AddGroup(const std::string& name)
{
    Opened open(*this);
    AddNew();
    m_GRPNAME = name;
    m_NO = 0;
    Update();
    // Moves to the row just added so that m_ID holds the new row's ID. The return value is taken
    // before Opened closes the set.
    SetBookmark(LastModified());
    return m_ID;
}

} // namespace estexport
