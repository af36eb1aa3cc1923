// CHyosiDoc: the cover document.
#include "cover/HyosiDoc.h"

#include "cover/HyosiFrame.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/HyosiTablSet.h"
#include "data/PrinterState.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "print/model/FormDatabase.h"
#include "services/EstimateWindow.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

namespace cover {

namespace {

// Ends a database error as a warning with the exception's own text. The callers then carry on or
// return, so the exception does not reach the framework.
void reportDatabaseError(framework::Prompter& prompter, const platform::db::DbException& e)
{
    prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
}

} // namespace

CHyosiDoc::CHyosiDoc(services::WindowServices& services)
    : m_services(services), m_ownSettings(services.settings.Sys().Est)
{
}

CHyosiDoc::~CHyosiDoc() = default;

bool CHyosiDoc::OnNewDocument()
{
    framework::Document::OnNewDocument();
    SetTitle("表紙[]");
    return true;
}

// No file is written: the content goes to the database through SaveLayout() and SaveInputItem().
// Success is reported whatever path is given.
bool CHyosiDoc::OnSaveDocument(const std::string&)
{
    return true;
}

// The first view whose parent frame is a CHyosiFrame decides. The result is null when no view has
// such a frame, so callers test it before use.
CHyosiFrame* CHyosiDoc::frame() const
{
    for (framework::View* view : views())
        if (auto* hyosiFrame = dynamic_cast<CHyosiFrame*>(view->GetParentFrame()))
            return hyosiFrame;
    return nullptr;
}

// Each call builds a new repository over the shared records and looks up the form database path
// again.
CoverLayoutRepository CHyosiDoc::repository() const
{
    return CoverLayoutRepository(m_services.records, m_services.prompter,
                                 print::FormDatabasePath(m_services.records).string());
}

// An estimate cover works on the settings its open tree window holds, so both see the same
// changes. Without such a window, or when it holds none, and in other modes, the document's own
// settings serve. The answer changes as the window comes and goes: ask again instead of keeping
// the reference.
settings::EstSetData& CHyosiDoc::estimateSettings()
{
    if (m_mode == EstimateCover)
        if (services::EstimateWindow* tree = m_services.windowMap.estimateWindow(m_filePath))
            if (settings::EstSetData* held = tree->estimateSettings())
                return *held;
    return m_ownSettings;
}

// True under the same conditions in which estimateSettings() returns the tree's object; the two
// must be changed together.
bool CHyosiDoc::sharesTreeSettings() const
{
    services::EstimateWindow* tree =
        m_mode == EstimateCover ? m_services.windowMap.estimateWindow(m_filePath) : nullptr;
    return tree && tree->estimateSettings();
}

// Needs m_filePath, m_mode and m_layout.type set beforehand. A database error passes through to
// the caller.
CoverFieldSnapshot CHyosiDoc::LoadSnapshot(bool fill)
{
    const settings::EstSetData& s = estimateSettings();
    return LoadFieldSnapshot(m_services.records, m_filePath, s, s.PrintParam, m_layout.type, fill);
}

// Fills the linked items again from current data and returns whether a text changed, so that the
// caller knows if there is something to redraw. The new texts are not saved here.
bool CHyosiDoc::RefreshLinkedItems()
{
    if (m_mode != EstimateCover || !m_layout.found)
        return false;
    CoverFieldSnapshot snapshot;
    try {
        // The snapshot is complete before the first item is touched, so a database error leaves
        // the texts as they were.
        snapshot = LoadSnapshot(false);
    } catch (const platform::db::DbException& e) {
        reportDatabaseError(m_services.prompter, e);
        return false;
    }
    const estdata::ColumnRounding rounding(snapshot.settings);
    bool told = false; // the amount items overflow together: one message
    bool changed = false;
    for (HCtrlData& item : m_layout.items) {
        const std::string before = item.m_Str;
        FillCoverField(item, snapshot, rounding, [&](const std::string& message) {
            if (!told)
                m_services.prompter.MessageBox(message, {}, framework::MB_OK | framework::MB_ICONSTOP);
            told = true;
        });
        // Once true it stays true: a later item with an unchanged text does not reset it.
        changed = changed || item.m_Str != before;
    }
    return changed;
}

void CHyosiDoc::OpenHyosi(const std::string& file, const std::string& cover, int mode, int flag)
{
    // Set before loading, because estimateSettings() and LoadSnapshot() work from the remembered
    // path and mode.
    m_filePath = file;
    m_coverName = cover;
    m_mode = mode;
    m_flag = flag;
    SetPathName(file);
    CHyosiFrame* shownIn = frame();
    try {
        if (shownIn)
            shownIn->RestorePlacement();
        LoadCover(file, cover, mode);
    } catch (const platform::db::DbException& e) {
        reportDatabaseError(m_services.prompter, e);
    }
    // The window shows what was loaded, also after an error.
    if (shownIn)
        shownIn->OpenCover(file, cover, mode);
}

// Replaces m_layout and what is derived from it. Database errors are left to OpenHyosi() and
// ReloadCover(), which report them.
void CHyosiDoc::LoadCover(const std::string& file, const std::string& cover, int mode)
{
    CoverLayoutRepository store = repository();
    if (mode == EstimateCover) {
        // The tax captions of the linked texts depend on the cover's kind: read it before the fill.
        CHyosiTablSet row(m_services.records);
        row.OpenFile(file);
        if (row.FindName(cover))
            m_layout.type = row.m_Type;
        row.Close();
        // The snapshot is taken while m_layout holds the type just read, before the loaded layout
        // replaces it.
        const CoverFieldSnapshot snapshot = LoadSnapshot(fillFlag());
        m_layout = store.LoadEstimateCover(file, cover, estimateSettings(), &snapshot);
    } else {
        m_layout = store.LoadStoredLayout(file, cover);
        // The master's name is the part before the first underscore: "AB_1" gives "AB" and "A_B_1"
        // gives "A". A name without an underscore gives an empty master name.
        const std::size_t cut = m_layout.name.find('_');
        m_layout.masterName = cut == std::string::npos ? std::string() : m_layout.name.substr(0, cut);
    }
    // Must follow the cut above, which works on the name that came with the stored layout.
    m_layout.name = cover;
    // Derived from m_layout, so it is built again after each load and each successful
    // SaveLayout().
    m_inputItems = m_layout.InputItems();
    if (!m_layout.items.empty())
        ApplyPaperToPrinter();
}

// Reads the same cover again by its remembered path, name and mode. Unlike OpenHyosi() it does not
// tell the frame.
void CHyosiDoc::ReloadCover()
{
    try {
        // Nothing is filled "when made" a second time.
        m_flag = 0;
        LoadCover(m_filePath, m_coverName, m_mode);
    } catch (const platform::db::DbException& e) {
        reportDatabaseError(m_services.prompter, e);
    }
}

void CHyosiDoc::ApplyPaperToPrinter()
{
    // A 0 in either value means the layout names no complete paper setting; the printer then keeps
    // its own.
    if (m_layout.paperSize == 0 || m_layout.orientation == 0)
        return;
    estdata::PrinterState& printers = m_services.printers;
    // The printer in use, else the system's default, else the PDF printer standing in for none.
    std::optional<estdata::PrinterSettings> printer = printers.usablePrinter();
    if (!printer)
        return;
    // This changes a local copy. It takes effect with SelectPrinter(), which therefore has to come
    // before the metrics are measured.
    printer->paperSize = m_layout.paperSize;
    printer->orientation = m_layout.orientation;
    printers.SelectPrinter(printer);
    // The page the window shows is this paper's, measured now (not the paper the printer had).
    printers.UpdatePrinterMetrics();
}

// Writes the whole layout. Without a file path there is nowhere to write, and nothing happens. An
// error is shown but not returned to the caller.
void CHyosiDoc::SaveLayout()
{
    if (m_filePath.empty())
        return;
    try {
        repository().SaveLayout(m_filePath, m_layout);
        m_inputItems = m_layout.InputItems();
    } catch (const platform::db::DbException& e) {
        reportDatabaseError(m_services.prompter, e);
    }
}

// Only an estimate cover can be read-only here, and only with the value 1; in other modes the
// settings are not asked.
bool CHyosiDoc::readOnlyFile()
{
    return m_mode == EstimateCover && estimateSettings().ReadOnly == 1;
}

// True also when there was nothing to write; false means only that the write failed.
bool CHyosiDoc::SaveInputItem(const HCtrlData& item)
{
    // A cover the tree has deleted (its window goes without writing) gets no row back.
    if (m_mode != EstimateCover || readOnlyFile() || !m_saveOnClose)
        return true;
    try {
        repository().SaveItem(m_filePath, m_layout.tableId, item);
    } catch (const platform::db::DbException& e) {
        // The value stays in the item; the next commit tries again.
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    return true;
}

// Only a master's layout is written as a whole. The inputs of an estimate cover are saved item by
// item through SaveInputItem().
void CHyosiDoc::SaveIfMaster(int mode)
{
    if (mode == CoverMaster)
        SaveLayout();
}

// With apply false the title stays as it is.
void CHyosiDoc::SetCoverTitle(const std::string& text, bool apply)
{
    if (apply)
        SetTitle(text);
}

// The frame is told first, then the layout is saved and the input view closed, and the base class
// closes the document last. With m_saveOnClose off, the saving and the closing of the input view
// are skipped.
void CHyosiDoc::OnCloseDocument()
{
    if (CHyosiFrame* shownIn = frame())
        shownIn->OnDocumentClosing();
    if (m_saveOnClose) {
        SaveIfMaster(m_mode);
        if (CHyosiFrame* shownIn = frame())
            shownIn->CloseInputView();
    }
    framework::Document::OnCloseDocument();
}

} // namespace cover
