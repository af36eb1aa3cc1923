// New estimates and masters from the template or a source file.
#include "files/model/NewFileMaker.h"

#include "data/EstSettingsFile.h"
#include "data/PrinterSet.h"
#include "data/PrtParamSet.h"
#include "data/SeedFiles.h"
#include "files/model/CommittedCopy.h"
#include "framework/core/Prompter.h"
#include "platform/currency/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/shell/FileOperations.h"
#include "platform/text/Format.h"
#include "settings/FileKinds.h"
#include "settings/HelperFunctions.h"

#include <algorithm>
#include <cstdio>

namespace files {

namespace {

using platform::Currency;
using platform::db::Value;

// Builds a new estimate or master at a target path, either from a copy of a source database or
// from a seed. Create drives the steps in order: fill the file, edit its figures and header over
// one connection, then store the settings and the printer through the host by path. The figure and
// header edits each commit a transaction of their own, so a later failure leaves the earlier edits
// in the target. Failures met as database exceptions or failed checks on the source become a
// message and a false result.
Value units(const Currency& c)
{
    return Value(c.units());
}

const Value kZero = Value(std::int64_t{0});

// No record set of ours edits while the header is rewritten, so the Mode bit goes in directly.
void requestRecalculation(platform::db::Database& db)
{
    // IFNULL is needed because NULL | 1 stays NULL in SQL. The OR keeps the other bits: a Mode of
    // 4 becomes 5.
    db.execute("UPDATE EstData SET Mode = (IFNULL(Mode, 0) | 1)");
}

} // namespace

void ClearSourceAmounts(platform::db::Database& db, int clearFlags, SourceKind sourceKind,
                        framework::FileKind targetKind)
{
    // Returning here also protects the SQL built below, which would have an empty SET list if no
    // flag were set.
    if ((clearFlags & (kClearQuantities | kClearEstimatePrice | kClearCostPrice)) == 0)
        return;
    platform::db::Transaction transaction(db);
    // The columns each flag empties; a column listed twice is set once.
    std::vector<std::string> columns;
    // Flags can overlap: quantities and estimate prices both name Kingaku1, which must appear only
    // once in the SET list.
    const auto add = [&](const char* column) {
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.emplace_back(column);
    };
    if (clearFlags & kClearQuantities)
        for (const char* c : {"Suryo1", "Suryo2", "Kingaku1", "Kingaku2"})
            add(c);
    if (clearFlags & kClearEstimatePrice)
        for (const char* c : {"Tanka1", "Kingaku1"})
            add(c);
    if (clearFlags & kClearCostPrice)
        for (const char* c : {"Tanka2", "Kingaku2"})
            add(c);
    // For kClearEstimatePrice alone this gives "UPDATE EstItem SET [Tanka1] = ?1, [Kingaku1] =
    // ?1". Each column reuses ?1, so one bound zero is enough however many columns are listed.
    std::string sql = "UPDATE EstItem SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", [" : "[") + columns[i] + "] = ?1";
    db.execute(sql, {kZero});
    // The request is part of the same transaction, so cleared figures are not committed without
    // it.
    requestRecalculation(db);
    // Unit prices of the other lines survive this block; they go only if their own price flag was
    // set above.
    if (targetKind == framework::FileKind::Master && sourceKind == SourceKind::Estimate) {
        // A master keeps the lines of an estimate, not its figures.
        db.execute("UPDATE EstItem SET [Tanka1] = ?1, [Tanka2] = ?1 WHERE [LowerCode] = 'Yes'", {kZero});
        db.execute("UPDATE EstItem SET [Suryo1] = ?1, [Suryo2] = ?1, [Kingaku1] = ?1, [Kingaku2] = ?1",
                   {kZero});
        // The top line is matched by its Code, so its prices are cleared whatever its LowerCode
        // holds.
        db.execute("UPDATE EstItem SET [Tanka1] = ?1, [Tanka2] = ?1 WHERE [Code] = '_Top'", {kZero});
    }
    transaction.commit();
}

void SetWorkTypeQuantities(platform::db::Database& db)
{
    platform::db::Transaction transaction(db);
    // The bound value for quantity 1 is 10000 units, not the number 1. Amounts are not touched
    // here, which is why the recalculation has to be requested.
    db.execute("UPDATE EstItem SET [Suryo1] = ?1, [Suryo2] = ?2 WHERE [LowerCode] = 'Yes'",
               {units(Currency::fromWhole(1)), kZero});
    requestRecalculation(db);
    transaction.commit();
}

HeaderDefaults HeaderDefaultsOf(const settings::SysSetData& settings)
{
    HeaderDefaults d;
    d.estHSBarPos = settings.EstHSBarPos;
    d.total = settings.Est.TotalStr[0];
    d.uchiwake = settings.Est.UchiwakeStr[0];
    d.lineNo = settings.Est.LineNoStr[0];
    // CreateFileHeader packs this flag into bits 8 to 15 of LineNoFlag, above the first row's
    // flag: flags 1 and 2 are stored as 1 + 2 * 256 = 513.
    d.lineNoFlag2 = settings.Est.LineNoStr[1].Flag;
    return d;
}

long CreateFileHeader(platform::db::Database& db, const HeaderDefaults& d, const std::string& code,
                      const std::string& name, const HeaderDate& date)
{
    {
        // The enclosing braces end this transaction before UpdateFileHeader starts its own on the
        // same connection.
        platform::db::Transaction transaction(db);
        // The root line goes in first because the tree row and the header row both store its id.
        // Its UpperID of 0 is what UpdateFileHeader later searches for.
        db.execute("INSERT INTO EstItem (Code, NextID, PreviousID, UpperID, LowerCode, Name1, Name2, Tanka1,"
                   " Tanka2, Kingaku1, Kingaku2, LineFlag1, Order1, Order2)"
                   " VALUES ('_Top', 0, 0, 0, 'Yes', ' ', ' ', ?1, ?1, ?1, ?1, 0, 0, 0)",
                   {kZero});
        // The id must be taken before the next INSERT, which would replace it with the id of the
        // TreeData row.
        const long root = static_cast<long>(db.lastInsertRowId());
        // The new file opens with its top work type expanded.
        db.execute("INSERT INTO TreeData (KosyuID, Code, Name1, Name2, Kingaku1, Kingaku2, UpperID, Order1,"
                   " Order2, Flags, CurPos_x, CurPos_y, CurPos_pos, EstHSBarPos, PrintFlag, LineFlag1,"
                   " TotalStr, TotalStrFlag, UchiwakeStr, UchiwakeStrFlag, LineNoStr, LineNoFlag)"
                   " VALUES (?1, '_Top', ' ', ' ', ?2, ?2, 0, 0, 0, 1, 2, 0, 0, ?3, 1351, 0, ?4, ?5, ?6, ?7, "
                   "?8, ?9)",
                   {Value(root), kZero, Value(d.estHSBarPos), Value(std::string(d.total.Text)),
                    Value(static_cast<int>(d.total.Flag)), Value(std::string(d.uchiwake.Text)),
                    Value(static_cast<int>(d.uchiwake.Flag)), Value(std::string(d.lineNo.Text)),
                    Value(static_cast<int>(d.lineNo.Flag) | ((d.lineNoFlag2 & 0xFF) << 8))});
        // Code, Name and Date are left out here; UpdateFileHeader fills them in once this row
        // exists.
        db.execute(
            "INSERT INTO EstData (ItemID, MKin, GKin, Mode, Set_suryo_len, Set_suryo_mketa,"
            " Set_suryo_marume, Set_tanka_len, Set_tanka_mketa, Set_tanka_marume, Set_kingaku_len,"
            " Set_kingaku_mketa, Set_kingaku_marume, Set_Tax, Set_Tax_marume, Set_t_ATRflg, Set_s_ATRflg,"
            " Set_TreeWndMinimize) VALUES (?1, ?2, ?2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
            {Value(root), kZero});
        transaction.commit();
    }
    UpdateFileHeader(db, code, name, date);
    // The result is dereferenced unchecked because UpdateFileHeader throws when EstData has no
    // row.
    return static_cast<long>(db.queryValue("SELECT ItemID FROM EstData LIMIT 1")->toInt64());
}

void UpdateFileHeader(platform::db::Database& db, const std::string& code, const std::string& name,
                      const HeaderDate& date)
{
    // The trimmed copy only decides whether the code is blank; a code that is not blank is stored
    // with its spaces as given.
    std::string trimmed = code;
    settings::TrimString(trimmed);
    platform::db::Transaction transaction(db);
    db.execute("UPDATE TreeData SET [TopDispNo] = 0, [LeftDispPos] = 0, [CurPos_x] = 2, [CurPos_y] = 0,"
               " [CurPos_pos] = 0");
    // The header row of the root line, else the first one.
    const auto root = db.queryValue("SELECT ListID FROM EstItem WHERE [UpperID] = 0 ORDER BY ListID LIMIT 1");
    std::optional<Value> row;
    if (root)
        row = db.queryValue("SELECT rowid FROM EstData WHERE ItemID = ?1 LIMIT 1", {*root});
    // A header whose ItemID does not match the first root line is still found this way, by taking
    // the lowest rowid.
    if (!row)
        row = db.queryValue("SELECT rowid FROM EstData ORDER BY rowid LIMIT 1");
    // With no header row the UPDATE would match nothing and the new code, name and date would be
    // lost without notice, so this is an error.
    if (!row)
        throw platform::db::DbException(platform::db::DbError::NoCurrentRecord, "EstData");
    // Dates are stored as the record sets write them.
    char stamp[40];
    // Zero padding keeps the text at a fixed width: 5 March 2024 becomes "2024-03-05T00:00:00",
    // and kNoDate becomes "0100-01-01T00:00:00".
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT00:00:00", date.year, date.month, date.day);
    db.execute(
        "UPDATE EstData SET Code = ?1, Name = ?2, Date = ?3 WHERE rowid = ?4",
        {Value(trimmed.empty() ? std::string(" ") : code), Value(name), Value(std::string(stamp)), *row});
    transaction.commit();
}

NewFileMaker::NewFileMaker(estdata::RecordsetHost& host, const settings::SysSetData& live)
    : m_host(host), m_live(live)
{
}

bool NewFileMaker::fail(const std::string& text)
{
    // Returning false from here lets callers report and leave in one statement, "return
    // fail(...)".
    m_host.prompter().MessageBox(text, "新規作成", framework::MB_OK | framework::MB_ICONERROR);
    return false;
}

bool NewFileMaker::copySource(const std::string& source, const std::filesystem::path& target)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return fail(platform::Format("作成元のファイル[%s]が見つかりませんでした。", source.c_str()));
    const auto size = std::filesystem::file_size(source, ec);
    const auto space = platform::shell::freeSpace(target.parent_path());
    // When file_size fails it returns the largest possible value, so ec is checked first to avoid
    // a false "disk full" message. An unknown free space does not stop the copy either.
    if (!ec && space && *space <= size)
        return fail(platform::Format("ドライブの残量不足で新規作成出来ませんでした(%s)",
                                     target.parent_path().c_str()));
    // A source left with the journal of a writer killed mid-transaction cannot be read as it stands (the
    // reading would have to roll it back, writing the user's file): it is read from a copy beside the
    // new file, rolled back to its last commit.
    std::filesystem::path readFrom = source;
    const std::filesystem::path stage = target.string() + "-source";
    // Removes the staged copy on every way out of the function. The database is declared in the
    // inner try block, so its pointer is released before this destructor runs. When nothing was
    // staged, removing the missing file is harmless.
    struct StageRemover
    {
        const std::filesystem::path& path;
        ~StageRemover()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } removeStage{stage};
    if (HasLeftJournal(source)) {
        if (CopyCommitted(source, stage) != platform::shell::CopyResult::Copied)
            return fail(platform::Format("作成元のファイル[%s]をコピーできませんでした。", source.c_str()));
        readFrom = stage;
    }
    try {
        // A consistent copy of the source's last committed state, even while another program reads it.
        std::shared_ptr<platform::db::Database> db =
            platform::db::Database::open(readFrom, platform::db::OpenMode::ReadOnly);
        // The tables are checked before copyTo, so a database of another sort is refused while the
        // target is still untouched.
        if (!db->tableExists("EstItem") || !db->tableExists("EstData") || !db->tableExists("TreeData"))
            return fail(platform::Format("作成元のファイル[%s]は見積書(原本)ファイルではありません。",
                                         source.c_str()));
        db->copyTo(target);
    } catch (const platform::db::DbException& e) {
        return fail(platform::Format("作成元のファイル[%s]をコピーできませんでした。\n", source.c_str()) +
                    e.description());
    }
    return true;
}

void NewFileMaker::writeSettings(const NewMakeParam& param, const std::filesystem::path& target,
                                 bool fromSource)
{
    const std::string path = target.string();
    if (param.kind == framework::FileKind::Master && fromSource)
        return; // the master keeps the source's settings
    // Changes are made to a copy, so the live settings keep their values.
    settings::SysSetData working = m_live;
    // The path is the new file, which by now holds the source's data, so this loads the source's
    // own estimate settings over the live ones.
    if (fromSource) {
        estdata::NoCaptionSets captions;
        estdata::LoadEstSettings(m_host, path, &working.Est, captions, nullptr);
    }
    // This has to follow the load above, which would otherwise overwrite the form choices made for
    // the new file.
    if (param.kind == framework::FileKind::Estimate) {
        working.Est.DefFormGrpName = param.formGroup;
        working.Est.FormSize = param.formSize;
        working.Est.FormOrient = param.formOrient;
        working.Est.AllPrint = param.simpleMode;
    }
    estdata::SaveEstSettings(m_host, path, working.Est);
    if (!fromSource) {
        CPrtParamSet print(m_host);
        // The set name depends on the kind, and copyStandardPrinter chooses it with the same test;
        // change the two together.
        print.SaveParam(path, param.kind == framework::FileKind::Master ? "原本" : "見積書",
                        working.Est.PrintParam, 1);
        print.Close();
    }
}

void NewFileMaker::copyStandardPrinter(const std::filesystem::path& target, framework::FileKind kind)
{
    std::optional<estdata::PrinterSettings> printer;
    long offsetX = 0;
    long offsetY = 0;
    {
        CPrinterSet printers(m_host);
        printers.OpenFile({});
        // Without a printer list the step is skipped silently, and the new file still counts as
        // made.
        if (!printers.IsOpen())
            return;
        printers.LoadPrinter("標準ﾌﾟﾘﾝﾀｰ", &printer, &offsetX, &offsetY);
    }
    CPrtParamSet set(m_host);
    set.SavePrinter(target.string(), kind == framework::FileKind::Master ? "原本" : "見積書", printer, 1);
    set.Close();
}

bool NewFileMaker::Create(const NewMakeParam& param, const std::filesystem::path& target)
{
    // An empty path selects the seed. That happens for SourceKind::None and also when no file name
    // is given.
    const std::string source = param.sourcePath();
    const bool fromSource = !source.empty();
    try {
        if (fromSource) {
            // copySource has already shown its message, so nothing more is reported here.
            if (!copySource(source, target))
                return false;
        } else {
            estdata::CreateFromSeed(target, "EstData.sql", true);
        }
        {
            // The block drops this connection before writeSettings and copyStandardPrinter work on
            // the same file by its path.
            std::shared_ptr<platform::db::Database> db = platform::db::Database::open(target);
            if (fromSource) {
                // Clearing must come before SetWorkTypeQuantities; the other way round,
                // kClearQuantities would wipe the quantities of 1 just written.
                ClearSourceAmounts(*db, param.clearFlags, param.sourceKind, param.kind);
                if (param.sourceKind == SourceKind::Master && param.kind == framework::FileKind::Estimate)
                    SetWorkTypeQuantities(*db);
                UpdateFileHeader(*db, param.code, param.name, param.date);
            } else {
                CreateFileHeader(*db, HeaderDefaultsOf(m_live), param.code, param.name, param.date);
            }
        }
        writeSettings(param, target, fromSource);
        copyStandardPrinter(target, param.kind);
    } catch (const platform::db::DbException& e) {
        return fail(e.description());
    }
    return true;
}

} // namespace files
