// The main window: creation and layout in menu-bar or ribbon mode, the docking panes, the looks,
// the first placement and the status bar's operations.
#include "app/MainFrame.h"

#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainFrameFactory.h"
#include "app/MainFrameTables.h"
#include "app/MainStatusBar.h"
#include "app/TreeViewPane.h"
#include "files/model/FileOpener.h"
#include "files/model/RecentFiles.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "ledgers/TaniPane.h"
#include "master/MstViewPane.h"
#include "platform/db/DbException.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "services/EditBuffers.h"
#include "services/PaneHostedView.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/SystemSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>

namespace app {

namespace {

// Builds the main window and keeps its menus, panes, look and caption in step with what is open.
// The constructor works in a fixed order: the actions, then the menu bar or ribbon that shows
// them, the status bar, the panes, the saved placement and the saved bar state; the undo store
// must then open before m_bCreated is set. Focus changes feed two flags from which commandFrame
// picks the frame that commands go to. SetRibbonMode can later swap menu bar and ribbon, and the
// profile carries look and bar layout from one run to the next.
constexpr const char* kLookSection = "Workspace";
constexpr const char* kBarSection = "MainFrameTool";

QDockWidget* makeLedgerPane(const char* caption, const char* name, int controlId, QWidget* parent)
{
    auto* pane = new QDockWidget(QString::fromUtf8(caption), parent);
    // saveState and restoreState recognise a pane by its object name, so the name must be unique
    // and stay the same between runs.
    pane->setObjectName(QString::fromUtf8(name));
    pane->setProperty("controlId", controlId);
    auto* content = new QLabel(pane); // the ledger's own window replaces it
    // A label does not paint its background by itself; without this the role set next would have
    // no effect.
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    pane->setWidget(content);
    return pane;
}

QPalette lookPalette(int id, const QPalette& current)
{
    // Starts from the style's standard palette, not the current one, so no colour of the previous
    // look is left behind.
    const auto tinted = [](QColor window, QColor button, QColor highlight) {
        QPalette p = QApplication::style()->standardPalette();
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::Button, button);
        p.setColor(QPalette::Highlight, highlight);
        p.setColor(QPalette::HighlightedText, Qt::white);
        return p;
    };
    switch (id) {
    case 205:
        return QApplication::style()->standardPalette();
    case 206:
        return tinted(QColor(240, 240, 240), QColor(246, 246, 246), QColor(49, 106, 197));
    case 207:
        return tinted(QColor(236, 233, 216), QColor(243, 241, 232), QColor(49, 106, 197));
    case 208:
        return tinted(QColor(195, 218, 249), QColor(221, 236, 254), QColor(75, 120, 202));
    case 209:
        return tinted(QColor(238, 237, 229), QColor(245, 244, 238), QColor(49, 106, 197));
    case 210:
        return tinted(QColor(233, 236, 244), QColor(242, 244, 249), QColor(51, 153, 255));
    case 215:
        return tinted(QColor(213, 228, 242), QColor(227, 239, 255), QColor(43, 87, 151));
    case 216: {
        // Window and button are dark here, so their texts are made light. The calls without a
        // colour group set all groups, which is why the disabled colours must come after them.
        QPalette p = tinted(QColor(83, 83, 83), QColor(105, 105, 105), QColor(232, 142, 52));
        p.setColor(QPalette::WindowText, QColor(240, 240, 240));
        p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
        return p;
    }
    case 217:
        return tinted(QColor(229, 233, 238), QColor(240, 242, 245), QColor(64, 110, 170));
    case 218:
        return tinted(QColor(221, 235, 235), QColor(235, 245, 245), QColor(40, 130, 140));
    case 219:
        return tinted(QColor(220, 230, 244), QColor(233, 240, 250), QColor(51, 153, 255));
    default:
        return current; // Office 2007 with its style unchanged
    }
}

} // namespace

CMainFrame::CMainFrame(services::WindowServices& windowServices, Setup setup)
    : m_services(windowServices), m_bRibbonMode(setup.ribbonMode), m_bMdiTabs(setup.mdiTabs),
      m_bDeveloperMode(setup.developerMode), m_keepSession(std::move(setup.keepSession)),
      m_finishClose(std::move(setup.finishClose)), m_undoBuf(m_undoRecords, &m_undoWindows),
      m_copyBuffer(m_services.records, m_services.paths.workFolder), m_workspace(new QMdiArea(this)),
      m_actions(m_services.router, this), m_timers(this, [this](unsigned id) { onTimer(id); })
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    // Only read at this point; OnApplicationLook applies it once the actions exist.
    m_nLookId = m_services.profile.GetProfileInt(kLookSection, "ApplicationLook", kDefaultLook);
    setCentralWidget(m_workspace.area());
    setAcceptDrops(true);
    m_workspace.area()->setBackground(QColor(171, 171, 171));
    // A window that keeps a least size of its own (a cover: its band's figures) may be larger than the
    // area of a narrow main window, maximised or tabbed: the area scrolls to it instead of cutting it.
    m_workspace.area()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace.area()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resize(1024, 720);

    // The actions must exist before the loops below look them up by id.
    AddMainCommands(m_actions);
    // A command's key acts wherever the window has the focus, whatever shows the command: a QAction's
    // key acts only for its visible widgets, and the ribbon shows one tab's buttons at a time (Alt+T,
    // 単位台帳 on 表示, did nothing with ホーム in front); a cover window's print is on no menu at all.
    for (const MainCommand& c : MainCommandTable())
        addAction(m_actions.action(c.id));
    for (const MainCommand& c : CoverWindowCommands())
        addAction(m_actions.action(c.id));
    // Ids in the range that have no text get no action, and fillDynamicMenu passes over the same
    // gaps.
    for (int id = ID_VIEW_APPLOOK_FIRST; id <= ID_VIEW_APPLOOK_LAST; ++id)
        if (const char* text = ApplicationLookText(id))
            m_actions.add({id, text, nullptr, nullptr, nullptr});
    buildCommandMap();

    // This also writes the look to the profile, so a first run stores the default.
    OnApplicationLook(m_nLookId);
    applyMdiTabs();

    // Made before the mode is chosen, because createRibbonMode hands it to the ribbon, which does
    // not own it.
    m_lookMenu = new QMenu(QStringLiteral("アプリケーションの外観"), this);
    fillDynamicMenu(m_lookMenu, nullptr, "looks");
    m_actions.watchMenu(m_lookMenu);
    if (m_bRibbonMode)
        createRibbonMode();
    else
        createMenuBarMode();

    m_wndStatusBar = new MainStatusBar(this);
    setStatusBar(m_wndStatusBar);
    EditModeIndicator::SetMainFrame(this);

    createDockingWindows();
    createUnitLedger();
    // Which of the tree pane and the MDI area the user works in: the command route follows it.
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // No widget has the focus, as when another program comes to the front. The flags stay, so
        // commands keep their target.
        if (!now)
            return;
        // Focus outside the three places tested here, such as in a ledger pane, changes neither
        // flag.
        if (m_wndTreePane->isAncestorOf(now)) {
            m_bPaneFocused = true;
            m_bMstPaneFocused = false;
        } else if (m_wndMstPane->isAncestorOf(now) || now == m_wndMstPane) {
            // m_bPaneFocused keeps its value; commandFrame looks at the master flag first.
            m_bMstPaneFocused = true;
        } else if (m_workspace.area()->isAncestorOf(now)) {
            m_bPaneFocused = false;
            m_bMstPaneFocused = false;
        }
        applyWindowKeys();
    });
    m_activationWatch = QObject::connect(m_workspace.area(), &QMdiArea::subWindowActivated, this,
                                         [this] { applyWindowKeys(); });
    // The window takes its saved place and state while it is still hidden, before the bars and panes
    // are restored: their widths are laid out in that size (a maximised window's as it grows to it),
    // not in the default size of a window not yet placed, which would narrow a wide pane for good.
    applySavedPlacement();
    restoreBarState();
    // On failure the constructor ends early: m_bCreated stays false, and neither the idle updates
    // nor the focus timer are started.
    if (!openUndoStore())
        return;
    m_actions.startIdleUpdates(200);
    m_timers.setSingleShot(FocusTimer, 200);
    watchStartInput();
    m_bCreated = true;
}

CMainFrame::~CMainFrame()
{
    // The focus moves while the panes go: no notice may reach this half-destroyed window.
    QObject::disconnect(m_focusWatch);
    QObject::disconnect(m_activationWatch);
    QObject::disconnect(m_captionWatch);
    // The shared edit buffers were given a reference to this member in openUndoStore and must drop
    // it before the member is destroyed.
    m_services.editBuffers.detach(m_undoBuf);
    // Cleared only while it still points to this window, so another main window's entry is left
    // alone.
    if (EditModeIndicator::MainFrame() == this)
        EditModeIndicator::SetMainFrame(nullptr);
    delete m_pSplash.data();
}

// The undo database is made now, so that a program that cannot keep undo steps never starts.
bool CMainFrame::openUndoStore()
{
    std::string path;
    // An exception and an empty path are the same failure here; both lead to the one message
    // below.
    try {
        path = m_undoBuf.OpenUndoDb();
    } catch (const platform::db::DbException&) {
        path.clear();
    }
    if (path.empty()) {
        m_services.prompter.MessageBox(platform::Format("[%s]が無いので起動できません。", "EstData.mdb"),
                                       kAppTitle, framework::MB_ICONSTOP);
        return false;
    }
    // Attached only after the store has opened, so other windows do not get buffers without a
    // database behind them.
    m_services.editBuffers.attach(m_undoBuf, m_copyBuffer);
    return true;
}

void CMainFrame::UndoRecords::markModified(const std::string& dbPath)
{
    m_frame.m_services.records.markModified(dbPath);
}

framework::Prompter& CMainFrame::UndoRecords::prompter() const
{
    return m_frame.m_services.records.prompter();
}

void CMainFrame::UndoRecords::sendToFileFrames(const std::string& dbPath, const EstUpdateData& notice)
{
    m_frame.m_services.records.sendToFileFrames(dbPath, notice);
}

std::filesystem::path CMainFrame::UndoRecords::dataFolder() const
{
    return m_frame.m_services.records.dataFolder();
}

void CMainFrame::UndoRecords::fatalExit(const std::string& text)
{
    // While the window is still being built, the error is only shown and control returns to the
    // caller. Once m_bCreated is set, the record service's own exit is used.
    if (m_frame.m_bCreated)
        m_frame.m_services.records.fatalExit(text);
    else
        m_frame.m_services.prompter.MessageBox(
            platform::Format("致命的エラー\n%s\n強制終了します。", text.c_str()), {},
            framework::MB_ICONERROR);
}

bool CMainFrame::UndoRecords::isFirstRun() const
{
    return m_frame.m_services.records.isFirstRun();
}

void CMainFrame::applyMdiTabs()
{
    QMdiArea* area = m_workspace.area();
    // Without tabs nothing needs setting, since separate sub-windows are the default of QMdiArea.
    if (!m_bMdiTabs)
        return;
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabsClosable(true);
    area->setTabsMovable(true);
    area->setDocumentMode(true);
    area->setTabShape(QTabWidget::Rounded);
}

void CMainFrame::createRibbonMode()
{
    m_fileMenu = new QMenu(QStringLiteral("ファイル(&F)"), this);
    // The first entry of MainMenus serves as the file menu, here and in createMenuBarMode, so its
    // place in the table matters.
    BuildMenu(m_fileMenu, MainMenus().front().children, m_actions,
              [this](QMenu* menu, QAction* marker, const std::string& kind) {
                  fillDynamicMenu(menu, marker, kind);
              });
    QObject::connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { OnInitMenuPopup(m_fileMenu); });
    m_wndRibbonBar = new CEstRibbonBar(m_actions, m_fileMenu, m_lookMenu, this);
    // Only the user's own choice is stored. Folding a low window goes through SetRibbonExpanded
    // and leaves the setting alone, which lets resizeEvent bring the ribbon back.
    m_wndRibbonBar->onUserMinimize = [this](bool minimized) {
        m_services.settings.SetShowRibbon(m_services.profile, minimized ? 0 : 1);
    };
    setMenuWidget(m_wndRibbonBar);
    setMinimumSize(320, 120); // the window may get low enough for the ribbon to fold away
}

void CMainFrame::SetRibbonMode(bool ribbon)
{
    // Asking for the mode already in use, or switching while the window closes, does nothing.
    if (ribbon == m_bRibbonMode || m_bClosing)
        return;
    // The bars of the other mode go; QMainWindow deletes the menu widget it replaces.
    if (ribbon) {
        for (std::vector<QToolBar*>* bars : {&m_wndToolBar, &m_userToolBars}) {
            for (QToolBar* bar : *bars) {
                removeToolBar(bar);
                // deleteLater keeps the bar alive until control is back in the event loop, so a
                // switch started from one of its buttons does not destroy that button during its
                // own click.
                bar->deleteLater();
            }
            // The lists must not keep pointers to the deleted bars, because createMenuBarMode
            // appends to m_wndToolBar.
            bars->clear();
        }
        m_toolbarLayout = ToolbarLayout();
        m_fileMenu = nullptr; // a menu of the menu bar
        m_bRibbonMode = true;
        createRibbonMode();
    } else {
        // In ribbon mode the file menu is a child of the window, not of a menu bar, so it does not
        // go with the ribbon and is deleted here. The null pointer then lets createMenuBarMode
        // take its first menu as the file menu.
        if (m_fileMenu) {
            m_fileMenu->hide();
            m_fileMenu->deleteLater();
            m_fileMenu = nullptr;
        }
        // Set to null before setMenuBar gives up the ribbon widget, since resizeEvent and
        // UpdateRibbonUndoLabel go by this pointer.
        m_wndRibbonBar = nullptr;
        m_bRibbonMode = false;
        setMenuBar(new QMenuBar(this));
        // Lifts the least size of 320 by 120 that createRibbonMode set.
        setMinimumSize(0, 0);
        createMenuBarMode();
    }
    m_actions.updateAll();
}

void CMainFrame::createMenuBarMode()
{
    const auto fill = [this](QMenu* menu, QAction* marker, const std::string& kind) {
        fillDynamicMenu(menu, marker, kind);
    };
    for (const MenuNode& top : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.title));
        // Holds for the first menu only; later passes find the pointer set.
        if (!m_fileMenu)
            m_fileMenu = menu;
        BuildMenu(menu, top.children, m_actions, fill);
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnInitMenuPopup(menu); });
    }
    const std::vector<ToolBarSpec>& bars = MainToolBars();
    // The last bar of the table is for developer mode only, so a new bar must go before it. Five
    // entries give four bars otherwise. The table must not be empty, as the unsigned subtraction
    // would wrap.
    const std::size_t count = m_bDeveloperMode ? bars.size() : bars.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        auto* bar = new QToolBar(QString::fromUtf8(bars[i].title), this);
        // Built from the control id so that the saved state finds the bar again: id 12 gives
        // ToolBar12.
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(bars[i].controlId));
        bar->setProperty("controlId", bars[i].controlId);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Its entry in the menus that show it; the bar's title never changes, so the text stays.
        bar->toggleViewAction()->setText(QString::fromUtf8(bars[i].menuText));
        addToolBar(Qt::TopToolBarArea, bar);
        m_wndToolBar.push_back(bar);
    }
    initToolbarLayout(); // fills the bars, from the stored layout where there is one
}

void CMainFrame::createDockingWindows()
{
    m_wndTreePane = new CTreeViewPane(*this, m_services.prompter, this);
    m_wndTreePane->onHostChanged = [this] {
        // The caption follows the hosted estimate's title (saved under a new name, read-only, the
        // recovered mark gone).
        QObject::disconnect(m_captionWatch);
        // An empty pane has no tree and so no frame to watch; updateCaption then falls back to the
        // program's title.
        framework::View* tree = m_wndTreePane->treeView();
        if (framework::ChildFrame* frame = tree ? tree->GetParentFrame() : nullptr)
            m_captionWatch = connect(frame, &QWidget::windowTitleChanged, this, [this] { updateCaption(); });
        updateCaption();
    };
    m_wndMstPane = new master::CMstViewPane(*this, this);
    for (const int id : {ID_OPEN_MASTER, ID_EDIT_COPY, ID_LINECOPY, ID_OPEN_SELECTED, IDM_LOWERWINDOW,
                         IDM_UPPERWINDOW, ID_PANE_SHOW_TREE}) {
        const MainCommand* c = FindMainCommand(id);
        // An icon is set only where the pane has the action and the command table names an icon;
        // the others stay as the pane made them.
        if (QAction* action = m_wndMstPane->actions().action(id); action && c && c->icon)
            action->setIcon(MakeCommandIcon(c->icon));
    }
    m_wndTaniPane = makeLedgerPane("単位台帳", "TaniPane", 365, this);
    m_wndStrPane = makeLedgerPane("単語台帳", "StrPane", 366, this);
    // Entries are matched to panes by object name, so a pane whose name is not in the table keeps
    // its own title as menu text.
    for (QDockWidget* pane : {static_cast<QDockWidget*>(m_wndTreePane),
                              static_cast<QDockWidget*>(m_wndMstPane), m_wndTaniPane, m_wndStrPane})
        for (const PaneMenuText& entry : PaneMenuTexts())
            if (pane->objectName() == QLatin1String(entry.objectName))
                pane->toggleViewAction()->setText(QString::fromUtf8(entry.text));
    const QStyle* style = QApplication::style();
    m_wndTreePane->setWindowIcon(style->standardIcon(QStyle::SP_DirIcon));
    m_wndMstPane->setWindowIcon(style->standardIcon(QStyle::SP_FileDialogListView));
    m_wndTaniPane->setWindowIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_wndStrPane->setWindowIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));

    // Two tab groups share the left side: master and tree in one, the two ledgers in the other.
    // The raise calls come after the tabbing, because they choose the tab in front of each group.
    addDockWidget(Qt::LeftDockWidgetArea, m_wndMstPane);
    tabifyDockWidget(m_wndMstPane, m_wndTreePane);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndTaniPane);
    tabifyDockWidget(m_wndTaniPane, m_wndStrPane);
    m_wndTreePane->show();
    m_wndTreePane->raise();
    m_wndTaniPane->raise();
    // Qt treats these sizes as proportions of the room there is. They are the layout of a first
    // run; restoreBarState replaces them where a state was saved.
    resizeDocks({m_wndTreePane, m_wndTaniPane}, {440, 200}, Qt::Vertical);
    resizeDocks({m_wndTreePane}, {260}, Qt::Horizontal);
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::South);
}

void CMainFrame::restoreBarState()
{
    std::vector<std::uint8_t> state;
    // With nothing stored, the layout stays as built. The last argument is a version that
    // restoreState compares with the saved one: a state saved in ribbon mode (2) is refused in
    // menu-bar mode (1), whose bars differ.
    if (m_services.profile.GetProfileBinary(kBarSection, "State", state) && !state.empty())
        restoreState(
            QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size())),
            m_bRibbonMode ? 2 : 1);
}

void CMainFrame::saveBarState()
{
    // The version must be chosen as in restoreBarState. Both modes write the same entry, so the
    // later save replaces the earlier one.
    const QByteArray state = saveState(m_bRibbonMode ? 2 : 1);
    m_services.profile.WriteProfileBinary(kBarSection, "State",
                                          std::vector<std::uint8_t>(state.begin(), state.end()));
}

void CMainFrame::fillDynamicMenu(QMenu* menu, QAction* marker, const std::string& kind)
{
    if (kind == "looks") {
        // These actions stay in the menu, so the property keeps a second call from adding them
        // again.
        if (!menu->property("filled").toBool()) {
            // An action group is exclusive by default, so checking one look unchecks the one
            // before.
            auto* group = new QActionGroup(menu);
            for (int id = ID_VIEW_APPLOOK_FIRST; id <= ID_VIEW_APPLOOK_LAST; ++id)
                if (QAction* a = m_actions.action(id)) {
                    a->setCheckable(true);
                    group->addAction(a);
                    menu->insertAction(nullptr, a);
                }
            menu->setProperty("filled", true);
        }
        return;
    }
    if (kind == "bars") {
        if (!menu->property("filled").toBool()) {
            for (QToolBar* bar : m_wndToolBar)
                menu->addAction(bar->toggleViewAction());
            menu->addSeparator();
            for (QDockWidget* pane : {static_cast<QDockWidget*>(m_wndTreePane),
                                      static_cast<QDockWidget*>(m_wndMstPane), m_wndTaniPane, m_wndStrPane})
                menu->addAction(pane->toggleViewAction());
            menu->setProperty("filled", true);
        }
        return;
    }
    if (kind == "recent" && marker) {
        // actions() returns a copy of the list, so deleting while looping is fine, and a deleted
        // action leaves its menu by itself.
        for (QAction* a : menu->actions())
            if (a->property("recentEntry").toBool())
                delete a;
        const QList<QAction*> all = menu->actions();
        const qsizetype at = all.indexOf(marker);
        // The list is read again after the deletion, or this could be an entry just deleted. With
        // the marker in last place it is null, and insertAction then appends.
        QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
        const std::vector<std::string>& entries = m_services.recentFiles.RecentFileEntries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto* a =
                new QAction(NumberedMenuText(static_cast<int>(i), QString::fromStdString(entries[i])), menu);
            a->setProperty("recentEntry", true);
            // Copied for the handler, because the list of recent files can change before the user
            // clicks.
            const std::string path = entries[i];
            QObject::connect(a, &QAction::triggered, this,
                             [this, path] { m_services.opener.Open(path, files::FileOpener::UserOpen()); });
            menu->insertAction(before, a);
        }
        if (!entries.empty()) {
            QAction* sep = new QAction(menu);
            sep->setSeparator(true);
            // Marked like the entries, so the next refill removes the separator with them.
            sep->setProperty("recentEntry", true);
            menu->insertAction(before, sep);
        }
    }
}

framework::View* CMainFrame::activeTreeView() const
{
    // A hosted tree takes precedence over any tree in a window of its own.
    if (framework::View* hosted = m_wndTreePane ? m_wndTreePane->treeView() : nullptr)
        return hosted;
    // A master opened for editing has its tree in a window of its own.
    for (const services::CWindowMap* entry : m_services.windowMap.AllWindows()) {
        framework::View* view =
            entry->key == services::WindowKey::Tree() && entry->frame ? entry->frame->view() : nullptr;
        const framework::Document* document = view ? view->GetDocument() : nullptr;
        // A tree open for viewing only, or meant for the pane, is passed over; the first one that
        // fits is returned, or null when none does.
        if (document && document->openContext().forEdit && !document->openContext().inPane)
            return view;
    }
    return nullptr;
}

int CMainFrame::CloseEstimate()
{
    if (m_wndTreePane->treeView())
        return m_wndTreePane->CloseEstimate();
    framework::View* tree = activeTreeView();
    framework::ChildFrame* frame = tree ? tree->GetParentFrame() : nullptr;
    if (!frame)
        return 0;
    // Read before the close, as the document may be gone afterwards.
    const bool prompted = tree->GetDocument() && tree->GetDocument()->IsModified();
    // QPointer turns null when the view is destroyed. A view still there gives 0, as does one that
    // closed unmodified; 1 means a modified one has gone.
    const QPointer<framework::View> watched(tree);
    frame->close(); // the document's CanCloseFrame asks to save when it is modified
    if (watched)
        return 0;
    return prompted ? 1 : 0;
}

// Tries the master pane's lines first, then the view shown in the tree pane, then the active
// window of the MDI area. The result is null when there is no active window and no pane view
// qualifies.
framework::ChildFrame* CMainFrame::commandFrame() const
{
    // The master ledger's lines while the user works in that pane: find and the level commands of the
    // menus reach them.
    if (m_bMstPaneFocused && m_wndMstPane && m_wndMstPane->isVisible()) {
        framework::View* lines = m_wndMstPane->shownView();
        // Only the detail lines count. When the master pane shows another view, the search goes on
        // below.
        if (lines && lines == m_wndMstPane->detailView() && lines->GetParentFrame())
            return lines->GetParentFrame();
    }
    framework::ChildFrame* child = m_workspace.activeFrame();
    // The tree pane may not exist yet while the window is being built; that counts as nothing
    // shown.
    const int paneMode = m_wndTreePane ? m_wndTreePane->mode() : CTreeViewPane::NothingShown;
    framework::View* shown = paneMode == CTreeViewPane::DetailShown ? m_wndTreePane->detailView()
                             : paneMode == CTreeViewPane::TreeShown ? m_wndTreePane->treeView()
                                                                    : nullptr;
    // A pane view that is hidden or has no frame cannot take commands, so the active window gets
    // them.
    if (!shown || !shown->isVisible() || !shown->GetParentFrame())
        return child;
    // The tree the pane shows leads while the user works in it: its keys and the Edit menu copy and
    // paste its covers, whichever window was active before.
    if (m_bPaneFocused || (paneMode == CTreeViewPane::DetailShown && (!child || !child->isVisible())))
        return shown->GetParentFrame();
    return child;
}

void CMainFrame::updateCaption()
{
    // The estimate in the tree pane names the main window; a master's tree window has a title of its own.
    framework::View* tree = m_wndTreePane->treeView();
    const framework::Document* doc = tree ? tree->GetDocument() : nullptr;
    // A document without a title is treated like none, which avoids a caption that begins with the
    // dash.
    if (doc && !doc->GetTitle().empty())
        setWindowTitle(QString::fromStdString(doc->GetTitle()) + QStringLiteral(" - ") +
                       QString::fromUtf8(kAppTitle));
    else
        setWindowTitle(QString::fromUtf8(kAppTitle));
}

void CMainFrame::OnApplicationLook(int id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_nLookId = id;
    QApplication::setPalette(lookPalette(id, QApplication::palette()));
    update();
    // Qt keeps override cursors on a stack, so each set needs its restore or the wait cursor
    // stays.
    QApplication::restoreOverrideCursor();
    m_services.profile.WriteProfileInt(kLookSection, "ApplicationLook", id);
}

void CMainFrame::applySavedPlacement()
{
    const platform::WindowPlacement& wp = m_services.settings.Sys().MainWndPlacement;
    // A length of 0 marks a placement never saved; the default size then stays.
    if (wp.length == 0)
        return;
    // The saved right and bottom edges lie just outside the window, while QRect takes its last
    // point as inside, hence the - 1. Left 100 and right 900 give the points 100 to 899, a width
    // of 800.
    const QRect normal(QPoint(wp.rcNormalPosition_left, wp.rcNormalPosition_top),
                       QPoint(wp.rcNormalPosition_right - 1, wp.rcNormalPosition_bottom - 1));
    // A rectangle of 100 or less either way is ignored, so a damaged or collapsed one cannot leave
    // a window too small to use.
    if (normal.width() > 100 && normal.height() > 100)
        setGeometry(normal);
    // The state 3 means maximised. The geometry was set before, so the window has a normal size to
    // return to.
    if (wp.showCmd == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool CMainFrame::event(QEvent* event)
{
    // Menu and button tips go to the prompt of this window's own status bar, and an empty tip
    // brings back the ready text. Returning true keeps QMainWindow from showing the tip as well.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (m_wndStatusBar)
            m_wndStatusBar->setPrompt(tip.isEmpty() ? QStringLiteral("レディ") : tip);
        return true;
    }
    return MessageWindow<QMainWindow>::event(event);
}

// --- Ribbon ---

bool CMainFrame::IsRibbonExpanded() const
{
    return m_wndRibbonBar && !m_wndRibbonBar->IsMinimized();
}

int CMainFrame::SetRibbonExpanded(bool expanded)
{
    // Without a ribbon, or when it already is in the wanted state, nothing happens; the result is
    // 0 in every case.
    if (m_wndRibbonBar && IsRibbonExpanded() != expanded)
        m_wndRibbonBar->SetMinimized(!expanded);
    return 0;
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    MessageWindow<QMainWindow>::resizeEvent(event);
    // In menu-bar mode there is nothing to fold.
    if (!m_wndRibbonBar)
        return;
    // A very low window keeps the ribbon minimised; the user's own choice ("SHOWRIBON") decides
    // whether it comes back when the window grows again.
    if (frameGeometry().height() < kMinimizeRibbonHeight) {
        if (IsRibbonExpanded())
            SetRibbonExpanded(false);
    } else if (!IsRibbonExpanded() && m_services.settings.Sys().Est.ShowRibbon == 1) {
        SetRibbonExpanded(true);
    }
}

void CMainFrame::UpdateRibbonUndoLabel()
{
    if (!m_wndRibbonBar)
        return;
    // The cast gives null both for no tree at all and for one that is not pane-hosted; either way
    // the label is emptied.
    auto* hosted = dynamic_cast<services::PaneHostedView*>(activeTreeView());
    const std::string step = hosted ? hosted->GetUndoText() : std::string();
    m_wndRibbonBar->SetUndoLabelText(step.empty() ? QString()
                                                  : QStringLiteral("└ ") + QString::fromStdString(step));
}

// --- Status bar ---

void CMainFrame::SetEditModeIndicator(int mode)
{
    // Tolerates a call before the status bar is made.
    if (m_wndStatusBar)
        m_wndStatusBar->SetEditModeIndicator(mode);
}

void CMainFrame::ShowStatusProgress(bool show, const std::string& caption)
{
    // The progress methods use the status bar without a test, so they may be called only once the
    // constructor has made it.
    m_wndStatusBar->ShowStatusProgress(show, caption);
}

void CMainFrame::SetStatusProgressRange(int max)
{
    m_wndStatusBar->SetStatusProgressRange(max);
}

int CMainFrame::GetStatusProgressMax() const
{
    return m_wndStatusBar->GetStatusProgressMax();
}

void CMainFrame::StepStatusProgress()
{
    m_wndStatusBar->StepStatusProgress();
}

} // namespace app
