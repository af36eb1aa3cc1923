// The cover masters of the form database and the names of layouts.
#include "cover/model/CoverMasters.h"

#include "cover/model/HyosiDataSet.h"
#include "cover/model/HyosiTablSet.h"
#include "data/BoundRecordset.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace cover {

namespace {

// Lowers only the letters A to Z and leaves every other byte as it is, so the result does not
// depend on the locale.
std::string foldCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

// One pass over the rows in the order the set delivers them. In mode 0 the first row of a master
// stands for all its papers: "Abc_A4" of type 1 followed by "ABC_B5" of type 0 gives the single
// entry "Abc" with type 1.
std::vector<LayoutEntry> ListLayouts(estdata::RecordsetHost& host, const std::string& formDb, int mode,
                                     bool developer)
{
    std::vector<LayoutEntry> entries;
    std::vector<std::string> seen;
    CHyosiTablSet rows(host);
    // Set before OpenFile, so that the set is opened with the filter. The other modes and the
    // developer read the rows of every type.
    if (mode == 0 && !developer)
        rows.m_strFilter = "[Type]=0 OR [Type]=1";
    rows.OpenFile(formDb);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        std::string name = rows.m_HyosiName;
        if (mode == 0) {
            const auto underscore = name.find('_');
            if (underscore == std::string::npos)
                continue;
            name.resize(underscore);
            std::string folded = foldCase(name);
            // The folded text serves only this comparison; the entry keeps the spelling of the row
            // it came from.
            if (std::find(seen.begin(), seen.end(), folded) != seen.end())
                continue;
            seen.push_back(std::move(folded));
        }
        entries.push_back({std::move(name), rows.m_Type});
    }
    return entries;
}

std::string TypeCaption(int type)
{
    switch (type) {
    case 0:
        return "見積書表紙";
    case 1:
        return "請求書表紙";
    case 2:
        return "見積･原価ﾌｫｰﾑ";
    default:
        return {};
    }
}

// No filter is set, so a layout of any type takes up the name.
bool LayoutExists(estdata::RecordsetHost& host, const std::string& path, const std::string& name)
{
    CHyosiTablSet rows(host);
    rows.OpenFile(path);
    return rows.FindName(name);
}

// The checks run from cheap to costly, and the file is opened only when the typed text has passed
// the first two. An Empty or Underscore result returns the name as typed, because the replacement
// comes after them.
NameCheck CheckNewCoverName(estdata::RecordsetHost& host, const std::string& path, std::string typed,
                            bool refuseUnderscore)
{
    if (typed.empty())
        return {NameProblem::Empty, typed};
    if (refuseUnderscore && typed.find('_') != std::string::npos)
        return {NameProblem::Underscore, typed};
    // Each round searches from the start again and ends once no "'" is left; the replacement
    // contains none, so the loop terminates. This must precede the lookup, which has to test the
    // name that will be stored: "A'B" is looked up as "A’B".
    for (std::size_t p; (p = typed.find('\'')) != std::string::npos;)
        typed.replace(p, 1, "’");
    if (LayoutExists(host, path, typed))
        return {NameProblem::Exists, typed};
    return {NameProblem::None, typed};
}

bool CreateMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& name)
{
    CHyosiTablSet rows(host);
    rows.OpenFile(formDb);
    if (rows.FindName(name))
        return false;
    // Only the HyosiTable row is added; no HyosiData rows are written, so the new master starts
    // without items.
    rows.AddNew();
    rows.m_HyosiName = name;
    rows.m_MstPath.clear();
    rows.m_Order = 0;
    rows.m_Type = 0;
    rows.m_PaperSize = 0;
    rows.m_Orientation = 0;
    rows.m_CopNameID = 0;
    rows.Update();
    return true;
}

bool DeleteMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& name)
{
    CHyosiTablSet rows(host);
    rows.OpenFile(formDb);
    if (!rows.FindName(name))
        return false;
    // The connection of the open record set, so that the SQL below and the row's own Delete fall
    // into the same transaction.
    platform::db::Database& db = *rows.database();
    platform::db::Transaction transaction(db);
    // The items go first, while the current row still supplies the TableID that ties them to the
    // layout.
    db.execute("DELETE FROM HyosiData WHERE TableID = ?1", {static_cast<std::int64_t>(rows.m_TableID)});
    rows.Delete();
    transaction.commit();
    // The items were deleted by SQL directly on the connection, so the host is told of the change
    // here. It comes after the commit: a deletion that throws marks nothing.
    host.markModified(formDb);
    return true;
}

bool RenameMaster(estdata::RecordsetHost& host, const std::string& formDb, const std::string& oldName,
                  const std::string& newName)
{
    if (newName == oldName || newName.empty())
        return false;
    CHyosiTablSet rows(host);
    rows.OpenFile(formDb);
    // The order of the two lookups matters: FindName moves the set to the row it finds, and the
    // Edit below changes the current row. The search for oldName must therefore be the last one.
    if (rows.FindName(newName) || !rows.FindName(oldName))
        return false;
    rows.Edit();
    // The items refer to their layout by TableID, not by name, so no HyosiData row has to follow
    // the rename.
    rows.m_HyosiName = newName;
    rows.Update();
    return true;
}

std::optional<long> CopyLayout(estdata::RecordsetHost& host, const std::string& srcPath,
                               const std::string& srcName, const std::string& dstPath,
                               const std::string& newName, CopyLayoutOptions options)
{
    CHyosiTablSet target(host);
    target.OpenFile(dstPath);
    if (target.FindName(newName))
        return std::nullopt;
    CHyosiDataSet targetCells(host);
    // This set is only appended to and never read, so it is filtered on -1 instead of the TableID
    // of a layout.
    targetCells.SetTableFilter(-1);
    targetCells.OpenFile(dstPath);
    // The source is only read: it may be another estimate, the copy buffer or the form database.
    // Opened after the destination, a copy within one file reads through the destination's connection.
    CHyosiTablSet source(host);
    source.SetReadOnly(true);
    source.OpenFile(srcPath);
    // Both refusals, name taken and source missing, return before the transaction and the first
    // AddNew, which is why nothing is written then.
    if (!source.FindName(srcName))
        return std::nullopt;
    CHyosiDataSet sourceCells(host);
    sourceCells.SetReadOnly(true);
    sourceCells.SetTableFilter(source.m_TableID);
    sourceCells.OpenFile(srcPath);

    platform::db::Transaction transaction(*target.database());
    target.AddNew();
    target.m_HyosiName = newName;
    if (options.keepMstPath) {
        // A master of the form database names no master: it is one, the part of its name before "_".
        const auto underscore = source.m_HyosiName.find('_');
        // A source row "Std_A4" with an empty MstPath gives "Std"; one whose MstPath is "Std"
        // passes that on, whatever its own name is. With neither a MstPath nor a "_" the copy's
        // MstPath stays empty.
        target.m_MstPath = !source.m_MstPath.empty() || underscore == std::string::npos
                               ? source.m_MstPath
                               : source.m_HyosiName.substr(0, underscore);
    } else {
        target.m_MstPath.clear();
    }
    target.m_Order = source.m_Order;
    target.m_Type = source.m_Type;
    target.m_PaperSize = source.m_PaperSize;
    target.m_Orientation = source.m_Orientation;
    target.m_CopNameID = source.m_CopNameID;
    target.m_ItemLine = source.m_ItemLine;
    // Clears the one bit and keeps the others: 0x81 becomes 0x01.
    target.m_FormFlag = options.clearFormFlag80 ? (source.m_FormFlag & ~0x80L) : source.m_FormFlag;
    target.m_Grid_X = source.m_Grid_X;
    target.m_Grid_Y = source.m_Grid_Y;
    target.m_PrtOffset_X = source.m_PrtOffset_X;
    target.m_PrtOffset_Y = source.m_PrtOffset_Y;
    target.Update();
    // The TableID is not assigned here, so the set is moved to the row just added and the number
    // read back from it. The items below need it.
    target.SetBookmark(target.LastModified());
    const long tableId = target.m_TableID;
    for (; !sourceCells.IsEOF(); sourceCells.MoveNext()) {
        targetCells.AddNew();
        targetCells.CopyRecord(sourceCells);
        // Set after CopyRecord, so that the item belongs to the new layout whatever the copied
        // record brought along.
        targetCells.m_TableID = tableId;
        targetCells.Update();
    }
    transaction.commit();
    return tableId;
}

bool CopyCoverCells(estdata::RecordsetHost& host, const std::string& srcPath, long srcTableId,
                    const std::string& dstPath, long dstTableId)
{
    CHyosiDataSet target(host);
    target.SetTableFilter(dstTableId);
    target.OpenFile(dstPath);
    // A cover that has items keeps them untouched, so a repeated call cannot double them. The
    // source is not even opened then.
    if (!target.IsEOF())
        return false;
    CHyosiDataSet source(host);
    source.SetReadOnly(true);
    source.SetTableFilter(srcTableId);
    source.OpenFile(srcPath);
    platform::db::Transaction transaction(*target.database());
    for (; !source.IsEOF(); source.MoveNext()) {
        target.AddNew();
        target.CopyRecord(source);
        target.m_TableID = dstTableId;
        target.Update();
    }
    transaction.commit();
    // Also reached when the source has no items: true means that the destination was empty, not
    // that something was copied.
    return true;
}

bool IsCoverSource(const CoverClipText& clip)
{
    std::error_code error;
    // With the error_code argument a path that cannot be examined yields false instead of an
    // exception.
    if (clip.path.empty() || clip.name.empty() || !std::filesystem::is_regular_file(clip.path, error))
        return false;
    try {
        const auto db = platform::db::Database::open(clip.path, platform::db::OpenMode::ReadOnly);
        if (!db->tableExists("HyosiTable") || !db->tableExists("HyosiData"))
            return false;
        // The name is bound as a parameter, so quotes in it cannot change the statement. NOCASE
        // ignores case for the letters A to Z only, like foldCase.
        return db
            ->queryValue("SELECT 1 FROM HyosiTable WHERE HyosiName = ?1 COLLATE NOCASE LIMIT 1", {clip.name})
            .has_value();
    } catch (const std::exception&) {
        // A file that is no database or cannot be read raises an exception on opening or querying;
        // to the caller that is simply no cover source.
        return false;
    }
}

} // namespace cover
