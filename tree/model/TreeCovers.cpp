// The estimate tree's cover commands as they reach the file.
#include "tree/model/TreeCovers.h"

#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "cover/model/HyosiTablSet.h"
#include "data/EstItemSet.h"
#include "data/EstUndoBuf.h"
#include "data/PrintParamProfile.h"
#include "data/PrinterSet.h"
#include "data/PrinterState.h"
#include "data/PrtParamSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "settings/HelperFunctions.h"

namespace tree {

namespace {

constexpr const char* kEstimatePrintName = "見積書";
constexpr const char* kStandardPrinter = "標準ﾌﾟﾘﾝﾀｰ";

} // namespace

std::string CoverPrintRowName(const std::string& cover)
{
    return platform::Format("%s_%s", kCoverPrintName, cover.c_str());
}

std::string CoverMasterForm(const settings::EstSetData& settings, const std::string& master)
{
    return cover::MasterRowName(master, settings);
}

bool HasCoverMasters(estdata::RecordsetHost& host, const std::string& formDb)
{
    cover::CHyosiTablSet set(host);
    set.SetReadOnly(true);
    set.m_strFilter = "[Type]=0";
    set.OpenFile(formDb);
    // Right after opening, not being at the end means that at least one row passed the filter; no
    // row needs reading.
    const bool any = !set.IsEOF();
    set.Close();
    return any;
}

// Works in two passes: the row is first stored with zeros and found again by name to learn its
// TableID, then the layout's columns and items are added under that id. A missing layout thus
// still leaves a valid, empty cover.
long AddCoverRows(estdata::RecordsetHost& host, const std::string& path, const std::string& name,
                  const std::string& masterForm, const std::string& formDb)
{
    cover::CHyosiTablSet row(host);
    row.OpenFile(path);
    row.AddNew();
    row.m_HyosiName = name;
    // "A_B4_1" gives "A". Without "_" find returns npos, and substr then takes the whole name.
    row.m_MstPath = masterForm.substr(0, masterForm.find('_'));
    row.m_Order = 0;
    row.m_Type = 0;
    row.m_PaperSize = 0;
    row.m_Orientation = 0;
    row.m_CopNameID = 0;
    row.Update();
    if (!row.FindName(name))
        throw platform::db::DbException(platform::db::DbError::NoCurrentRecord,
                                        "表紙[" + name + "]が見つかりません。");
    const long tableId = row.m_TableID;

    cover::CHyosiTablSet master(host);
    master.SetReadOnly(true);
    master.OpenFile(formDb);
    if (master.FindName(masterForm)) {
        row.Edit();
        row.m_Order = master.m_Order;
        row.m_Type = master.m_Type;
        row.m_PaperSize = master.m_PaperSize;
        row.m_Orientation = master.m_Orientation;
        row.m_CopNameID = master.m_CopNameID;
        row.Update();
        // Taken before Close, because the cell copy below still needs the layout's id.
        const long masterId = master.m_TableID;
        master.Close();
        cover::CopyCoverCells(host, formDb, masterId, path, tableId);
    }
    row.Close();
    return tableId;
}

void SaveCoverPrintRows(estdata::RecordsetHost& host, const std::string& path,
                        estdata::PrinterState& printers, const platform::Profile& profile,
                        settings::PrtParamData block)
{
    CPrtParamSet print(host);
    // Called for its effect on printers: the printer it selects is read back from there on the
    // next line.
    print.LoadPrinter(path, kEstimatePrintName, printers);
    std::optional<estdata::PrinterSettings> printer = printers.currentPrinter();
    if (!printer) {
        CPrinterSet standard(host);
        standard.OpenFile({});
        // If this set does not open, printer stays empty and the row is saved with no printer
        // rather than the command failing.
        if (standard.IsOpen()) {
            long offsetX = 0;
            long offsetY = 0;
            standard.LoadPrinter(kStandardPrinter, &printer, &offsetX, &offsetY);
        }
    }
    print.SavePrinter(path, kCoverPrintName, printer, 1);
    // block was passed by value, so the profile's values change this copy and not the caller's
    // data.
    estdata::ReadPrintParams(profile, &block, kCoverPrintName);
    print.SaveParam(path, kCoverPrintName, block, 1);
}

bool DeleteCoverRows(estdata::RecordsetHost& host, const std::string& path, const std::string& name)
{
    cover::CHyosiTablSet row(host);
    row.OpenFile(path);
    if (!row.FindName(name))
        return false;
    // The items go first, while the found row is still current and its m_TableID can name them;
    // once the row is deleted nothing would lead to them.
    row.database()->execute("DELETE FROM HyosiData WHERE TableID = ?1", {row.m_TableID});
    row.Delete();
    row.Close();
    CPrtParamSet print(host);
    const std::string printRow = CoverPrintRowName(name);
    print.DeleteParam(path, printRow);
    // Reached only after a deletion; an unknown name returned above without marking the file.
    host.markModified(path);
    return true;
}

// The layout is copied first, and a source without that cover returns before any print row of the
// target is touched. The print row follows in two separate parts, parameters and printer, both
// read from the source before the target is written.
std::optional<long> PasteCoverRows(estdata::RecordsetHost& host, const std::string& srcPath,
                                   const std::string& srcName, const std::string& dstPath,
                                   const std::string& newName)
{
    cover::CopyLayoutOptions options;
    options.keepMstPath = true;
    options.clearFormFlag80 = true;
    const std::optional<long> id = cover::CopyLayout(host, srcPath, srcName, dstPath, newName, options);
    if (!id)
        return id;
    // The cover's print row comes along under its new name: its parameters and printer stay its own.
    const std::string newRow = CoverPrintRowName(newName);
    CPrtParamSet print(host);
    print.OpenFile(dstPath);
    // Deletes one time after another until the call no longer reports 1, so several stray rows of
    // the name all go.
    while (print.DeleteParam(dstPath, newRow) == 1) {
    }
    print.Close();
    // A layout of the form database has no print rows.
    if (!estdata::BoundRecordset::openDatabase(srcPath, true)->tableExists("PrintData")) {
        // The cover itself has been pasted by now, so the file counts as modified even without a
        // print row.
        host.markModified(dstPath);
        return id;
    }
    CPrtParamSet source(host);
    source.SetReadOnly(true);
    settings::PrtParamData block;
    // The conditions run in order: the row is looked up only in a set that opened. If either
    // fails, the pasted cover simply has no print row of its own.
    if (source.OpenFile(srcPath) == 1 && source.LoadParam(srcPath, CoverPrintRowName(srcName), &block) == 1) {
        // The printer blobs are copied out before source is closed; they are written only when the
        // device names are not empty.
        const std::vector<std::uint8_t> devNames = source.m_DEVNAMES;
        const std::vector<std::uint8_t> devMode = source.m_DEVMODE;
        source.Close();
        print.SaveParam(dstPath, newRow, block, 1);
        if (!devNames.empty())
            print.SavePrinter(dstPath, newRow, estdata::PrinterSettings::fromBlobs(devNames, devMode), 1);
    }
    host.markModified(dstPath);
    return id;
}

bool RenameCoverRows(estdata::RecordsetHost& host, const std::string& path, const std::string& oldName,
                     const std::string& newName)
{
    cover::CHyosiTablSet row(host);
    row.OpenFile(path);
    if (!row.FindName(oldName))
        return false;
    row.Edit();
    row.m_HyosiName = newName;
    row.Update();
    row.Close();
    CPrtParamSet print(host);
    const std::string oldRow = CoverPrintRowName(oldName);
    const std::string newRow = CoverPrintRowName(newName);
    print.OpenFile(path);
    // Clears every row that already has the new name, so that the rename below does not leave two
    // rows under it.
    while (print.DeleteParam(path, newRow) == 1) {
    }
    print.RenameParam(path, oldRow, newRow);
    print.Close();
    return true;
}

// Order matters here: the undo step is saved before the transaction begins, so it holds the file
// as it was before work. The step number then decides the ending: dropped on failure, reported as
// edited after the commit, and neither when it is 0.
CoverEditResult RunCoverEdit(CEstUndoBuf* undo, estdata::RecordsetHost& host, const std::string& path,
                             int undoKind, const std::function<bool()>& work)
{
    const bool recordStep = undo && undoKind != 0;
    int stepKind = 0;
    int step = 0;
    try {
        if (recordStep) {
            CEstItemSet source(host);
            source.SetDefaultDBName(path);
            undo->SaveUndoStep(&source, path, kCoverUndoKey, undoKind);
            // Asks for the number of the step just saved. If the latest step is of another kind,
            // step stays 0, so that later calls cannot drop or mark a step that belongs to another
            // command.
            if (undo->GetLastUndoStep(path, kCoverUndoKey, &stepKind, &step) != 1 || stepKind != undoKind)
                step = 0;
        }
    } catch (const platform::db::DbException& e) {
        // No transaction has begun and work has not run, so there is nothing to roll back.
        return {false, e.what()};
    }
    std::shared_ptr<platform::db::Database> db;
    int depth = 0;
    const auto undoAll = [&](std::string error) {
        try {
            // Unwinds only what was opened here. With depth 1 on entry, BeginTrans makes 2; if
            // work leaves a nested one open at 3, two rollbacks return to 1 and the caller's own
            // transaction survives. When opening the database failed, db is null and the loop is
            // skipped.
            while (db && db->transactionDepth() > depth)
                db->Rollback();
        } catch (const platform::db::DbException&) {
            // The connection gave up the transaction itself; nothing of it was kept.
        }
        if (step != 0)
            undo->DropUndoStep(path, kCoverUndoKey, undoKind, step);
        return CoverEditResult{false, std::move(error)};
    };
    try {
        db = estdata::BoundRecordset::openDatabase(path);
        // Must be read before BeginTrans, as it is the level undoAll returns to.
        depth = db->transactionDepth();
        db->BeginTrans();
        if (!work())
            return undoAll({});
        db->CommitTrans();
    } catch (const platform::db::DbException& e) {
        // Also covers a failing commit: the transaction is then still counted, if open, and is
        // rolled back.
        return undoAll(e.what());
    }
    if (step != 0) { // the step's edit is done: later changes can be told from it
        CEstItemSet source(host);
        source.SetDefaultDBName(path);
        undo->StepEdited(&source, path, undoKind, step);
    }
    return {true, {}};
}

} // namespace tree
