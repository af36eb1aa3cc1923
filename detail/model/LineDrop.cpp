/*
 * Judges and carries out the drop of dragged lines or branches on the shown list. Describe gathers
 * facts about the dragged block into a DropInput; the decision made from such facts comes back to
 * Run together with the block and the target line. Run either moves lines within the list through
 * LineOperations or pastes the block as an undoable edit, reading from a temporary copy of the
 * file if the decision asks for it. The database is queried anew on each call, because a block
 * holds only ids and a path while positions can change in between.
 */
#include "detail/model/LineDrop.h"

#include "data/CalcException.h"
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "detail/model/LineOperations.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"

#include <algorithm>
#include <charconv>
#include <unistd.h>

namespace detail {

namespace db = platform::db;

std::string DragSourceEntry::Serialize() const
{
    // Must stay in step with Parse: the magic text with its trailing space, the button, one space
    // and the process id. Button 1 of process 4242 ends in "1 4242".
    return "QVXDRAG " + std::to_string(button) + " " + std::to_string(processId);
}

// Accepts only the exact form Serialize writes. A second space, a sign before the button, trailing
// characters or an overflowing number all give nullopt, as do a button other than 1 or 2 and a
// process id of 0 or less.
std::optional<DragSourceEntry> DragSourceEntry::Parse(std::string_view text)
{
    constexpr std::string_view magic = "QVXDRAG ";
    if (!text.starts_with(magic))
        return std::nullopt;
    text.remove_prefix(magic.size());
    const auto space = text.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    DragSourceEntry e;
    const std::string_view button = text.substr(0, space);
    const std::string_view pid = text.substr(space + 1);
    const auto a = std::from_chars(button.data(), button.data() + button.size(), e.button);
    const auto b = std::from_chars(pid.data(), pid.data() + pid.size(), e.processId);
    if (a.ec != std::errc() || a.ptr != button.data() + button.size() || b.ec != std::errc() ||
        b.ptr != pid.data() + pid.size() || (e.button != 1 && e.button != 2) || e.processId <= 0)
        return std::nullopt;
    return e;
}

namespace {

// The rows a block names: for a line range the lines between its two lines (read in the file the
// block names), for a node list its top-level entries.
std::vector<long> DraggedLines(db::Database& source, const std::string& table,
                               const estdata::CopyReference& block)
{
    std::vector<long> ids;
    const auto& entries = block.Entries();
    if (block.IsNodeList()) {
        // Entries with a parent other than -1 lie below another entry of the list and come along
        // with it, so they don't count as dragged themselves.
        for (const auto& e : entries)
            if (e.m_parent == -1)
                ids.push_back(e.m_listId);
        return ids;
    }
    const std::string t = db::quotedName(table);
    const auto order = [&](long id) -> std::optional<long> {
        const auto v = source.queryValue("SELECT Order1 FROM " + t + " WHERE ListID = ?1",
                                         {db::Value(static_cast<std::int64_t>(id))});
        if (!v || v->isNull())
            return std::nullopt;
        return static_cast<long>(v->toInt64());
    };
    const auto first = order(entries[0].m_listId);
    const auto last = order(entries[1].m_listId);
    // An end line that is no longer in the file leaves the range undefined, and the empty result
    // makes Describe stop early.
    if (!first || !last)
        return ids;
    // The two ends may come in either order, hence min and max: positions 7 and 4 select 4 to 7,
    // both included. The parent condition keeps out lines of other lists, whose Order1 values can
    // overlap.
    auto statement = source.prepare("SELECT ListID FROM " + t +
                                    " WHERE UpperID = ?1 AND Order1 BETWEEN ?2 AND ?3 ORDER BY Order1");
    statement.bind(0, db::Value(static_cast<std::int64_t>(entries[0].m_parent)));
    statement.bind(1, db::Value(static_cast<std::int64_t>(std::min(*first, *last))));
    statement.bind(2, db::Value(static_cast<std::int64_t>(std::max(*first, *last))));
    while (statement.step())
        ids.push_back(static_cast<long>(statement.column(0).toInt64()));
    return ids;
}

} // namespace

std::filesystem::path LineDrop::SnapshotPath() const
{
    // The process id keeps two running instances that share a work folder from overwriting each
    // other's copy.
    return m_workFolder / ("EstDrpDt" + std::to_string(::getpid()) + ".$$$");
}

// Fills in what it can find out and leaves the rest of *in as the caller set it. The flags on file
// and list are set before the first query, so they hold even when the database is missing or can't
// be read.
void LineDrop::Describe(const estdata::CopyReference& block, int listLevel, DropInput* in)
{
    in->branchBlock = block.IsNodeList();
    in->listLevel = listLevel;
    const std::string& source = block.SourcePath();
    std::error_code ec;
    // The plain comparison settles the usual case; equivalent also catches two spellings of one
    // path. With the error code a missing file counts as a different file instead of throwing.
    in->sameFile = source == m_doc.GetPath() || std::filesystem::equivalent(source, m_doc.GetPath(), ec);
    in->sameList = in->sameFile && block.IsRange() && block.Entries()[0].m_parent == m_doc.GetListID();
    CEstItemSet* set = m_doc.GetFileItemSet();
    if (!set || !set->database())
        return;
    const std::string table = set->m_strTableName;
    try {
        // Owns the other file's connection until the queries are done, since from is only a
        // reference. The file is opened read-only: a drop takes lines from it and never changes it
        // here.
        std::shared_ptr<db::Database> other;
        if (!in->sameFile)
            other = db::Database::open(source, db::OpenMode::ReadOnly);
        db::Database& from = in->sameFile ? *set->database() : *other;
        const std::vector<long> dragged = DraggedLines(from, table, block);
        if (dragged.empty())
            return;
        const std::string t = db::quotedName(table);
        if (in->sameFile) {
            // A dragged line that is the shown list's work type or one above it would drop a branch into
            // itself.
            long id = m_doc.GetListID();
            // Climbs from the shown list through UpperID. If list 30 lies in 20 and 20 in 10,
            // dragging 20 is found at the second step. The limit of 64 ends the climb even if
            // damaged data links the parents in a circle.
            for (int guard = 0; guard < 64 && id > 0; ++guard) {
                if (std::find(dragged.begin(), dragged.end(), id) != dragged.end()) {
                    in->parentOfTarget = true;
                    break;
                }
                auto statement =
                    set->database()->prepare("SELECT UpperID, Code FROM " + t + " WHERE ListID = ?1");
                statement.bind(0, db::Value(static_cast<std::int64_t>(id)));
                if (!statement.step() || statement.column(1).toText() == "_Top")
                    break;
                id = static_cast<long>(statement.column(0).toInt64());
            }
        }
        // The deepest chain of work types from a dragged line down (1 for a work type with plain lines).
        std::string ids;
        // The ids are integers turned into digits, which is why they can be joined into the SQL
        // text, for example as "12,15".
        for (const long id : dragged)
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        // Starts with the dragged lines that are work types at depth 1 and goes down one level per
        // round, so a work type holding another one gives 2. No row goes deeper than 16, which
        // also ends a circular chain. If only plain lines are dragged, MAX over no rows is null
        // and the depth becomes 0.
        const auto depth = from.queryValue(
            "WITH RECURSIVE chain(id, depth) AS (SELECT ListID, 1 FROM " + t + " WHERE ListID IN (" + ids +
            ") AND LowerCode = 'Yes' UNION ALL SELECT e.ListID, chain.depth + 1 FROM " + t +
            " e JOIN chain ON e.UpperID = chain.id WHERE e.LowerCode = 'Yes' AND "
            "chain.depth < 16) SELECT MAX(depth) FROM chain");
        in->draggedWorkTypeDepth = depth && !depth->isNull() ? static_cast<int>(depth->toInt64()) : 0;
    } catch (const std::exception&) {
        // Unreadable source: the paste itself reports it.
    }
}

bool LineDrop::locateLines(const estdata::CopyReference& block, long* first, long* last)
{
    CEstItemSet* set = m_doc.GetFileItemSet();
    if (!block.IsRange() || !set || !set->database())
        return false;
    // Both lines must still belong to the shown list; if one was deleted or moved elsewhere, the
    // result is false and *first and *last stay untouched. Positions 9 and 6 come back as first 6
    // and last 9.
    const std::string t = db::quotedName(set->m_strTableName);
    long orders[2];
    for (int i = 0; i < 2; ++i) {
        const auto v =
            set->database()->queryValue("SELECT Order1 FROM " + t + " WHERE UpperID = ?1 AND ListID = ?2",
                                        {db::Value(static_cast<std::int64_t>(m_doc.GetListID())),
                                         db::Value(static_cast<std::int64_t>(block.Entries()[i].m_listId))});
        if (!v || v->isNull())
            return false;
        orders[i] = static_cast<long>(v->toInt64());
    }
    *first = std::min(orders[0], orders[1]);
    *last = std::max(orders[0], orders[1]);
    return true;
}

LineDrop::Result LineDrop::Run(const DropDecision& d, const estdata::CopyReference& block, long target)
{
    // Returned unchanged when nothing is to be done: for an action other than move or paste, and
    // for a move whose lines can't be found.
    Result none;
    if (d.action == DropAction::MoveInList) {
        long first = 0;
        long last = 0;
        if (!locateLines(block, &first, &last))
            return none;
        return LineOperations(m_doc).Move(first, last, target);
    }
    if (d.action != DropAction::Paste)
        return none;

    // Deletes the temporary copy on every way out of Run, including an exception. With no copy
    // made the path is empty and nothing is deleted. The "-journal" file is the one SQLite keeps
    // beside a database during a write. The error code keeps the destructor from throwing.
    struct RemoveAfter
    {
        std::filesystem::path path;
        ~RemoveAfter()
        {
            std::error_code ec;
            if (!path.empty()) {
                std::filesystem::remove(path, ec);
                std::filesystem::remove(path.string() + "-journal", ec);
            }
        }
    } snapshot;
    // Used as it stands when the block's own file can be read directly; the branch below replaces
    // it with a block naming the copy.
    std::vector<std::uint8_t> bytes = block.Serialize();
    CEstItemSet& set = *m_doc.GetFileItemSet();
    if (d.snapshotToOwnFile) {
        // The engine reads the dragged lines from a frozen copy while it writes the file; the copy
        // buffer is left to the reference a cut may have put on the clipboard.
        snapshot.path = SnapshotPath();
        // All of this happens before the edit starts, so a database error here returns with the
        // list unchanged and the error number in the result.
        try {
            std::error_code ec;
            std::filesystem::create_directories(m_workFolder, ec);
            // Clears a file left under the same name, for instance by an earlier drop of this
            // process.
            std::filesystem::remove(snapshot.path, ec);
            set.database()->copyTo(snapshot.path);
            auto copy = db::Database::open(snapshot.path);
            copy->execute("CREATE TABLE IF NOT EXISTS " + std::string(estdata::CopyBuffer::kSourceTable) +
                          " (SourcePath TEXT NOT NULL, CopyKey TEXT NOT NULL)");
            // Records in the copy which file and list it was taken from, in the table whose name
            // CopyBuffer defines.
            copy->execute("INSERT INTO " + std::string(estdata::CopyBuffer::kSourceTable) +
                              " (SourcePath, CopyKey) VALUES (?1, ?2)",
                          {db::Value(m_doc.GetPath()), db::Value(std::to_string(m_doc.GetListID()))});
        } catch (const db::DbException& e) {
            none.outcome = Result::Outcome::DatabaseError;
            none.code = e.number();
            return none;
        }
        const auto& e = block.Entries();
        // Only the path changes: the copy holds the same rows, so the ids of the original block
        // remain valid in it. The two kinds of block need their own builders, as a range has two
        // end lines and one parent while a node list passes on all its entries.
        bytes = block.IsRange() ? estdata::CopyReference::ForRange(snapshot.path.string(), e[0].m_listId,
                                                                   e[1].m_listId, e[0].m_parent)
                                      .Serialize()
                                : estdata::CopyReference::ForNodes(snapshot.path.string(), e).Serialize();
    }
    estdata::EditRunner runner(m_doc.GetEngine(), set);
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(m_doc.GetListID()), kUndoDrop};
    edit.quiet = true;
    edit.requeryNode = m_doc.GetListID();
    const Result result = runner.run(edit, [&](AmountDelta*) {
        // Same rule as for a paste: the added lines are part of the edit, and target 0 has no line
        // before it.
        if (target > 0)
            m_doc.AppendEmptyLines(target - 1);
        // 0: the engine refused the block and said why; nothing may count as dropped.
        if (m_doc.GetEngine().PasteCopiedRows(&set, m_doc.GetListID(), bytes, target, d.flags) == 0)
            throw CCalcException(CCalcException::HierarchyTooDeep);
    });
    // A failure to read the lines again doesn't turn a finished drop into a failed one; result
    // keeps what the runner reported.
    try {
        m_doc.RequeryNodeLines(); // the runner read the file's set again
    } catch (const db::DbException&) {
    }
    return result;
}

} // namespace detail
