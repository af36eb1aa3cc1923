/*
 * Ties an estimate window's tool commands to their dialogs and to the calculations on its file.
 * Register fills the command map with handlers that call the Open methods, Find and RecalcTree,
 * and these take the work type at the caret, the selection and the settings from the window. The
 * rate dialog is given a callback to ApplyRateCalc, which opens a sorted record set and hands a
 * job to RateDriver. Rate runs and the recalculation are wrapped in ModifiedFlagScope, which
 * restores the file's modified flag unless the run is kept. The find state is shared by the whole
 * program.
 */
#include "tools/ToolCommands.h"

#include "data/EditRunner.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/ModifiedFlags.h"
#include "framework/CommandMap.h"
#include "framework/KeyboardReturn.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "tools/EstimateToolWindow.h"
#include "tools/KakeCalcDlg.h"
#include "tools/KakeSimDlg.h"
#include "tools/KosyuSetDlg.h"
#include "tools/LineCalcDlg.h"
#include "tools/ListFindDlg.h"
#include "tools/model/RateDriver.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QObject>

namespace tools {

namespace {

// The program-wide progress window for a rate run.
class ServiceProgress : public RateProgressWindow
{
public:
    explicit ServiceProgress(framework::ProgressService& service) : m_service(service) {}
    // Closes the window also when an exception leaves the run. For an object declared inside a try
    // block this comes before the catch handler shows its message.
    ~ServiceProgress() override { m_service.CloseProgressWindow(); }
    ServiceProgress(const ServiceProgress&) = delete;
    ServiceProgress& operator=(const ServiceProgress&) = delete;
    void show(const std::string& text) override { m_service.ShowProgressWindow(text, 1, true, true); }
    void close() override { m_service.CloseProgressWindow(); }

private:
    framework::ProgressService& m_service;
};

// Record sets raise the file's modified flag as they write, also inside a transaction that is rolled
// back: a trial or a failed run puts the flag back as it was, since it left no change.
class ModifiedFlagScope
{
public:
    // m_was is read through m_path because path has been moved from by then, which relies on the
    // order of the members below. Build the scope before the run writes anything, or m_was would
    // record the run's own flag.
    ModifiedFlagScope(estdata::ModifiedFlags& flags, std::string path)
        : m_flags(flags), m_path(std::move(path)), m_was(m_flags.isModified(m_path))
    {
    }
    ~ModifiedFlagScope()
    {
        // A clean file on which a trial raised the flag is cleared again; a file that had changes
        // before the run keeps its flag, as does one after keep().
        if (!m_kept && !m_was)
            m_flags.clear(m_path);
    }
    ModifiedFlagScope(const ModifiedFlagScope&) = delete;
    ModifiedFlagScope& operator=(const ModifiedFlagScope&) = delete;
    void keep() { m_kept = true; }

private:
    estdata::ModifiedFlags& m_flags;
    std::string m_path;
    bool m_was;
    bool m_kept = false;
};

} // namespace

ToolCommands::ToolCommands(EstimateToolWindow& window) : m_window(window)
{
}

// A work type of 0 means there is none to act on. OpenRateDialog and OpenSimulation ask again, so
// a call that did not pass the command's update handler is stopped too.
bool ToolCommands::canRun() const
{
    std::string title;
    return m_window.engine() && !m_window.readOnly() && m_window.caretWorkType(&title) != 0;
}

std::function<void()> ToolCommands::givingKeyboardBack(std::function<void()> run)
{
    // The guard must be built before run and outlive it, so that the keyboard goes back after the
    // tool's boxes have closed. The handler holds this, so the ToolCommands object has to live as
    // long as the map can call it.
    return [this, run = std::move(run)] {
        const framework::KeyboardReturn back(m_window.dialogParent(),
                                             [this] { return m_window.takeKeyboard(); });
        run();
    };
}

void ToolCommands::Register(framework::CommandMap& map)
{
    // Every tool runs in dialogs and boxes of its own: once they have gone, the keyboard is back in the
    // window the tool ran from.
    const auto on = [this, &map](int id, std::function<void()> run) {
        map.on(id, givingKeyboardBack(std::move(run)));
    };
    const auto runnable = [this](framework::CommandUi& ui) { ui.enable(canRun()); };
    on(ID_SP_RIEKICALC, [this] { OpenRateDialog(RateKind::Profit); });
    map.onUpdate(ID_SP_RIEKICALC, runnable);
    on(ID_SP_TANKACALC, [this] { OpenRateDialog(RateKind::UnitPrice); });
    map.onUpdate(ID_SP_TANKACALC, runnable);
    on(ID_SP_MARUME, [this] { OpenRateDialog(RateKind::Rounding); });
    map.onUpdate(ID_SP_MARUME, runnable);
    if (m_window.isDetailView()) {
        on(ID_SU_KAKE, [this] { OpenRateDialog(RateKind::Quantity); });
        map.onUpdate(ID_SU_KAKE, runnable);
        on(ID_KOSYUSET, [this] { OpenKosyuSet(); });
        // Not while the estimate prints every line: the work types' print settings do not count then.
        map.onUpdate(ID_KOSYUSET, [this](framework::CommandUi& ui) {
            std::string title;
            // A read-only file is allowed here, unlike in canRun: OpenKosyuSet then shows the
            // settings but writes nothing.
            ui.enable(m_window.engine() && m_window.caretWorkType(&title) != 0 &&
                      m_window.settings().AllPrint != 1);
        });
        RegisterFind(map);
        // The state is one for the program, so a search in one detail window enables these two in
        // the others as well.
        const auto searched = [](framework::CommandUi& ui) { ui.enable(FindState().searched == 1); };
        map.onUpdate(ID_FIND_STR_NEXT, searched);
        map.onUpdate(ID_FIND_STR_PREV, searched);
        on(ID_LINE_CALC, [this] { OpenCalculator(); });
        map.onUpdate(ID_LINE_CALC, [this](framework::CommandUi& ui) {
            int column = 0;
            ui.enable(m_window.cellEditor(&column) != nullptr && !m_window.readOnly());
        });
    }
    on(ID_SIM_RIEKICALC, [this] { OpenSimulation(SimulationMode::Profit); });
    map.onUpdate(ID_SIM_RIEKICALC, runnable);
    on(ID_SIM_TANKACALC, [this] { OpenSimulation(SimulationMode::UnitPrice); });
    map.onUpdate(ID_SIM_TANKACALC, runnable);
    on(ID_TREERECALC, [this] { RecalcTree(); });
    // The recalculation covers the whole estimate, so it needs no work type at the caret, which
    // canRun would ask for.
    map.onUpdate(ID_TREERECALC,
                 [this](framework::CommandUi& ui) { ui.enable(m_window.engine() && !m_window.readOnly()); });
}

void ToolCommands::RegisterFind(framework::CommandMap& map)
{
    map.on(ID_FIND_STR, givingKeyboardBack([this] { Find(0); }));
    map.on(ID_FIND_STR_NEXT, givingKeyboardBack([this] { Find(1); }));
    map.on(ID_FIND_STR_PREV, givingKeyboardBack([this] { Find(2); }));
}

int ToolCommands::OpenRateDialog(RateKind kind)
{
    if (!canRun())
        return 0;
    // What was typed in the open cell is stored first, so that the rates are worked out on it as
    // well.
    m_window.storePendingEdit();
    services::WindowServices& services = m_window.windowServices();
    KakeCalcTarget target;
    m_window.caretWorkType(&target.title);
    if (m_window.isDetailView()) {
        target.selection = m_window.selectedLines(&target.startOrder, &target.endOrder);
    } else {
        target.treeOwner = true;
        // A single marked work type counts as no selection. ApplyRateCalc uses the same limit of
        // more than one, and the two must agree.
        target.selection = m_window.markedWorkTypes().size() > 1;
    }
    target.settings = &m_window.settings();
    target.master = m_window.isMaster();
    target.showTips = services.settings.Sys().Option.ShowToolTip == 1;
    target.driver = [this, kind](const KakeCalcParam& param, bool apply, AmountDelta* amounts) {
        return ApplyRateCalc(kind, param, apply, amounts);
    };
    target.markModified = [this, &services] { services.modifiedFlags.raise(m_window.workPath()); };
    CKakeCalcDlg dialog(kind, services.prompter, services.profile, m_window.dialogParent());
    dialog.SetCalcTarget(std::move(target));
    dialog.OnInitDialog();
    return dialog.exec();
}

ListFindData& ToolCommands::FindState()
{
    static ListFindData state;
    return state;
}

bool ToolCommands::Find(int mode)
{
    std::string title;
    const long list = m_window.caretWorkType(&title);
    if (list == 0)
        return false;
    services::WindowServices& services = m_window.windowServices();
    ListFindData& state = FindState();
    // File, list and start line are taken from this window on each call, while the text and the
    // other choices carry over from the last search. The dialog works on its own copy, so a cancel
    // leaves that text as it was.
    state.filePath = m_window.workPath();
    state.listId = list;
    state.startLine = m_window.cursorLine();
    // Each search opens its own record set on the file named in data. A database error is reported
    // here and turned into -1, the value for no line found.
    const auto search = [&services](const ListFindData& data) -> long {
        try {
            CEstItemSet set(services.records);
            set.SetDefaultDBName(data.filePath);
            set.Open();
            return set.database() ? FindListLine(*set.database(), data) : -1;
        } catch (const platform::db::DbException& e) {
            services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
            return -1;
        }
    };
    CListFindDlg dialog(search, services.settings.Sys().Option.ShowToolTip == 1, m_window.dialogParent());
    dialog.SetFindData(state);
    dialog.SetMode(mode);
    dialog.OnInitDialog();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetFindData(state);
    // Set also when nothing is found, so next and previous become available for the text just
    // tried.
    state.searched = 1;
    if (state.resultLine < 0) {
        services.prompter.MessageBox("文字列[" + state.text + "]は見つかりませんでした。", "検索",
                                     framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    m_window.moveToLine(state.resultLine);
    return true;
}

bool ToolCommands::OpenKosyuSet()
{
    std::string title;
    const long kosyu = m_window.caretWorkType(&title);
    CEstLineEngine* engine = m_window.engine();
    if (kosyu == 0 || !engine)
        return false;
    services::WindowServices& services = m_window.windowServices();
    try {
        CEstItemSet set(services.records);
        set.SetDefaultDBName(m_window.workPath());
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        KosyuSetData data;
        if (!set.database() || !LoadKosyuSetData(*set.database(), kosyu, &data))
            return false;
        const settings::EstSetData& settings = m_window.settings();
        CKosyuSetDlg dialog(settings, data, m_window.nodeLevel(), IsLowestLevel(*set.database(), kosyu),
                            m_window.readOnly(), services.settings.Sys().Option.ShowToolTip == 1,
                            m_window.dialogParent());
        if (dialog.exec() != QDialog::Accepted || m_window.readOnly())
            return false;
        estdata::EditRunner::Edit edit;
        edit.requery = false;
        const KosyuSetData edited = dialog.data();
        // The write runs inside EditRunner on the window's engine. If it does not end ok, the
        // method leaves before the modified flag is raised.
        if (!estdata::EditRunner(*engine, set)
                 .run(edit, [&](AmountDelta*) { SaveKosyuSetData(*set.database(), kosyu, edited); })
                 .ok())
            return false;
        services.modifiedFlags.raise(m_window.workPath());
        // The list reads the work type's settings again: its line marks column and the commands that
        // follow the print setting (不要行削除) go by the new ones.
        if (edited.printFlag != data.printFlag)
            m_window.rebuildColumns();
        return true;
    } catch (const platform::db::DbException& e) {
        services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    return false;
}

int ToolCommands::OpenCalculator()
{
    int column = 0;
    CEstEditCtrl* editor = m_window.cellEditor(&column);
    if (!editor)
        return 0;
    // With "1200" in column 7 the dialog gets column 7 and "1200"; in column 3 it gets -1 and an
    // empty text. The editor is passed in both cases.
    const bool figure = column == 5 || column == 7 || column == 8;
    services::WindowServices& services = m_window.windowServices();
    CLineCalcDlg dialog(services.prompter, m_window.settings(), editor, figure ? column : -1,
                        figure ? editor->GetText() : std::string(),
                        services.settings.Sys().Option.ShowToolTip == 1, m_window.dialogParent());
    dialog.OnInitDialog();
    return dialog.exec();
}

int ToolCommands::OpenSimulation(SimulationMode mode)
{
    if (!canRun())
        return 0;
    // The unit-price simulation leaves the cell as it is: what was typed there stays typed.
    if (mode == SimulationMode::Profit)
        m_window.storePendingEdit();
    services::WindowServices& services = m_window.windowServices();
    // Declared ahead of the dialog so that it outlives it: the target holds a plain pointer to it.
    ServiceProgress progress(services.progress);
    KakeSimTarget target;
    target.engine = m_window.engine();
    target.records = &services.records;
    target.workPath = m_window.workPath();
    target.settings = &m_window.settings();
    target.master = m_window.isMaster();
    target.showTips = services.settings.Sys().Option.ShowToolTip == 1;
    target.progress = &progress;
    target.markModified = [this, &services] { services.modifiedFlags.raise(m_window.workPath()); };
    target.afterRun = [this] { m_window.afterChange(); };
    // keep() is not called here, so whatever run writes, the flag goes back to its earlier state
    // when run returns or throws.
    target.withoutTrace = [this, &services](const std::function<bool()>& run) {
        ModifiedFlagScope modified(services.modifiedFlags, m_window.workPath());
        const bool ok = run();
        return ok;
    };
    try {
        // Errors from building the dialog reach the same handler and give 0, which is also the
        // value of QDialog::Rejected.
        CKakeSimDlg dialog(mode, services.prompter, services.profile, std::move(target),
                           m_window.dialogParent());
        dialog.OnInitDialog();
        return dialog.exec();
    } catch (const platform::db::DbException& e) {
        services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    return 0;
}

bool ToolCommands::ApplyRateCalc(RateKind kind, const KakeCalcParam& param, bool apply, AmountDelta* amounts)
{
    CEstLineEngine* engine = m_window.engine();
    std::string title;
    const long caret = m_window.caretWorkType(&title);
    if (!engine || caret == 0)
        return false;
    services::WindowServices& services = m_window.windowServices();
    RateJob job;
    job.kind = kind;
    job.param = param;
    job.node = caret;
    const std::vector<long> marked = m_window.markedWorkTypes();
    // A detail view uses its shown list whatever the range flag says. In a tree with range flag 1,
    // three marked work types give MarkedWorkTypes, while a single one falls through to the caret
    // work type.
    if (m_window.isDetailView()) {
        job.range = RateRange::ShownList;
    } else if (param.m_RangeFlag == 1 && marked.size() > 1) {
        job.range = RateRange::MarkedWorkTypes;
        job.marked = marked;
    } else {
        job.range = RateRange::CaretWorkType;
    }
    bool ok = false;
    // Stands outside the try so that its destructor runs after the record set is gone, whether the
    // run returns or throws.
    ModifiedFlagScope modified(services.modifiedFlags, m_window.workPath());
    try {
        CEstItemSet set(services.records);
        set.SetDefaultDBName(m_window.workPath());
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        ServiceProgress progress(services.progress);
        ok = RateDriver(*engine, set, &progress).Apply(job, apply, amounts);
        // Both conditions are needed: a trial can succeed too, and keeping it would leave an
        // unchanged file marked as modified.
        if (ok && apply)
            modified.keep();
    } catch (const platform::db::DbException& e) {
        services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    if (ok && apply)
        m_window.afterChange();
    return ok;
}

bool ToolCommands::RecalcTree()
{
    m_window.storePendingEdit();
    m_window.refreshSettings();
    CEstLineEngine* engine = m_window.engine();
    if (!engine || m_window.readOnly())
        return false;
    services::WindowServices& services = m_window.windowServices();
    bool ok = false;
    ModifiedFlagScope modified(services.modifiedFlags, m_window.workPath());
    try {
        CEstItemSet set(services.records);
        set.SetDefaultDBName(m_window.workPath());
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        set.Open();
        // Lives inside the try block, so the window is closed before the view is refreshed and a
        // message box appears.
        ServiceProgress progress(services.progress);
        progress.show("再計算中です。");
        ok = estdata::EditRunner(*engine, set).recalcAll().ok();
        if (ok)
            modified.keep();
    } catch (const platform::db::DbException& e) {
        services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    // Raises the flag even if the record sets did not; the scope has been kept by now, so it does
    // not clear it on return.
    if (ok)
        services.modifiedFlags.raise(m_window.workPath());
    // Also reached after a failed run or a database error, so the window is told in those cases
    // too.
    m_window.afterChange();
    // The progress window has gone with the run (a failed run has said why already).
    if (ok)
        services.prompter.MessageBox(kRecalcDoneText, "再計算",
                                     framework::MB_OK | framework::MB_ICONINFORMATION);
    return ok;
}

namespace {

// The commands of one window with the window's role, a child object of the window's view.
class ToolCommandsHolder : public QObject
{
public:
    ToolCommandsHolder(QObject& owner, std::unique_ptr<EstimateToolWindow> window)
        : QObject(&owner), m_window(std::move(window)), m_commands(*m_window)
    {
    }
    ToolCommands& commands() { return m_commands; }

private:
    // Must stand before m_commands, which keeps a reference to the window: members are built in
    // this order and destroyed in reverse.
    std::unique_ptr<EstimateToolWindow> m_window;
    ToolCommands m_commands;
};

} // namespace

void AttachToolCommands(QObject& owner, framework::CommandMap& map,
                        std::unique_ptr<EstimateToolWindow> window)
{
    // No delete is needed, since a QObject deletes its children. The handlers in map point into
    // this holder, so map must not call them once owner is gone.
    auto* holder = new ToolCommandsHolder(owner, std::move(window));
    holder->commands().Register(map);
}

} // namespace tools
