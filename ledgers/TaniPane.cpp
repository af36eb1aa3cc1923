// The unit ledger pane and the owner of the unit ledger's windows.
#include "ledgers/TaniPane.h"

#include "data/SeedFiles.h"
#include "framework/core/Prompter.h"
#include "ledgers/LedgerToolTips.h"
#include "ledgers/model/LedgerFiles.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/SystemSettings.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgers {

CTaniPane::CTaniPane(UnitLedgerModel& model, services::WindowServices& services, QDockWidget* dock)
    : QWidget(dock), m_dock(dock)
{
    setObjectName(QStringLiteral("TaniPaneContent"));
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("TaniPaneBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    m_menuButton = new QToolButton(bar);
    m_menuButton->setObjectName(QStringLiteral("TaniPaneMenu"));
    m_menuButton->setText(QString::fromUtf8(kMenuText));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);
    bar->addWidget(m_menuButton);
    connect(m_menu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction* action) { m_ledger->RunCommand(action->data().toInt()); });

    m_ledger = new CTaniDlg(model, LedgerInstance::Pane, services, this);
    // The pane's own tooltip, over its bar.
    SetLedgerToolTips({{bar, QString::fromUtf8(kToolTip)}, {m_menuButton, QString::fromUtf8(kToolTip)}},
                      [&settings = services.settings] { return settings.Sys().Option.ShowToolTip == 1; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_ledger, 1);
    setFocusProxy(m_ledger->codeField());

    dock->setWidget(this);
    connect(dock, &QDockWidget::visibilityChanged, this,
            [this](bool visible) { dockVisibilityChanged(visible); });
    connect(dock, &QDockWidget::topLevelChanged, this,
            [this](bool floating) { dockFloatingChanged(floating); });
    dockFloatingChanged(dock->isFloating());
}

void CTaniPane::fillMenu()
{
    m_menu->clear();
    m_ledger->FillMenu(*m_menu);
}

void CTaniPane::dockVisibilityChanged(bool visible)
{
    if (visible) {
        // Shown; the focus stays where it is (the pane also shows with the main window at start).
        m_ledger->controller().shown();
        return;
    }
    // Hidden (not merely behind another tab): edit mode ends with the question.
    if (m_dock->isHidden())
        m_ledger->controller().paneHidden();
}

void CTaniPane::dockFloatingChanged(bool floating)
{
    m_ledger->controller().setFloating(floating);
    m_ledger->alwaysShowButton()->setVisible(floating);
}

// ---- The owner

UnitLedgerWindows::UnitLedgerWindows(services::WindowServices& services, QWidget* mainWindow,
                                     QDockWidget* dock)
    : m_services(services), m_mainWindow(mainWindow), m_dock(dock)
{
}

bool UnitLedgerWindows::FileExists() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(UnitLedgerPath(m_services.paths.dataFolder), ec);
}

bool UnitLedgerWindows::Create()
{
    const std::filesystem::path path = UnitLedgerPath(m_services.paths.dataFolder);
    if (m_model) {
        // Asked for again: a file deleted (or replaced) since the model read it is made again (the
        // user told, as at a start), and both windows show the file now there.
        if (FileExists() && !m_model->FileMoved())
            return true;
        if (!estdata::EnsureSharedDatabase(m_services.records, path, kUnitLedgerDatabaseSeed))
            return false;
        m_model->LoadUnits();
        return true;
    }
    if (!estdata::EnsureSharedDatabase(m_services.records, path, kUnitLedgerDatabaseSeed))
        return false;
    m_model = std::make_unique<UnitLedgerModel>(path, m_services.prompter);
    m_showAtStart = ShowLedgerAtStart(ReadLedgerWindowState(m_services.profile, kUnitLedgerKeys));
    m_topLevel = new CTaniDlg(*m_model, LedgerInstance::TopLevel, m_services, m_mainWindow);
    m_topLevel->hide();
    m_pane = new CTaniPane(*m_model, m_services, m_dock);
    setInsertion(m_insertion, m_focusEstimate);
    setAltRelease(m_altReleased);
    m_topLevel->setWindowKeys(m_masterKey, m_wordKey, m_estimateKey);
    for (CTaniDlg* dlg : {m_topLevel, paneLedger()})
        dlg->setEnsureFile([this] { return Create(); });
    return true;
}

UnitLedgerWindows::~UnitLedgerWindows()
{
    // The windows go before the model they show (the main window may outlive this object briefly).
    delete m_topLevel;
    if (m_dock && m_pane && m_dock->widget() == m_pane)
        m_dock->setWidget(nullptr);
    delete m_pane;
}

void UnitLedgerWindows::setInsertion(const UnitInsertion& insertion,
                                     const std::function<void()>& focusEstimate)
{
    m_insertion = insertion;
    m_focusEstimate = focusEstimate;
    for (CTaniDlg* dlg : {m_topLevel, paneLedger()})
        if (dlg) {
            dlg->setInsertion(insertion);
            dlg->setFocusEstimate(focusEstimate);
        }
}

void UnitLedgerWindows::setAltRelease(std::function<void(QWidget* from)> released)
{
    m_altReleased = std::move(released);
    for (CTaniDlg* dlg : {m_topLevel, paneLedger()})
        if (dlg)
            dlg->setAltRelease(m_altReleased);
}

void UnitLedgerWindows::setWindowKeys(std::function<void()> masterLedger, std::function<void()> wordLedger,
                                      std::function<void()> estimate)
{
    m_masterKey = std::move(masterLedger);
    m_wordKey = std::move(wordLedger);
    m_estimateKey = std::move(estimate);
    if (m_topLevel)
        m_topLevel->setWindowKeys(m_masterKey, m_wordKey, m_estimateKey);
}

void UnitLedgerWindows::Activate()
{
    if (m_topLevel)
        m_topLevel->Activate();
}

bool UnitLedgerWindows::IsTopLevelShown() const
{
    return m_topLevel && m_topLevel->isVisible();
}

void UnitLedgerWindows::ToggleTopLevel()
{
    if (!m_topLevel)
        return;
    if (m_topLevel->isVisible())
        m_topLevel->close();
    else
        m_topLevel->Activate();
}

void UnitLedgerWindows::ShowInPane(const std::string& cellText)
{
    CTaniDlg* ledger = paneLedger();
    if (!ledger)
        return;
    m_dock->show();
    m_dock->raise();
    ledger->ShowCellUnit(cellText);
    m_dock->activateWindow();
    ledger->codeField()->setFocus();
}

bool UnitLedgerWindows::SaveLedgerState()
{
    // As the word ledger's: both windows end edit mode first, so that the save question comes before
    // anything is written, and a failed store keeps the program open with the edits. Then each marks
    // its entry; a file another program holds is told once, after the question: the marks stop at the
    // first error, and none is written when No's reload already failed on the file. A failed mark
    // keeps nothing of the user's from being stored, so the close goes on.
    if (!m_model)
        return true;
    const int shown = m_model->errorsShown();
    for (CTaniDlg* ledger : {paneLedger(), m_topLevel})
        if (ledger && !ledger->controller().closeEditMode())
            return false;
    bool marked = m_model->errorsShown() == shown;
    for (CTaniDlg* ledger : {paneLedger(), m_topLevel})
        if (ledger)
            marked = marked && m_model->SaveLedgerState(ledger->controller().currentRow());
    if (m_topLevel)
        m_topLevel->WriteWindowState();
    return true;
}

void UnitLedgerWindows::ColoursChanged()
{
    for (CTaniDlg* dlg : {m_topLevel, paneLedger()})
        if (dlg)
            dlg->ColoursChanged();
}

} // namespace ledgers
