// The word ledger's windows in the running program.
#include "ledgers/WordLedgerWindows.h"

#include "data/SeedFiles.h"
#include "framework/core/Prompter.h"
#include "ledgers/LedgerToolTips.h"
#include "ledgers/model/LedgerFiles.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/SystemSettings.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

namespace ledgers {

CStrPaneContent::CStrPaneContent(WordLedgerModel& model, services::WindowServices& services,
                                 WordLedgerHooks hooks, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StrPaneContent"));
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("StrPaneBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    m_menuButton = new QToolButton(bar);
    m_menuButton->setObjectName(QStringLiteral("StrPaneMenu"));
    m_menuButton->setText(QStringLiteral("メニュー"));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(menu);
    bar->addWidget(m_menuButton);
    m_ledger = new CStrDlg(model, LedgerInstance::Pane, services, std::move(hooks), this);
    // The pane's own tooltip, over its bar.
    SetLedgerToolTips(
        {{bar, QString::fromUtf8(CStrDlg::kToolTip)}, {m_menuButton, QString::fromUtf8(CStrDlg::kToolTip)}},
        [&settings = services.settings] { return settings.Sys().Option.ShowToolTip == 1; });
    // The menu's commands go to the pane's ledger window, enabled as it says now.
    QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_ledger->FillMenu(*menu); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_ledger, 1);
    setFocusProxy(m_ledger->list());
}

WordLedgerWindows::WordLedgerWindows(services::WindowServices& services, QWidget* mainWindow,
                                     QDockWidget* pane, WordLedgerHooks hooks)
    : m_services(services), m_mainWindow(mainWindow), m_hooks(std::move(hooks)), m_dock(pane)
{
    m_hooks.ensureFile = [this] { return Create(); };
}

bool WordLedgerWindows::FileExists() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(WordLedgerPath(m_services.paths.dataFolder), ec);
}

bool WordLedgerWindows::Create()
{
    const std::filesystem::path path = WordLedgerPath(m_services.paths.dataFolder);
    if (m_model) {
        // Asked for again: a file deleted (or replaced) since the model read it is made again (the
        // user told, as at a start), and both windows show the file now there.
        if (FileExists() && !m_model->FileMoved())
            return true;
        if (!estdata::EnsureSharedDatabase(m_services.records, path, kWordLedgerDatabaseSeed))
            return false;
        m_model->LoadGroups();
        return true;
    }
    if (!estdata::EnsureSharedDatabase(m_services.records, path, kWordLedgerDatabaseSeed))
        return false;
    m_model = std::make_unique<WordLedgerModel>(path, m_services.prompter);
    m_model->LoadGroups();

    m_topLevel = new CStrDlg(*m_model, LedgerInstance::TopLevel, m_services, m_hooks, m_mainWindow);
    m_topLevel->hide();
    if (QDockWidget* pane = m_dock) {
        WordLedgerHooks paneHooks = m_hooks;
        paneHooks.hidePane = [this] {
            if (m_dock)
                m_dock->hide();
        };
        m_pane = new CStrPaneContent(*m_model, m_services, std::move(paneHooks), pane);
        pane->setWidget(m_pane);
        CStrDlg* ledger = m_pane->ledger();
        ledger->controller().setFloating(pane->isFloating());
        ledger->setAlwaysShowButtonVisible(pane->isFloating());
        QObject::connect(pane, &QDockWidget::topLevelChanged, m_pane, [ledger](bool floating) {
            ledger->controller().setFloating(floating);
            ledger->setAlwaysShowButtonVisible(floating);
        });
        // Closing the pane (not a tab of it going behind another) ends edit mode with the question.
        QObject::connect(pane, &QDockWidget::visibilityChanged, m_pane, [this, ledger](bool visible) {
            // Shown again: the ledger window too (hiding the pane hid it), or the pane would be empty.
            if (visible) {
                ledger->ShowLedger(true);
                return;
            }
            if (m_dock && m_dock->isHidden())
                ledger->ShowLedger(false);
        });
        // Made while the pane shows (its file was made again): the ledger shows at once.
        if (pane->isVisible())
            ledger->ShowLedger(true);
    }
    return true;
}

WordLedgerWindows::~WordLedgerWindows()
{
    delete m_topLevel.data();
    if (m_dock && m_pane)
        m_dock->setWidget(nullptr);
    delete m_pane.data();
}

void WordLedgerWindows::Activate()
{
    if (!Create() || !m_topLevel)
        return; // the file could not be made: the user was told
    m_topLevel->ShowLedger(true);
    m_topLevel->raise();
    m_topLevel->activateWindow();
    m_topLevel->list()->setFocus();
}

void WordLedgerWindows::Toggle()
{
    if (m_topLevel && m_topLevel->isVisible())
        m_topLevel->ShowLedger(false);
    else
        Activate();
}

bool WordLedgerWindows::isTopLevelShown() const
{
    return m_topLevel && m_topLevel->isVisible();
}

void WordLedgerWindows::ShowAtStart()
{
    if (m_topLevel && m_topLevel->showAtStart())
        m_topLevel->ShowLedger(true);
}

bool WordLedgerWindows::SaveLedgerState()
{
    // Both windows end edit mode first, so that the save question comes before anything is written.
    // Then the group in use, the same in both (they share the model), is marked once: a file another
    // program holds is told once, after the question (also when No's reload of the words already
    // failed on it: nothing is written then). A failed mark keeps nothing of the user's from being
    // stored, so the close goes on; a failed store does not.
    bool ok = true;
    const int shown = m_model ? m_model->errorsShown() : 0;
    for (CStrDlg* ledger : {paneLedger(), topLevel()})
        if (ledger && !ledger->EndEditMode())
            ok = false;
    if (ok && m_model && m_model->errorsShown() == shown)
        m_model->MarkFocusGroup();
    if (m_topLevel)
        m_topLevel->WriteWindowState();
    return ok;
}

void WordLedgerWindows::RefreshColours()
{
    if (m_topLevel)
        m_topLevel->RefreshColours();
    if (CStrDlg* pane = paneLedger())
        pane->RefreshColours();
}

} // namespace ledgers
