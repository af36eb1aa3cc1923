// The saved window state.
#include "files/model/SessionState.h"

#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/text/Utf8.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace files {

namespace fs = std::filesystem;
using platform::db::Value;

namespace {

// The tables of the state file (res/RestData.sql).
constexpr const char* kStateSeed = "RestData.sql";

// A path longer than 255 characters continues in Paths.
constexpr std::size_t kPathCharacters = 255;

// Cuts at the byte offset that headSize gives for the first 255 characters, so the two parts
// joined give the path back unchanged, as rowOf does. A path of 300 ASCII characters becomes 255
// and 45; one that fits leaves the second part empty.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const std::size_t cut = platform::utf8::headSize(path, kPathCharacters);
    return {path.substr(0, cut), path.substr(cut)};
}

// RestoreSessionState calls this before it asks restFlag. That is harmless: restFlag looks at the
// lowest ID, so a later row does not hide the saved answer, and in an empty table the 0 written
// here means nothing to restore.
void appendLogRow(platform::db::Database& db)
{
    try {
        db.execute("INSERT INTO DATA_PLM (SaveDate, UserName, RestFlag) VALUES (?1, ?2, 0)",
                   {Value(QDateTime::currentDateTime().toString(Qt::ISODate).toStdString()),
                    Value(SystemUserName())});
    } catch (const platform::db::DbException&) {
        // The log row is a note only.
    }
}

// Nothing when the table has no row. Callers compare the result with true, so a missing row counts
// the same as a 0.
std::optional<bool> restFlag(platform::db::Database& db)
{
    const auto v = db.queryValue("SELECT RestFlag FROM DATA_PLM ORDER BY ID LIMIT 1");
    if (!v)
        return std::nullopt;
    return v->toInt64() == 1;
}

// Reads by position, so the indexes must match the order of kColumns. ID, the last column, is left
// to firstRow.
SessionRow rowOf(platform::db::Statement& st)
{
    SessionRow r;
    r.wndType = static_cast<int>(st.columnInt64(0));
    r.path = st.columnText(1) + st.columnText(2);
    r.upperId = static_cast<long>(st.columnInt64(3));
    r.order = static_cast<long>(st.columnInt64(4));
    r.flag = static_cast<int>(st.columnInt64(5));
    r.keyName = st.columnText(6);
    return r;
}

// Shared by firstRow and ReadSessionRows. A new column goes after ID, or the indexes in rowOf and
// firstRow must move with it. Order is an SQL keyword, hence the brackets.
constexpr const char* kColumns = "WndType, Path, Paths, UpperID, [Order], Flag, KeyName, ID";

// The first unhandled row of a kind (by its place in the table), or nothing.
std::optional<std::pair<long, SessionRow>> firstRow(platform::db::Database& db, int wndType, bool treePass)
{
    // A tree row's Flag holds its read-only bit (0 or 1) until it is handled, so the tree pass
    // cannot ask for 0 and leaves out only 256. The flag mark sets must fail this test, or the
    // loop in RestoreSessionState would fetch the same row for ever.
    auto st =
        db.prepare(std::string("SELECT ") + kColumns + " FROM WINDOWDATA WHERE WndType = ?1 AND " +
                   (treePass ? "IFNULL(Flag, 0) <> 256" : "IFNULL(Flag, 0) = 0") + " ORDER BY ID LIMIT 1");
    st.bind(0, Value(wndType));
    if (!st.step())
        return std::nullopt;
    return std::make_pair(static_cast<long>(st.columnInt64(7)), rowOf(st));
}

void mark(platform::db::Database& db, long id, int flag)
{
    db.execute("UPDATE WINDOWDATA SET Flag = ?1 WHERE ID = ?2", {Value(flag), Value(id)});
}

} // namespace

// Keeps two orders at once: the rows stand in tab order, which their IDs follow and firstRow
// reopens by, while Order holds the place in windows. With A, B, C at tab places 2, 0, 1, Order is
// 0, 1, 2 and the rows are B, C, A; a restore opens B, C, A, then activates C, B, A, so A ends in
// front.
std::vector<SessionRow> SessionRows(const std::vector<SessionWindow>& windows, const SessionLedger& ledger)
{
    std::vector<std::pair<int, SessionRow>> opened; // each row with its window's place in the tabs
    long counter = 0;
    for (const SessionWindow& w : windows) {
        SessionRow r;
        // Counted before the switch, so a skipped window leaves a gap in Order. Only the relative
        // order matters to ReadSessionRows.
        r.order = counter++;
        r.path = w.path;
        switch (w.frame) {
        case SessionWindow::Frame::Tree:
            r.wndType = kSessionTree;
            r.flag = w.readOnly ? 1 : 0;
            break;
        case SessionWindow::Frame::Detail:
            // A detail inside the ledger frame is not a window row of its own; the ledger's row is
            // added after the loop from the ledger argument.
            if (w.inLedger)
                continue;
            r.wndType = kSessionDetail;
            r.upperId = w.workTypeId;
            break;
        case SessionWindow::Frame::LedgerFrame:
            r.wndType = kSessionLedgerFrame;
            r.path.clear();
            break;
        case SessionWindow::Frame::Cover:
            if (w.coverMode != 0)
                continue;
            r.wndType = kSessionCover;
            r.upperId = w.coverMode;
            r.keyName = w.coverName;
            break;
        case SessionWindow::Frame::Other:
            continue;
        }
        opened.emplace_back(w.opened, std::move(r));
    }
    // Stable, so windows with the same tab place keep their order in windows.
    std::stable_sort(opened.begin(), opened.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SessionRow> rows;
    for (auto& [place, row] : opened)
        rows.push_back(std::move(row));
    // At most one ledger row is written: the detail if one is open, else the master. It takes the
    // highest Order, so it is activated first and ends up behind the others.
    if (ledger.visible && !ledger.masterPath.empty()) {
        if (ledger.detailWorkTypeId != 0) {
            SessionRow r;
            r.wndType = kSessionLedgerDetail;
            r.path = ledger.masterPath;
            r.order = counter++;
            r.upperId = ledger.detailWorkTypeId;
            rows.push_back(std::move(r));
        } else {
            SessionRow r;
            r.wndType = kSessionLedgerMaster;
            r.path = ledger.masterPath;
            r.order = counter;
            r.flag = ledger.masterReadOnly ? 1 : 0;
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

fs::path SessionFilePath(const fs::path& workFolder)
{
    return workFolder / "RestData.mdb";
}

// The name is copied out at once, because getpwuid returns storage that a later call may
// overwrite. Without a passwd entry USER is used, and without that the name is empty.
std::string SystemUserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

// The flag and the window rows are written in one transaction, so a RestFlag of 1 does not appear
// without its rows. With save false only the row with 0 is written, which makes
// RestoreSessionState stop early.
bool WriteSessionState(const fs::path& file, bool save, const std::vector<SessionRow>& rows,
                       const std::string& userName)
{
    try {
        estdata::CreateFromSeed(file, kStateSeed, true);
        auto db = platform::db::Database::open(file);
        platform::db::Transaction transaction(*db);
        db->execute("INSERT INTO DATA_PLM (SaveDate, UserName, RestFlag) VALUES (?1, ?2, ?3)",
                    {Value(QDateTime::currentDateTime().toString(Qt::ISODate).toStdString()), Value(userName),
                     Value(save ? 1 : 0)});
        if (save) {
            for (const SessionRow& r : rows) {
                const auto [path, rest] = splitPath(r.path);
                db->execute("INSERT INTO WINDOWDATA (WndType, Path, Paths, UpperID, [Order], Flag, KeyName)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                            {Value(r.wndType), Value(path), rest.empty() ? Value() : Value(rest),
                             Value(r.upperId), Value(r.order), Value(r.flag), Value(r.keyName)});
            }
        }
        transaction.commit();
    } catch (const platform::db::DbException&) {
        return false;
    }
    return true;
}

// Highest Order first, which is the window furthest back. Unlike WriteSessionState, this lets
// DbException through to the caller.
std::vector<SessionRow> ReadSessionRows(const fs::path& file)
{
    std::vector<SessionRow> rows;
    auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
    auto st = db->prepare(std::string("SELECT ") + kColumns + " FROM WINDOWDATA ORDER BY [Order] DESC, ID");
    while (st.step())
        rows.push_back(rowOf(st));
    return rows;
}

std::optional<bool> ReadRestFlag(const fs::path& file)
{
    auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
    return restFlag(*db);
}

// startPrevState 0 restores without asking, 2 asks through askRestore, and other values do not
// restore. Returns the number of rows handled, including those whose window could not be opened.
// Every callback of opener may be left unset; without askRestore the answer is no.
int RestoreSessionState(const fs::path& file, int startPrevState, const SessionOpener& opener)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return 0;
    std::shared_ptr<platform::db::Database> db;
    try {
        db = platform::db::Database::open(file);
        appendLogRow(*db);
        if (db->queryValue("SELECT count(*) FROM WINDOWDATA")->toInt64() == 0 || restFlag(*db) != true)
            return 0;
    } catch (const platform::db::DbException&) {
        return 0;
    }
    const auto pump = [&] {
        if (opener.pump)
            opener.pump();
    };
    const auto restoring = [&](bool on) {
        if (opener.setRestoring)
            opener.setRestoring(on);
    };
    restoring(true);
    bool goOn = startPrevState == 0;
    if (startPrevState == 2) {
        goOn = opener.askRestore && opener.askRestore();
        pump();
    }
    if (!goOn) {
        restoring(false);
        return 0;
    }
    int handled = 0;
    try {
        // The question and pump have run other code since the first check, so the flag is read
        // again.
        if (restFlag(*db) == true) {
            bool ledger = false;
            const auto each = [&](int wndType, bool treePass,
                                  const std::function<void(const SessionRow&)>& act) {
                // The query runs afresh on each turn instead of stepping one open statement, so
                // rows that a nested call has marked meanwhile are not taken twice.
                while (auto found = firstRow(*db, wndType, treePass)) {
                    // Marked first: opening a window dispatches events that may come back here.
                    mark(*db, found->first, treePass ? kSessionTreeHandled : kSessionHandled);
                    ++handled;
                    act(found->second);
                    pump();
                }
            };
            // The passes run in order of need: ledger and trees come before covers and details,
            // which open only when hasTree finds their file.
            each(kSessionLedgerMaster, false, [&](const SessionRow& r) {
                if (opener.openLedgerMaster)
                    opener.openLedgerMaster(r.path);
                ledger = true;
            });
            each(kSessionLedgerDetail, false, [&](const SessionRow& r) {
                // The saved path is the ledger master's, so the master is opened first if it is
                // not there yet. The second hasTree call tells whether that worked; if not, the
                // detail is skipped.
                if (opener.hasTree && !opener.hasTree(r.path) && opener.openLedgerMaster)
                    opener.openLedgerMaster(r.path);
                if (opener.hasTree && opener.hasTree(r.path) && opener.openDetail)
                    opener.openDetail(r.path, r.upperId);
                ledger = true;
            });
            // A file whose kind cannot be told is skipped, but its row stays marked and counted.
            each(kSessionTree, true, [&](const SessionRow& r) {
                const std::optional<framework::FileKind> kind =
                    opener.fileKind ? opener.fileKind(r.path) : std::nullopt;
                if (kind && opener.openTree)
                    opener.openTree(*kind, r.path, (r.flag & 1) != 0);
            });
            each(kSessionCover, false, [&](const SessionRow& r) {
                if (r.upperId != 0) {
                    if (opener.openCoverMaster)
                        opener.openCoverMaster(r.path, r.keyName);
                } else if (opener.hasTree && opener.hasTree(r.path) && opener.openCover) {
                    opener.openCover(r.path, r.keyName);
                }
            });
            each(kSessionDetail, false, [&](const SessionRow& r) {
                if (opener.hasTree && opener.hasTree(r.path) && opener.openDetail)
                    opener.openDetail(r.path, r.upperId);
            });

            // Back to the front in the order they had: the window furthest back first.
            for (int i = 0; i < 1000 && opener.detailPending && opener.detailPending(); ++i)
                pump();
            // Read again through a second connection, handled rows included, since this step needs
            // all of them in stacking order. Tree rows now carry the handled mark in Flag, not
            // their read-only bit.
            const std::vector<SessionRow> rows = ReadSessionRows(file);
            std::optional<SessionRow> last;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Restoring ends before the front window is activated, so that activation runs as
                // an ordinary one.
                if (i + 1 == rows.size())
                    restoring(false);
                if (ledger && opener.showLedgerFrame)
                    opener.showLedgerFrame();
                if (rows[i].wndType != kSessionLedgerFrame && opener.activate && opener.activate(rows[i]))
                    last = rows[i];
            }
            // Needed when there were no rows, as the loop then never switched it off.
            restoring(false);
            // If the front row could not be activated, the last one that could is brought forward
            // again.
            if (last && opener.activate)
                opener.activate(*last);
        }
    } catch (const platform::db::DbException&) {
        // A damaged state file ends the restore; what opened stays open.
    }
    // Reached after a database error too, but not on the early returns above.
    if (opener.toggleLedgers)
        opener.toggleLedgers();
    // Covers an error that left restoring on. setRestoring may thus get false several times in a
    // row.
    restoring(false);
    return handled;
}

} // namespace files
