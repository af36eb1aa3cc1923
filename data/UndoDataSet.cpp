// CUndoDataSet: the steps of the undo database and the copies of their tables.
#include "data/UndoDataSet.h"

#include "data/JetText.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
#include "platform/db/Transaction.h"

#include <algorithm>

using platform::db::Database;
using platform::db::DbException;
using platform::db::quotedName;

namespace estdata {

int UndoTableMask(int kind)
{
    return kind >= 15 && kind <= 19 ? kUndoCoverMask : kUndoLineMask;
}

const char* UndoKindName(int kind)
{
    static constexpr const char* kNames[] = {"行削除",
                                             "行挿入",
                                             "行貼り付け",
                                             "行切取り",
                                             "行消去",
                                             "行移動",
                                             "ドラッグ操作",
                                             "ドロップ操作",
                                             "不用行削除",
                                             "利益率掛率計算",
                                             "単価掛率計算",
                                             "丸め処理",
                                             "貼り付け(回数指定)",
                                             "利益率掛率シミュレート",
                                             "単価率掛率シミュレート",
                                             "表紙の削除",
                                             "表紙の貼り付け",
                                             "表紙の切取り",
                                             "表紙新規作成",
                                             "表紙名の変更",
                                             "工種の新規作成",
                                             "数量価掛率計算"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "";
}

bool IsUndoViewColumn(std::string_view table, std::string_view column)
{
    static constexpr std::string_view kTreeData[] = {"Kingaku1",  "Kingaku2",    "Flags",
                                                     "TopDispNo", "LeftDispPos", "CurPos_x",
                                                     "CurPos_y",  "CurPos_pos",  "EstHSBarPos"};
    static constexpr std::string_view kEstData[] = {"MKin", "GKin"};
    const auto in = [&](const auto& names) {
        return std::any_of(std::begin(names), std::end(names),
                           [&](std::string_view name) { return platform::db::equalsNoCase(name, column); });
    };
    if (platform::db::equalsNoCase(table, "TreeData"))
        return in(kTreeData);
    if (platform::db::equalsNoCase(table, "EstData"))
        return in(kEstData);
    return false;
}

std::string UndoIntegerKey(Database& db, const std::string& table)
{
    std::string key;
    int keys = 0;
    for (const platform::db::ColumnInfo& column : db.columns(table))
        if (column.primaryKey) {
            ++keys;
            if (platform::db::equalsNoCase(column.declaredType, "INTEGER"))
                key = column.name;
        }
    return keys == 1 ? key : std::string();
}

bool UndoImageKeeps(std::string_view table)
{
    return table != "KoSyuWinDt";
}

} // namespace estdata

namespace {

constexpr const char* kAlias = "qvx_undo";

std::string stepTable(const char* table, long step)
{
    return std::string(table) + "_" + std::to_string(step);
}

// The table of a step's edited image.
std::string imageTable(const char* table, long step)
{
    return stepTable(table, step) + "_e";
}

// Column names of a table in one schema of the connection, in declaration order.
std::vector<std::string> columnsOf(Database& db, const std::string& schema, const std::string& table)
{
    std::vector<std::string> names;
    auto statement = db.prepare("PRAGMA " + quotedName(schema) + ".table_info(" + quotedName(table) + ")");
    while (statement.step())
        names.push_back(statement.columnText(1));
    statement.reset();
    if (names.empty())
        throw DbException(platform::db::DbError::TableNotFound, "テーブル'" + table + "'が見つかりません。");
    return names;
}

// The columns of the file's table that its copy `attached` in the undo database also has, in the
// table's order: a column the file gained since the copy is not among them.
std::vector<std::string> sharedColumns(Database& file, const std::string& table, const std::string& attached)
{
    const std::vector<std::string> copied = columnsOf(file, kAlias, attached);
    std::vector<std::string> shared;
    for (const std::string& name : columnsOf(file, "main", table))
        if (std::any_of(copied.begin(), copied.end(),
                        [&](const std::string& c) { return platform::db::equalsNoCase(c, name); }))
            shared.push_back(name);
    return shared;
}

// The definition of a copy `target` (in the undo database) of the file's table: the table's own
// definition under the new name, so that SQLite copies its rows as they are stored (a transfer of
// whole records) instead of decoding every field. Empty when the definition cannot be taken over
// (not the plain form "CREATE TABLE <the table's name> (...)", or generated columns); the copy is then
// made field by field.
std::string copyDefinition(Database& db, const std::string& table, const std::string& target)
{
    const auto definition =
        db.queryValue("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1", {table});
    if (!definition || definition->type() != platform::db::Value::Type::Text)
        return {};
    const auto generated =
        db.queryValue("SELECT count(*) FROM pragma_table_xinfo(?1, 'main') WHERE hidden <> 0", {table});
    if (!generated || generated->toInt64() != 0)
        return {};
    const std::string& text = definition->asText();
    const auto open = text.find('(');
    if (open == std::string::npos)
        return {};
    std::string head = text.substr(0, open);
    while (!head.empty() &&
           (head.back() == ' ' || head.back() == '\t' || head.back() == '\n' || head.back() == '\r'))
        head.pop_back();
    constexpr std::string_view kCreate = "CREATE TABLE ";
    if (head.size() <= kCreate.size() || head.compare(0, kCreate.size(), kCreate) != 0)
        return {};
    const std::string name = head.substr(kCreate.size());
    const bool sameName = platform::db::equalsNoCase(name, table) ||
                          platform::db::equalsNoCase(name, quotedName(table)) ||
                          platform::db::equalsNoCase(name, "[" + table + "]") ||
                          platform::db::equalsNoCase(name, "`" + table + "`");
    if (!sameName)
        return {};
    return "CREATE TABLE " + quotedName(kAlias) + "." + quotedName(target) + " " + text.substr(open);
}

std::string columnList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + quotedName(name);
    return list;
}

// Attaches the undo database to the file's connection for one operation and detaches it again,
// so that the file's later transactions never hold a lock on the undo database.
class UndoAttachment
{
public:
    UndoAttachment(Database& file, const std::string& undoPath) : m_file(file)
    {
        m_file.attach(undoPath, kAlias);
        // A scratch file deleted at exit: a crash may lose it, so it need not wait for the disk, and
        // its rollback journal can stay in memory (a snapshot reusing the pages of the one it
        // replaces would otherwise write each of them to the journal first).
        m_file.execute(std::string("PRAGMA ") + kAlias + ".synchronous = OFF");
        m_file.execute(std::string("PRAGMA ") + kAlias + ".journal_mode = MEMORY");
    }
    ~UndoAttachment()
    {
        try {
            m_file.detach(kAlias);
        } catch (const DbException&) {
            // Detaching fails only while a statement is still running; the connection stays usable.
        }
    }
    UndoAttachment(const UndoAttachment&) = delete;
    UndoAttachment& operator=(const UndoAttachment&) = delete;

private:
    Database& m_file;
};

template <typename Body> void inTransaction(Database& db, Body body)
{
    platform::db::Transaction transaction(db);
    body();
    transaction.commit();
}

} // namespace

CUndoDataSet::CUndoDataSet(estdata::RecordsetHost& host) : BoundRecordset(host)
{
    BindLong("TableNameID", &m_TableNameID, true);
    BindText("FilePath", &m_FilePath);
    BindText("Edit", &m_Edit);
    BindLong("Order", &m_Order);
    BindLong("EditID", &m_EditID);
    BindText("UpperID", &m_UpperID);
    RememberDefaults();
    m_strSort = "[FilePath],[Order],[UpperID]";
}

void CUndoDataSet::requeryWith(const std::string& filter)
{
    SetFilter(filter);
    Requery();
}

long CUndoDataSet::AddStep(const std::string& path, const std::string& key, int kind)
{
    const std::string ofFile = "[FilePath]=" + estdata::JetQuote(path);
    long order = estdata::kUndoFirstStepOrder;
    if (kind == estdata::kUndoFileSnapshot) {
        const std::string filter = ofFile + " AND [Order]=" + std::to_string(estdata::kUndoSnapshotOrder);
        requeryWith(filter);
        if (GetRecordCount() > 0) {
            MoveFirst();
            DropStep(path, m_UpperID, static_cast<int>(m_EditID), m_TableNameID);
            requeryWith(filter);
        }
        order = estdata::kUndoSnapshotOrder;
    } else {
        // A statement of its own rather than a query of the set: a command's step costs no new
        // filter on the set (the undo question and the drop each leave one of their own).
        const auto newest = database()->queryValue(
            "SELECT max(\"Order\") FROM UndoTBL WHERE FilePath = ?1 AND \"Order\" >= ?2",
            {platform::db::Value(path), platform::db::Value(estdata::kUndoFirstStepOrder)});
        if (newest && !newest->isNull())
            order = static_cast<long>(newest->toInt64()) + 1;
    }
    database()->execute("INSERT INTO UndoTBL (FilePath, \"Order\", EditID, UpperID) VALUES (?1, ?2, ?3, ?4)",
                        {platform::db::Value(path), platform::db::Value(order), platform::db::Value(kind),
                         platform::db::Value(key)});
    m_TableNameID = static_cast<long>(database()->lastInsertRowId());
    m_Order = order;
    m_FilePath = path;
    m_UpperID = key;
    m_EditID = kind;
    m_Edit.clear();
    return m_TableNameID;
}

int CUndoDataSet::FindLastStep(const std::string& path, const std::string& key, long* kind, long* step)
{
    requeryWith("[FilePath]=" + estdata::JetQuote(path) +
                " AND [Order]>=" + std::to_string(estdata::kUndoFirstStepOrder));
    if (GetRecordCount() == 0)
        return 0;
    MoveLast();
    if (key != "_ALL" && key != m_UpperID)
        return 0;
    *kind = m_EditID;
    *step = m_TableNameID;
    return 1;
}

int CUndoDataSet::FindStepByOrder(const std::string& path, long order, long* kind, long* step)
{
    requeryWith("[FilePath]=" + estdata::JetQuote(path) + " AND [Order]=" + std::to_string(order));
    if (GetRecordCount() == 0)
        return 0;
    MoveFirst();
    *kind = m_EditID;
    *step = m_TableNameID;
    return 1;
}

namespace {

// Copies the file's table into the attached undo database as `target`: whole records into a table of
// the same definition where it can be taken over, else field by field.
void copyTable(Database& file, const char* table, const std::string& target)
{
    const std::string copy = quotedName(kAlias) + "." + quotedName(target);
    const std::string definition = copyDefinition(file, table, target);
    if (!definition.empty()) {
        file.execute(definition);
        file.execute("INSERT INTO " + copy + " SELECT * FROM main." + quotedName(table));
    } else {
        file.execute("CREATE TABLE " + copy + " AS SELECT " + columnList(columnsOf(file, "main", table)) +
                     " FROM main." + quotedName(table));
    }
}

} // namespace

int CUndoDataSet::SaveStep(Database& file, const std::string& path, const std::string& key, int kind)
{
    const long step = AddStep(path, key, kind);
    const int mask = estdata::UndoTableMask(kind);
    try {
        UndoAttachment attachment(file, GetDefaultDBName());
        inTransaction(file, [&] {
            for (int i = 0; i < estdata::kUndoTableCount; ++i)
                if (mask & (1 << i))
                    copyTable(file, estdata::kUndoTables[i], stepTable(estdata::kUndoTables[i], step));
        });
    } catch (const DbException&) {
        requeryWith("");
        if (FindFirst("[TableNameID]=" + std::to_string(step))) {
            Delete();
            Requery();
        }
        throw;
    }
    m_lastSavedStep = step;
    return 1;
}

int CUndoDataSet::SaveStepById(Database& file, const std::string& path, long key, int kind)
{
    return SaveStep(file, path, std::to_string(key), kind);
}

int CUndoDataSet::RestoreStep(Database& file, const std::string& path, const std::string& key, int kind,
                              long step)
{
    long foundKind = 0;
    long foundStep = 0;
    const int found = kind == estdata::kUndoFileSnapshot
                          ? FindStepByOrder(path, estdata::kUndoSnapshotOrder, &foundKind, &foundStep)
                          : FindLastStep(path, key, &foundKind, &foundStep);
    if (!found || foundKind != kind || foundStep != step)
        return 1;

    const int mask = estdata::UndoTableMask(kind);
    {
        UndoAttachment attachment(file, GetDefaultDBName());
        inTransaction(file, [&] {
            for (int i = 0; i < estdata::kUndoTableCount; ++i) {
                if (!(mask & (1 << i)))
                    continue;
                const std::string table = estdata::kUndoTables[i];
                const std::string copy = stepTable(estdata::kUndoTables[i], step);
                // The columns both have: a column the file gained since the step keeps its default.
                const std::string columns = columnList(sharedColumns(file, table, copy));
                file.execute("DELETE FROM main." + quotedName(table));
                file.execute("INSERT INTO main." + quotedName(table) + " (" + columns + ") SELECT " +
                             columns + " FROM " + quotedName(kAlias) + "." + quotedName(copy));
            }
        });
    }
    DropStep(path, key, kind, step);
    return 1;
}

int CUndoDataSet::RestoreStepById(Database& file, const std::string& path, long key, int kind, long step)
{
    return RestoreStep(file, path, std::to_string(key), kind, step);
}

int CUndoDataSet::DropStep(const std::string& path, const std::string& key, int kind, long step)
{
    const std::string ofFile = "[FilePath]=" + estdata::JetQuote(path);
    if (kind == estdata::kUndoFileSnapshot)
        requeryWith(ofFile + " AND [Order]=" + std::to_string(estdata::kUndoSnapshotOrder));
    else if (key == "_ALL")
        requeryWith(ofFile);
    else
        requeryWith(ofFile + " AND [UpperID]=" + estdata::JetQuote(key));
    if (GetRecordCount() == 0)
        return 0;
    MoveLast();
    if (m_EditID != kind || m_TableNameID != step)
        return 0;
    try {
        Database& undo = *database();
        const int mask = estdata::UndoTableMask(kind);
        inTransaction(undo, [&] {
            for (int i = 0; i < estdata::kUndoTableCount; ++i)
                if (mask & (1 << i)) {
                    undo.execute("DROP TABLE IF EXISTS " +
                                 quotedName(stepTable(estdata::kUndoTables[i], step)));
                    undo.execute("DROP TABLE IF EXISTS " +
                                 quotedName(imageTable(estdata::kUndoTables[i], step)));
                }
            Delete();
        });
        Requery();
        return 1;
    } catch (const DbException& e) {
        Requery();
        host().messageBox(e.description(), "", framework::MB_ICONWARNING);
        return 0;
    }
}

void CUndoDataSet::KeepEditedImage(Database& file, int kind, long step)
{
    const int mask = estdata::UndoTableMask(kind);
    UndoAttachment attachment(file, GetDefaultDBName());
    inTransaction(file, [&] {
        for (int i = 0; i < estdata::kUndoTableCount; ++i) {
            if (!(mask & (1 << i)) || !estdata::UndoImageKeeps(estdata::kUndoTables[i]))
                continue;
            // An image kept before (the edit reported again) is replaced.
            const std::string image = imageTable(estdata::kUndoTables[i], step);
            file.execute("DROP TABLE IF EXISTS " + quotedName(kAlias) + "." + quotedName(image));
            copyTable(file, estdata::kUndoTables[i], image);
        }
    });
}

bool CUndoDataSet::ChangedSinceImage(Database& file, int kind, long step)
{
    const int mask = estdata::UndoTableMask(kind);
    UndoAttachment attachment(file, GetDefaultDBName());
    for (int i = 0; i < estdata::kUndoTableCount; ++i) {
        const std::string table = estdata::kUndoTables[i];
        if (!(mask & (1 << i)) || !estdata::UndoImageKeeps(table))
            continue;
        const std::string image = imageTable(estdata::kUndoTables[i], step);
        if (!file.queryValue("SELECT 1 FROM " + quotedName(kAlias) +
                                 ".sqlite_master WHERE type = 'table' AND name = ?1",
                             {platform::db::Value(image)}))
            return false; // no image: nothing to tell
        // The columns both have, but those windows and saves write on their own.
        std::vector<std::string> shared = sharedColumns(file, table, image);
        shared.erase(
            std::remove_if(shared.begin(), shared.end(),
                           [&](const std::string& name) { return estdata::IsUndoViewColumn(table, name); }),
            shared.end());
        const std::string mainTable = "main." + quotedName(table);
        const std::string imageName = quotedName(kAlias) + "." + quotedName(image);
        const std::string key = estdata::UndoIntegerKey(file, table);
        const bool keyed = !key.empty() && std::find(shared.begin(), shared.end(), key) != shared.end();
        // Row a of the file differs from row b of the image (b.key NULL: not there).
        const auto differs = [&](const std::string& k) {
            std::string test = "b." + k + " IS NULL";
            for (const std::string& name : shared)
                test += " OR a." + quotedName(name) + " IS NOT b." + quotedName(name);
            return test;
        };
        std::string sql;
        if (keyed) {
            // Row by row on the key (a seek into the image for each row): the same count, and every
            // row found there with the same values.
            const std::string k = quotedName(key);
            sql = "SELECT (SELECT count(*) FROM " + mainTable + ") <> (SELECT count(*) FROM " + imageName +
                  ") OR EXISTS (SELECT 1 FROM " + mainTable + " a LEFT JOIN " + imageName + " b ON b." + k +
                  " = a." + k + " WHERE " + differs(k) + ")";
        } else {
            // As sets of rows, both ways.
            const std::string columns = columnList(shared);
            const std::string now = "SELECT " + columns + " FROM " + mainTable;
            const std::string then = "SELECT " + columns + " FROM " + imageName;
            sql = "SELECT (SELECT count(*) FROM " + mainTable + ") <> (SELECT count(*) FROM " + imageName +
                  ") OR EXISTS (" + now + " EXCEPT " + then + ") OR EXISTS (" + then + " EXCEPT " + now + ")";
        }
        const auto changed = file.queryValue(sql);
        if (changed && changed->toInt64() != 0)
            return true;
    }
    return false;
}
