// The estimate window's view.
#include "tree/EstTreeView.h"

#include "cover/model/CoverClipText.h"
#include "data/CorpDataSet.h"
#include "data/EditRunner.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstSettingsFile.h"
#include "data/EstUndoBuf.h"
#include "data/EstUpdateData.h"
#include "data/KosyuWinDt.h"
#include "data/ModifiedFlags.h"
#include "data/UndoDataSet.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/DocTemplateRegistry.h"
#include "framework/MessageEvent.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/Statement.h"
#include "platform/text/Format.h"
#include "print/PrintCommands.h"
#include "services/DetailOpenQueue.h"
#include "services/EditBuffers.h"
#include "services/LedgerLineView.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/TreePrintHost.h"
#include "tree/model/OpenRules.h"
#include "tree/model/TreeColours.h"
#include "tree/model/TreeFileState.h"
#include "tree/model/TreeMenuRules.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These are bits of the program-wide CWindToolBar setting, one per kind of tree window; a set bit
// means the bar is shown. With the value 0x5 both kinds show it, and toggling it from an estimate
// leaves 0x4, so the master's bar stays as it was.
constexpr int kEstimateToolBarBit = 0x1;
constexpr int kMasterToolBarBit = 0x4;

} // namespace

CEstTreeView::CEstTreeView(services::WindowServices& services)
    : m_services(services), m_roles(services), m_timers(this, [this](unsigned id) { onTimer(id); }),
      m_printHost(std::make_unique<TreePrintHost>(*this, services)),
      m_print(std::make_unique<print::PrintCommands>(*m_printHost))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    layout->addWidget(m_toolBar);
    m_tree = new CEstTreeCtrl(this);
    layout->addWidget(m_tree);
    // The model goes in before buildToolBar() runs at the end of the constructor: that method
    // connects to the tree's selection model, which a Qt item view has only once a model is set.
    m_tree->setTreeModel(&m_model);
    setFocusProxy(m_tree);

    // The tree control knows nothing of documents or services: it reaches them through these
    // callbacks. They capture this view, which is also the control's parent widget.
    CEstTreeCtrl::Host host;
    host.openNode = [this](const QModelIndex& index, bool alt) { OpenNode(index, alt); };
    // Posted rather than called, so the window is opened after the control's own event handler has
    // returned. The request comes back in onMessage() as kOpenRequest, with the node id in wParam
    // and the open mode in lParam.
    host.postOpenRequest = [this](long id, framework::WindowOpen mode) {
        framework::postMessage(this, kOpenRequest, id, static_cast<int>(mode));
    };
    host.expandChanged = [this](const QModelIndex& index, bool expanded) {
        onExpandChanged(index, expanded);
    };
    host.dividerChanged = [this](int pos, bool store) { SetDivider(pos, store); };
    host.fitDivider = [this] { return FittedDivider(); };
    // A cover dropped on the tree is pasted as the clipboard's would be (the drop is a copy).
    host.coverDropped = [this](const cover::CoverClipText& cover, bool) { PasteCover(cover); };
    host.badDrop = [this] {
        m_services.prompter.MessageBox("クリップボードのデータが正しくないため、貼り付けできません。", {},
                                       framework::MB_OK | framework::MB_ICONEXCLAMATION);
    };
    host.sourcePath = [this] { return m_filePath; };
    host.newWindowSetting = [this] { return estDoc() && estDoc()->settings().NewWindow == 1; };
    host.masterInPane = [this] { return m_model.isMaster() && (isInPane() || referenceMode()); };
    host.showToolTips = [this] { return m_services.settings.Sys().Option.ShowToolTip == 1; };
    // With no document the tree counts as open for editing; serving a detail request follows the
    // same convention.
    host.openForEdit = [this] { return !estDoc() || estDoc()->openContext().forEdit; };
    host.resized = [this] { RecalcLayout(); };
    host.contextMenu = [this](tree::TreeNode* hit, const QPoint& global) {
        // The view is the menu's Qt parent, but the unique_ptr deletes it as soon as exec()
        // returns; otherwise each right click would leave a menu behind until the view closed. The
        // point is stored before exec() because the help command chosen from the menu reads
        // m_menuPoint while exec() is still running.
        std::unique_ptr<QMenu> menu(BuildContextMenu(hit, this));
        m_menuPoint = global;
        if (menu)
            menu->exec(global);
    };
    m_tree->setHost(std::move(host));

    // The amounts in view change with the figures, the rows shown and the font: the columns follow.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { scheduleRecalcLayout(); });
    // Each of these signals only asks for a layout. One rebuild can emit many of them, for example
    // one "expanded" for each node that applyExpansion() opens, and scheduleRecalcLayout() folds
    // the burst into a single run.
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, [this] { scheduleRecalcLayout(); });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { scheduleRecalcLayout(); });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] { scheduleRecalcLayout(); });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleRecalcLayout(); });
    connect(m_tree, &QTreeView::expanded, this, [this] { scheduleRecalcLayout(); });
    connect(m_tree, &QTreeView::collapsed, this, [this] { scheduleRecalcLayout(); });

    QHeaderView* header = m_tree->header();
    // Only a resize made by the user may be stored as the new divider. layOutColumns() resizes
    // section 0 itself, which emits this signal again, so m_applyingLayout stops the recursion;
    // m_initialised keeps out the resizes that happen while the window is being built.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0 && !m_applyingLayout && m_initialised)
            SetDivider(size, true);
    });
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) {
        if (section == 0 && !m_model.isMaster())
            SetDivider(FittedDivider(), true);
    });
    buildToolBar();
    buildCommands();
}

CEstTreeView::~CEstTreeView()
{
    // The print commands were built on *m_printHost and the item set is used together with the
    // engine, so they are released here in a fixed order, while the other members still exist,
    // instead of being left to the order of declaration.
    m_print.reset();
    m_engine.reset();
    m_itemSet.reset();
    // The path stays empty until OnInitialUpdate() has found a document and registered the window,
    // so a view that never got that far has nothing to take back. Requests for this file still
    // waiting in the shared queue are dropped with the window.
    if (!m_filePath.empty()) {
        m_services.windowMap.RemoveWindowEntry(m_filePath, services::WindowKey::Tree());
        m_services.detailRequests.dropFile(m_filePath);
    }
}

CEstTreeDoc* CEstTreeView::estDoc() const
{
    // Null when the view has no document, or one of another class. Callers test the result before
    // using it.
    return dynamic_cast<CEstTreeDoc*>(GetDocument());
}

bool CEstTreeView::referenceMode() const
{
    // Both conditions count: a document shown in a pane but opened for editing is not in reference
    // mode. Colours, the pane that hosts the view, the caption and the way a work type opens all
    // depend on this answer.
    const CEstTreeDoc* doc = estDoc();
    return doc && doc->openContext().inPane && !doc->openContext().forEdit;
}

tree::PaneUseState CEstTreeView::paneUse() const
{
    // Collects the state the enabling rules need, taken afresh at each call. With no caret,
    // "selected" keeps its default value, so the rules must cope with an empty tree.
    tree::PaneUseState s;
    s.inLedgerPane = referenceMode();
    if (const tree::TreeNode* caret = m_tree->caretNode())
        s.selected = caret->kind;
    s.ledgerPaneVisible = s.inLedgerPane && m_services.panes.IsMasterPaneVisible();
    return s;
}

std::uintptr_t CEstTreeView::frameId() const
{
    // The frame's address serves as its identity. It is only good for comparing while the frame
    // exists, since a later frame may be given the same address.
    return reinterpret_cast<std::uintptr_t>(GetParentFrame());
}

int CEstTreeView::askEraseLowerLevels()
{
    return framework::IDCANCEL;
}

void CEstTreeView::buildCommands()
{
    framework::CommandMap& map = commandMap();
    // One rule serves both undo commands below. Both also run UndoAll(), so in this window the
    // line undo command takes back a whole-estimate step as well.
    const auto writable = [this](framework::CommandUi& ui) { ui.enable(CanUndo()); };
    map.on(ID_LINE_UNDO, [this] { UndoAll(); });
    map.onUpdate(ID_LINE_UNDO, writable);
    map.on(ID_UNDO_ALL, [this] { UndoAll(); });
    map.onUpdate(ID_UNDO_ALL, writable);
    map.on(ID_OPEN_SELECTED, [this] { OpenSelectedItem(); });
    map.on(ID_EDIT_COPY, [this] { OnEditCopy(); });
    for (const int id : {ID_EDIT_COPY, 33227})
        map.onUpdate(id, [this](framework::CommandUi& ui) { ui.enable(tree::TreeCopyEnabled(paneUse())); });
    // The main window's window arrangement, asked while this view has the focus.
    for (const int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT})
        map.onUpdate(id, [this](framework::CommandUi& ui) { ui.enable(tree::CanUseInPane(paneUse())); });
    buildWorkTypeCommands();
    buildCoverCommands();
    // Printing and preview are disabled while a print job is under way, so a second one can't be
    // started from the menu on the same PrintCommands object.
    const auto idle = [this](framework::CommandUi& ui) { ui.enable(!m_print->busy()); };
    map.on(ID_EST_FILE_PRINT, [this] { m_print->Print(); });
    map.onUpdate(ID_EST_FILE_PRINT, idle);
    map.on(ID_EST_FILE_PRINT_PREVIEW, [this] { m_print->Preview(); });
    map.onUpdate(ID_EST_FILE_PRINT_PREVIEW, idle);
    map.on(ID_FILE_CSV, [this] { m_print->SaveAsCsv(); });
    // The CSV export is offered for estimate files only; a master, or a view without a document,
    // has it greyed out.
    map.onUpdate(ID_FILE_CSV, [this](framework::CommandUi& ui) {
        ui.enable(estDoc() && estDoc()->fileKind() == framework::FileKind::Estimate);
    });
    map.on(ID_FILE_PDF, [this] { m_print->SaveAsPdf(); });
    map.on(ID_PDF_TEST, [this] { m_print->WriteTestPdf(); });
    // Context help: 32849 is always enabled; the other two have no rule of their own.
    for (const int id : {tree::ID_HELP_TREE_ITEM, tree::ID_HELP_TREE_COMMANDS, tree::ID_HELP_TREE_MENU})
        map.on(id, [this, id] { OnContextHelp(id); });
    map.onUpdate(tree::ID_HELP_TREE_ITEM, [](framework::CommandUi& ui) { ui.enable(true); });
    // The condition is tested again in the handler, so a command that arrives without its update
    // rule having been asked first does nothing when the divider may not be moved.
    map.on(ID_DIVIDER_KEYS, [this] {
        if (CanMoveDividerByKeys())
            m_tree->StartDividerKeyDrag();
    });
    map.onUpdate(ID_DIVIDER_KEYS, [this](framework::CommandUi& ui) { ui.enable(CanMoveDividerByKeys()); });
    map.on(ID_TOOLBAR_HELP, [this] {
        m_services.panes.ShowContextHelpAt(603, m_toolBarMenuPoint.x(), m_toolBarMenuPoint.y());
    });
    // The new state is the opposite of what this window's bar shows now. isHidden() is asked
    // rather than isVisible(), because a bar inside a window that is itself not on screen is not
    // visible although it was not switched off.
    map.on(ID_TOGGLE_TOOLBAR, [this] {
        const int bit = m_model.isMaster() ? kMasterToolBarBit : kEstimateToolBarBit;
        const bool shown = !m_toolBar->isHidden();
        m_services.settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
            g.CWindToolBar = shown ? (g.CWindToolBar & ~bit) : (g.CWindToolBar | bit);
        });
        // The setting is shared by the whole program, so each registered tree window reads it
        // again, this one included. Windows of the other file kind test the other bit and keep
        // their bar as it is.
        for (const services::CWindowMap* e : m_services.windowMap.AllWindows())
            if (e->key.kind == services::WindowKind::EstimateTree && e->frame)
                if (auto* view = dynamic_cast<CEstTreeView*>(e->frame->view()))
                    view->applyToolBarSetting();
    });
}

print::EstimateWindow& CEstTreeView::printWindow()
{
    return *m_printHost;
}

settings::EstSetData* CEstTreeView::estimateSettings()
{
    // The pointer leads into the document's own settings, so it must not be kept beyond the
    // document's life. Null without a document.
    CEstTreeDoc* doc = estDoc();
    return doc ? &doc->settings() : nullptr;
}

bool CEstTreeView::printBusy() const
{
    // m_print is tested because the destructor releases it first, and a question that comes in
    // after that must still get an answer.
    return m_print && m_print->busy();
}

void CEstTreeView::printWorkType(long listId, framework::View* from, int printCommand, bool preview)
{
    if (!m_print)
        return;
    print::PrintCommands::Origin origin;
    origin.kind = 1;
    origin.view = from;
    origin.printCommand = printCommand;
    origin.kosyuId = listId;
    // The dialog's title names the work type: its two names joined by a blank, as its list has them.
    if (CEstTreeDoc* doc = estDoc(); doc && doc->database()) {
        // The id is bound as a parameter. When no row matches, the caption stays empty, just as it
        // does after a database error, and printing goes ahead either way.
        try {
            auto st = doc->database()->prepare("SELECT Name1, Name2 FROM EstItem WHERE ListID = ?1");
            st.bindAll({platform::db::Value(static_cast<std::int64_t>(listId))});
            if (st.step())
                origin.workTypeCaption =
                    platform::Format("%s %s", st.columnText(0).c_str(), st.columnText(1).c_str());
        } catch (const platform::db::DbException&) {
            // Without its names the dialog is titled as the whole estimate's.
        }
    }
    if (preview)
        m_print->Preview(origin);
    else
        m_print->Print(origin);
}

void CEstTreeView::OnContextHelp(int command)
{
    // The topic depends on the command and on m_menuKind, the kind of menu last opened. When there
    // is no topic for the pair, nothing is shown.
    const std::optional<int> topic = tree::ContextHelpTopic(command, m_menuKind);
    if (!topic)
        return;
    // Help asked from the context menu appears where that menu was opened; the other help commands
    // work from the caret and replace this point below.
    QPoint at = m_menuPoint;
    if (command != tree::ID_HELP_TREE_MENU) {
        // Next to the caret: the left edge and the bottom of its item.
        const tree::TreeNode* caret = m_tree->caretNode();
        if (!caret)
            return;
        // visualRect() answers in viewport coordinates, so the point has to be mapped by the
        // viewport. Mapping it by the tree itself would shift it by the height of the header.
        const QRect item = m_tree->visualRect(m_model.indexOf(caret));
        at = m_tree->viewport()->mapToGlobal(item.bottomLeft());
    }
    m_services.panes.ShowContextHelpAt(*topic, at.x(), at.y());
}

void CEstTreeView::buildToolBar()
{
    // One row for each button, in display order. A row without text becomes a separator, so its id
    // is not used.
    struct Button
    {
        int id;
        const char* text;
    };
    const Button buttons[] = {
        {ID_OPEN_SELECTED, "細目表示"}, {153, "下の階層"},         {156, "上の階層"},  {0, nullptr},
        {33223, "工種の削除"},          {ID_UNDO_ALL, "元に戻す"}, {33212, "新規作成"}};
    for (const Button& b : buttons) {
        if (!b.text) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(QString::fromUtf8(b.text));
        // The command id travels with the action: updateToolBarButtons() reads it back to ask for
        // the button's state.
        action->setData(b.id);
        action->setToolTip(QString::fromUtf8(b.text));
        // Copied so that the lambda holds the value itself. The table and the loop variable are
        // gone by the time the button is clicked.
        const int id = b.id;
        connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    }
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QToolBar::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowToolBarMenu(m_toolBar->mapToGlobal(pos)); });
    // What enables a button, such as an undo step being there, can change without any signal to
    // this view, so the states are polled every 200 ms. The timer runs only while the bar is
    // visible; the first update is made at once so the bar does not appear with stale buttons.
    connect(m_toolBar, &QToolBar::visibilityChanged, this, [this](bool shown) {
        if (shown) {
            updateToolBarButtons();
            m_timers.setTimer(ToolBarTimer, 200);
        } else {
            m_timers.killTimer(ToolBarTimer);
        }
    });
    // A new caret changes what the commands may do, so the buttons follow it at once instead of
    // waiting for the next tick. While the bar is out of sight the work is skipped, as showing it
    // brings the buttons up to date.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_toolBar->isVisible())
            updateToolBarButtons();
    });
}

void CEstTreeView::updateToolBarButtons()
{
    for (QAction* action : m_toolBar->actions()) {
        if (action->isSeparator())
            continue;
        // Asks the command's update rule. If the rule ran and set a state, that state is used; if
        // there is no rule, or it set nothing, the button is enabled exactly when the command has
        // a handler.
        framework::CommandUi ui(action->data().toInt());
        const bool handled = onUpdateCommand(ui);
        action->setEnabled(handled && ui.enabled() ? *ui.enabled()
                                                   : hasCommandHandler(action->data().toInt()));
    }
}

QMenu* CEstTreeView::BuildToolBarMenu(QWidget* parent)
{
    // The caller owns the menu; ShowToolBarMenu() puts it in a unique_ptr. The check mark is read
    // from the bar when the menu is built, so a new menu is needed each time it is shown.
    auto* menu = new QMenu(parent);
    QAction* toggle = menu->addAction(QStringLiteral("ツールバー(&T)"));
    toggle->setData(ID_TOGGLE_TOOLBAR);
    toggle->setCheckable(true);
    toggle->setChecked(!m_toolBar->isHidden());
    connect(toggle, &QAction::triggered, this, [this] { onCommand(ID_TOGGLE_TOOLBAR); });
    QAction* help = menu->addAction(QStringLiteral("ヘルプ(&H)"));
    help->setData(ID_TOOLBAR_HELP);
    connect(help, &QAction::triggered, this, [this] { onCommand(ID_TOOLBAR_HELP); });
    return menu;
}

void CEstTreeView::ShowToolBarMenu(const QPoint& global)
{
    // Stored before exec(), since the help entry of this menu opens its topic at this point while
    // the menu call is still running.
    m_toolBarMenuPoint = global;
    std::unique_ptr<QMenu> menu(BuildToolBarMenu(this));
    menu->exec(global);
}

void CEstTreeView::applyToolBarSetting()
{
    // The setting alone does not decide: a view in a pane keeps its bar hidden whatever the bit
    // says. This must therefore run again whenever the setting changes or the view moves into or
    // out of a pane.
    const int bits = m_services.settings.Globals().CWindToolBar;
    const bool shown = (bits & (m_model.isMaster() ? kMasterToolBarBit : kEstimateToolBarBit)) != 0;
    m_toolBar->setVisible(shown && !isInPane());
}

void CEstTreeView::applyColours()
{
    const CEstTreeDoc* doc = estDoc();
    // The document is asked first because the first call, from OnInitialUpdate(), comes before
    // RefreshTree() has filled the model. The model's own answer is used only when there is no
    // document.
    const bool master = doc ? doc->fileKind() == framework::FileKind::Master : m_model.isMaster();
    const tree::TreeColours colours = tree::LoadTreeColours(m_services.colors, master, referenceMode());
    // The stored colours keep red in the lowest byte, the reverse of the order QRgb uses. So
    // 0x0000FF becomes pure red and 0xFF0000 pure blue.
    const auto colour = [](std::uint32_t rgb) {
        return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>((rgb >> 16) & 0xFF));
    };
    QPalette palette = m_tree->palette();
    // Both groups are set, so the selection and the text keep their colours when the window loses
    // the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, colour(colours.background));
        palette.setColor(group, QPalette::Text, colour(colours.text));
        palette.setColor(group, QPalette::Highlight, colour(colours.selectedBackground));
        palette.setColor(group, QPalette::HighlightedText, colour(colours.selectedText));
    }
    m_tree->setPalette(palette);
    m_tree->viewport()->update();
}

void CEstTreeView::setInPane(bool inPane)
{
    // The base class goes first: applyToolBarSetting() asks isInPane() and has to see the new
    // state.
    PaneHostedView::setInPane(inPane);
    applyToolBarSetting();
}

void CEstTreeView::OnInitialUpdate()
{
    // The set-up below is done once. A later call only hands the focus back to the tree, so the
    // window is not registered twice and no second engine is made.
    if (m_initialised) {
        m_tree->setFocus();
        return;
    }
    CEstTreeDoc* doc = estDoc();
    bool inPane = false;
    if (doc) {
        // From here on the working path identifies this window: the window map, the detail queue,
        // the undo buffer and the modified flags are all addressed with it. It must be set before
        // RefreshTree() and runRecalcRequest(), which may raise flags or open the file by it.
        m_filePath = doc->workPath();
        m_services.windowMap.AddWindowEntry(m_filePath, services::WindowKey::Tree(), GetParentFrame());
        inPane = doc->openContext().inPane;
        // The engine exists only with a document, whose settings it is given. runRecalcRequest()
        // checks for it and does nothing without it.
        m_engine = std::make_unique<CEstLineEngine>(m_roles.engineServices(*this), this, doc->settings());
    }
    setFont(m_services.appFont);
    applyColours();
    if (doc)
        m_services.panes.ShowStatusProgress(true, doc->fileKind() == framework::FileKind::Estimate
                                                      ? "見積書を読込中です。"
                                                      : "原本を読込中です。");
    if (m_model.isMaster())
        m_tree->setColumnHidden(tree::EstTreeModel::EstimateColumn, true);
    RefreshTree();
    // Asked again now that RefreshTree() has loaded the tree, since the model's answer depends on
    // what it holds. A master shows names only, so both amount columns are hidden.
    if (m_model.isMaster()) {
        m_tree->setColumnHidden(tree::EstTreeModel::EstimateColumn, true);
        m_tree->setColumnHidden(tree::EstTreeModel::CostColumn, true);
    }
    // The title is made from the code and name in the model's snapshot, so it can only be written
    // once the tree is loaded.
    UpdateTitle(false);
    if (doc && !inPane)
        checkCompanyName();
    if (doc)
        m_services.panes.ShowStatusProgress(false, {});
    // Runs after the tree is loaded, because it chooses the file kind by m_model.isMaster(). If a
    // recalculation takes place, it rebuilds the tree itself.
    runRecalcRequest();
    applyToolBarSetting();
    View::OnInitialUpdate();
    // Set before the layout call but after the building steps: until now a section resize was not
    // taken for a divider move by the user. During RecalcLayout() the m_applyingLayout flag does
    // that job.
    m_initialised = true;
    RecalcLayout();
    // Reference mode is tested first because such a view is in a pane too; with the order reversed
    // it would land in the tree pane instead of the master pane.
    if (referenceMode())
        m_services.panes.AttachToMasterPane(this); // its caption was written with the title
    else if (inPane)
        m_services.panes.AttachToTreePane(this);
    // Automatic backups concern documents open for editing only; the interval comes from the
    // system settings.
    if (doc && doc->openContext().forEdit)
        RestartAutoBackup(m_services.settings.Sys().Option.AutoBackupCnt);
    m_tree->setFocus();
}

void CEstTreeView::checkCompanyName()
{
    // The caller has made sure there is a document; it is used here without a test.
    CEstTreeDoc* doc = estDoc();
    settings::EstSetData& settings = doc->settings();
    try {
        CCorpDataSet corp(m_services.records);
        if (corp.NameExists(settings.CorpName))
            return;
        // The old name is copied before the standard one replaces it, as the message has to show
        // both. The notice is posted, so its box opens after the window has been set up rather
        // than in the middle of it.
        std::string missing = settings.CorpName;
        settings.CorpName = kStandardCorpName;
        framework::postMessage(this, kCompanyNameMissing, 0, 0, std::move(missing));
        SaveEstSettings(m_services.records, doc->workPath(), settings);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
}

void CEstTreeView::OnCompanyNameMissing(const std::string& missing)
{
    CEstTreeDoc* doc = estDoc();
    m_services.prompter.MessageBox(
        platform::Format("社名設定[%s]が見つかりませんでした。[%s] に設定を変更しました。", missing.c_str(),
                         kStandardCorpName),
        doc ? doc->DisplayName() : std::string(), framework::MB_OK | framework::MB_ICONWARNING);
}

void CEstTreeView::runRecalcRequest()
{
    CEstTreeDoc* doc = estDoc();
    if (!doc || !doc->database() || !m_engine)
        return;
    // "changed" reports that taking the request wrote to the file, which is a reason to raise the
    // modified flag even when no recalculation follows. "recalc" alone decides whether the rest of
    // this method runs.
    bool changed = false;
    bool recalc = false;
    try {
        recalc = tree::TakeRecalcRequest(
            *doc->database(),
            m_model.isMaster() ? framework::FileKind::Master : framework::FileKind::Estimate, &changed);
    } catch (const platform::db::DbException&) {
        return; // a file that cannot be written keeps its request for the next open
    }
    if (changed)
        m_services.modifiedFlags.raise(m_filePath);
    if (!recalc)
        return;
    ++m_recalcRuns;
    // The engine works on an item set opened on this file, ordered by parent and then by the two
    // order fields, so the rows of one parent come together and in sequence. The set lives only
    // for this run.
    m_itemSet = std::make_unique<CEstItemSet>(m_services.records);
    m_itemSet->SetDefaultDBName(m_filePath);
    m_itemSet->m_strSort = "[UpperID],[Order1],[Order2]";
    try {
        m_itemSet->Open();
        // The request is cleared only by a recalculation that reached the file: one that failed (an
        // overflow, say) was put back and is run again, with its message, at the next open.
        if (estdata::EditRunner(*m_engine, *m_itemSet).recalcAll().committed &&
            tree::ClearRecalcRequest(*doc->database()))
            m_services.modifiedFlags.raise(m_filePath);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    // The set is closed before the tree is read again. The refresh is needed even after an error,
    // since the tree was first loaded before the recalculation began.
    m_itemSet.reset();
    RefreshTree();
}

void CEstTreeView::OnUpdate(framework::View*, std::intptr_t hint, framework::UpdateHint*)
{
    // The hint is a set of bits. 0x10 means the contents changed and the tree is read again, as
    // after UndoAll(); it is tested first, and a hint with neither bit only repaints.
    if (hint & 0x10)
        RefreshTree();
    else if (hint & 0x8) {
        // The font or the screen colours changed.
        setFont(m_services.appFont);
        applyColours();
    } else
        update();
}

std::intptr_t CEstTreeView::onMessage(framework::Message& message)
{
    // Messages this view posts to itself, and those sent by other windows, arrive here. A payload
    // of another type yields a null pointer; the message is then ignored but still answered with
    // its usual result.
    switch (message.id) {
    case kOpenRequest:
        OpenDetailWindow(static_cast<long>(message.wParam),
                         static_cast<framework::WindowOpen>(message.lParam));
        return 0;
    case kOpenDetailMessage:
        serveDetailRequest();
        return 1;
    case kOpenCoverMessage:
        if (const CoverToOpen* cover = message.payload.get<CoverToOpen>())
            OnOpenCoverWindow(static_cast<int>(message.wParam), message.lParam != 0, *cover);
        return 1;
    case kCompanyNameMissing:
        if (const std::string* missing = message.payload.get<std::string>())
            OnCompanyNameMissing(*missing);
        return 0;
    // Sent to the tree window's frame, which passes it on to this view; see
    // CEstTreeFrame::onMessage().
    case services::WindowMap::kUpdateMessage:
        if (const EstUpdateData* notice = message.payload.get<EstUpdateData>())
            OnChangeNotice(*notice);
        return 0;
    default:
        return View::onMessage(message);
    }
}

// --- Building and notices ---

bool CEstTreeView::RefreshTree()
{
    CEstTreeDoc* doc = estDoc();
    if (!doc || !doc->database())
        return false;
    // The caret is remembered by value, because its node belongs to the model that reset() is
    // about to replace. The key goes along with the id so that FindTreeMap() can also tell apart
    // nodes the id alone does not identify.
    const tree::TreeNode* caret = m_tree->caretNode();
    const long caretId = caret ? caret->id : 0;
    const std::string caretKey = caret ? tree::NodeKey(*caret) : std::string();
    // While this is set, onExpandChanged() returns at once. Without it, each node opened by
    // applyExpansion() would be reported as a user's action and written back to the file.
    m_building = true;
    try {
        // A tree the document already has from opening is moved into the model, which saves a
        // second read; when there is none, the tree is loaded from the database.
        std::optional<tree::TreeSnapshot> opened = doc->takeOpenedTree();
        m_model.reset(opened ? std::move(*opened) : tree::LoadTree(*doc->database(), doc->fileKind()));
    } catch (const platform::db::DbException& e) {
        // Cleared before the message box, which runs its own event loop: an expand or collapse
        // arriving in that time would otherwise not be saved.
        m_building = false;
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    m_model.setAmountDigits(doc->settings().Kingaku);
    applyExpansion({});
    // The same node is looked up in the new model. If it has gone, the first row becomes current,
    // so a tree that is not empty is left with a caret.
    const tree::TreeNode* again = m_model.FindTreeMap(caretId, caretKey);
    if (again)
        m_tree->selectNode(again);
    else if (m_model.rowCount() > 0)
        m_tree->setCurrentIndex(m_model.index(0, 0));
    m_building = false;
    return true;
}

void CEstTreeView::applyExpansion(const QModelIndex& parent)
{
    // Walks the whole tree from the given parent; an invalid index stands for the root. Children
    // of a closed node are visited too, so their state is already right when the user opens it.
    for (int row = 0; row < m_model.rowCount(parent); ++row) {
        const QModelIndex index = m_model.index(row, 0, parent);
        const tree::TreeNode* node = m_model.nodeAt(index);
        if (node->children.empty())
            continue;
        if (node->expanded)
            m_tree->expand(index);
        applyExpansion(index);
    }
}

void CEstTreeView::onExpandChanged(const QModelIndex& index, bool expanded)
{
    if (m_building)
        return;
    tree::TreeNode* node = m_model.nodeAt(index);
    CEstTreeDoc* doc = estDoc();
    if (!node || !doc || !doc->database())
        return;
    // The model is changed before the file, so the node keeps its new state for this session even
    // when the write below fails.
    m_model.setExpandedFlag(node, expanded);
    try {
        tree::SaveExpandState(*doc->database(), *node, expanded);
    } catch (const platform::db::DbException&) {
        // A file that cannot be written keeps its old expand state; the tree shows the new one.
    }
}

void CEstTreeView::OnChangeNotice(const EstUpdateData& notice)
{
    // The flags are independent, so one notice may do several of these steps. The rebuild comes
    // first, since it replaces the nodes that the name and amount updates then work on.
    if (notice.m_flags & EstUpdateData::NodeChanged)
        RefreshTree();
    if (notice.m_flags & EstUpdateData::NameChanged) {
        // The notice names one node id per level. The level is limited to the array's range: a
        // negative one uses the first entry and one that is too high uses the last.
        const int level = std::clamp(notice.m_currentLevel, 0, EstUpdateData::LevelCount - 1);
        const long id = notice.m_nodeIds[static_cast<std::size_t>(level)];
        CEstTreeDoc* doc = estDoc();
        if (doc && doc->database()) {
            try {
                // The notice carries only the id, so the names are read from the file. If the row
                // is missing or the read fails, the node keeps the name it shows.
                auto st = doc->database()->prepare("SELECT Name1, Name2 FROM TreeData WHERE KosyuID = ?1");
                st.bindAll({platform::db::Value(id)});
                if (st.step())
                    m_model.UpdateNodeName(id, st.columnText(0), st.columnText(1));
            } catch (const platform::db::DbException&) {
            }
        }
    }
    if (notice.m_flags & EstUpdateData::TotalsChanged)
        m_model.UpdateLevelAmounts(notice);
}

void CEstTreeView::refreshTree(const std::string&)
{
    RefreshTree();
}

void CEstTreeView::showTreeNodeBusy(const std::string&, long, bool)
{
    // The recalculation runs application-modal with its progress window; the node shows no busy mark.
}

void CEstTreeView::setTreeItemAmounts(const std::string&, long nodeListId, const platform::Currency& amount1,
                                      const platform::Currency& amount2)
{
    // The engine's totals of a work type, as a change notice carries them: shown as they come.
    m_model.SetItemAmounts(nodeListId, amount1, amount2);
}

// --- Title and state ---

void CEstTreeView::UpdateTitle(bool setMain)
{
    CEstTreeDoc* doc = estDoc();
    if (!doc || setMain)
        return;
    // For a code A01 and a name X the title is " [A01]:X", or "*[A01]:X" when the document is
    // read-only, with the recovery mark in front if it applies. The master pane's caption is the
    // same text without the mark or the leading character.
    const tree::TreeSnapshot& snap = m_model.snapshot();
    std::string title = doc->openContext().recovered ? "【復元ファイル】" : "";
    title += doc->IsReadOnly() ? "*" : " ";
    title += "[" + snap.code + "]:" + snap.name;
    if (referenceMode())
        m_services.panes.SetMasterPaneCaption("[" + snap.code + "]:" + snap.name);
    doc->SetTitle(title);
    if (framework::ChildFrame* frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
}

bool CEstTreeView::SaveTreeState()
{
    CEstTreeDoc* doc = estDoc();
    if (!doc || !doc->database())
        return false;
    try {
        // The modified flag is raised only if the call reports a change. A state that needed no
        // writing still counts as saved, so the method returns true.
        if (tree::SaveTreeState(*doc->database(), m_model))
            m_services.modifiedFlags.raise(m_filePath);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    return true;
}

// --- Whole-estimate undo ---

bool CEstTreeView::CanUndo() const
{
    CEstUndoBuf* undo = m_services.editBuffers.undoBuf();
    const CEstTreeDoc* doc = estDoc();
    if (!undo || !doc || doc->IsReadOnly() || m_filePath.empty())
        return false;
    // GetLastUndoStep() is asked under the key "_ALL", which stands for the whole-estimate steps;
    // a result of 1 means there is one. Kind and step are filled in by the call but not needed
    // here.
    int kind = 0;
    int step = 0;
    return undo->GetLastUndoStep(m_filePath, "_ALL", &kind, &step) == 1;
}

std::string CEstTreeView::GetUndoText() const
{
    CEstUndoBuf* undo = m_services.editBuffers.undoBuf();
    if (!undo || m_filePath.empty())
        return {};
    int kind = 0;
    int step = 0;
    if (undo->GetLastUndoStep(m_filePath, "_ALL", &kind, &step) != 1)
        return {};
    // A kind without a name gives a null pointer, which must not reach std::string; the text is
    // then empty, as it is when there is nothing to undo.
    const char* name = estdata::UndoKindName(kind);
    return name ? name : "";
}

bool CEstTreeView::ConfirmUndo()
{
    CEstUndoBuf* undo = m_services.editBuffers.undoBuf();
    int kind = 0;
    int step = 0;
    // True means "go on", not "there is something to undo": with no step there is nothing to ask
    // about. Only a "no" to the question below returns false.
    if (!undo || m_filePath.empty() || undo->GetLastUndoStep(m_filePath, "_ALL", &kind, &step) != 1)
        return true;
    // The user already agreed to this very step. If step 7 was confirmed, a second call for 7
    // passes silently, while a newer step 8 is asked about again.
    if (step == m_confirmedUndoStep)
        return true;
    // A cell being typed into is stored first: it is one of the changes the question is about.
    EstUpdateData keep;
    keep.m_filePath = m_filePath;
    keep.m_flags = EstUpdateData::KeepCursor;
    m_services.windowMap.SendUpdateToWindows(keep, 0);
    if (undo->ChangedSinceStep(nullptr, m_filePath, "_ALL")) {
        // The second button is the default, so pressing Enter answers "no" and the later changes
        // are kept.
        const char* name = estdata::UndoKindName(kind);
        if (m_services.prompter.MessageBox(platform::Format(kUndoLaterChangesQuestion, name ? name : ""),
                                           kUndoCaption,
                                           framework::MB_YESNO | framework::MB_ICONQUESTION |
                                               framework::MB_DEFBUTTON2) != framework::IDYES)
            return false;
    }
    // The undo that follows (the main window asks before it forwards the command) is not checked again.
    m_confirmedUndoStep = step;
    return true;
}

void CEstTreeView::UndoAll()
{
    if (!ConfirmUndo())
        return;
    // The consent is used up here, before the undo runs, so the next undo asks anew even if it
    // happens to have the same step number.
    m_confirmedUndoStep = 0;
    CEstUndoBuf* undo = m_services.editBuffers.undoBuf();
    if (undo && !m_filePath.empty()) {
        // A set of its own, opened on the whole file with the same order the recalculation uses.
        // It is closed at the end of this block, before the windows reload.
        CEstItemSet set(m_services.records);
        set.SetDefaultDBName(m_filePath);
        set.m_strSort = "[UpperID],[Order1],[Order2]";
        try {
            set.Open();
            undo->Undo(&set, m_filePath, "_ALL");
        } catch (const platform::db::DbException& e) {
            m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        }
    }
    // Every window of the file reloads (hint 0x10: the tree rebuilds).
    reloadFileWindows();
}

// --- Opening windows ---

bool CEstTreeView::OpenSelectedItem()
{
    tree::TreeNode* node = m_tree->caretNode();
    return node && OpenNode(m_model.indexOf(node), false);
}

bool CEstTreeView::selectWorkType(long listId)
{
    const tree::TreeNode* node = m_model.FindTreeMap(listId);
    if (!node)
        return false;
    m_tree->selectNode(node);
    return true;
}

bool CEstTreeView::OpenNode(const QModelIndex& index, bool altHeld)
{
    tree::TreeNode* node = m_model.nodeAt(index);
    if (!node)
        return false;
    // Only work types have a detail window that is found by id; summary and cover nodes are
    // handled by their kind. For a work type, the NewWindow setting and the Alt key together
    // decide the open mode.
    if (node->kind != tree::NodeKind::WorkType)
        return OpenSpecialNode(node);
    const CEstTreeDoc* doc = estDoc();
    const bool setting = doc && doc->settings().NewWindow == 1;
    return OpenDetailWindow(node->id, tree::OpenModeFor(setting, altHeld));
}

bool CEstTreeView::OpenSpecialNode(tree::TreeNode* node)
{
    if (!node)
        return false;
    bool opened = false;
    switch (node->kind) {
    case tree::NodeKind::Summary:
        return EditSummary();
    case tree::NodeKind::Cover:
        // Cover windows are registered under the cover's name, which is the node's text. One that
        // is already open is brought to the front instead of being opened a second time, and that
        // happens before the window limit is looked at, as it adds no window.
        if (const services::CWindowMap* open =
                m_services.windowMap.FindWindowEntry(m_filePath, services::WindowKey::Cover(node->text));
            open && open->frame) {
            m_toActivate = open->frame;
            m_timers.setSingleShot(ActivateTimer, 10);
            return true;
        }
        if (!tree::WindowLimitAllows(m_services.windowMap.count(), isInPane())) {
            // The limit message is shown from a timer, so the box does not open inside the mouse
            // or key event that asked for the window.
            m_timers.setSingleShot(WindowLimitTimer, 100);
            return false;
        }
        opened = CreateCover(node->text, 0);
        break;
    case tree::NodeKind::CoverRoot:
        opened = CreateCover({}, 0);
        break;
    default:
        return false;
    }
    const CEstTreeDoc* doc = estDoc();
    framework::ChildFrame* frame = GetParentFrame();
    // The tree is minimised only after a cover was really opened, and only when it is a visible
    // window of its own that is not maximised. Bringing an open cover to the front returns earlier
    // and leaves the tree alone.
    if (opened && doc && doc->settings().TreeWndMinimize == 1 && !isInPane() && frame && frame->isVisible() &&
        !frame->isMaximized())
        frame->showMinimized();
    return opened;
}

bool CEstTreeView::OpenDetailWindow(long id, framework::WindowOpen mode, bool* activated)
{
    // An id of 0 stands for a node that is not a work type; there is no id to look up, so the node
    // under the caret is opened by its kind.
    if (id == 0)
        return OpenSpecialNode(m_tree->caretNode());
    if (!m_model.FindTreeMap(id))
        return false;
    const CEstTreeDoc* doc = estDoc();
    const services::CWindowMap* existing =
        m_services.windowMap.FindWindowEntry(m_filePath, services::WindowKey::Detail(id));
    framework::ChildFrame* frame = GetParentFrame();
    const bool reference = referenceMode();
    services::LedgerLineView* lineView = reference ? m_services.panes.MasterPaneLineView() : nullptr;
    // Everything the decision depends on is gathered here, so that DecideDetailOpen() can choose
    // without touching any window. The code below only carries out its answer.
    tree::DetailOpenState state;
    state.ledgerReference = reference;
    state.ledgerLineView = lineView != nullptr;
    state.mode = mode;
    state.newWindowSetting = doc && doc->settings().NewWindow == 1;
    state.inPane = isInPane() || reference;
    state.existingWindow = existing && existing->frame;
    state.registeredWindows = m_services.windowMap.count();
    state.minimizeSetting = doc && doc->settings().TreeWndMinimize == 1;
    state.treeFrameMaximized = frame && frame->isMaximized();
    const tree::DetailOpenDecision decision = tree::DecideDetailOpen(state);
    // Without a line view to reuse, the same decision falls through to the switch and is queued
    // like a new pane view.
    if (decision.action == tree::DetailOpenAction::ReusePaneView && lineView) {
        // The master ledger pane's line view shows the work type in place: no document, no window.
        // The pane then shows it and gives it the focus.
        lineView->LoadLineList(id);
        if (auto* shown = dynamic_cast<framework::View*>(lineView))
            m_services.panes.AttachToMasterPane(shown);
        return true;
    }
    switch (decision.action) {
    // "existing" is used without a test: this relies on the decision naming an existing window
    // only when existingWindow was set above. The caller's flag is written in this case only, so
    // the caller must initialise it.
    case tree::DetailOpenAction::ActivateExisting:
        m_toActivate = existing->frame;
        m_timers.setSingleShot(ActivateTimer, 10);
        if (activated)
            *activated = true;
        break;
    case tree::DetailOpenAction::CreateWindow:
    case tree::DetailOpenAction::CreateForPane:
    case tree::DetailOpenAction::ReusePaneView: {
        // The window is not made here. The request waits in the queue until the timer calls
        // serveDetailRequest(), and the new document takes it from there to learn which file and
        // node it belongs to.
        services::DetailOpenRequest request;
        request.filePath = m_filePath;
        request.nodeId = id;
        request.inPane = decision.action != tree::DetailOpenAction::CreateWindow && state.inPane;
        request.forEdit = !doc || doc->openContext().forEdit;
        m_services.detailRequests.push(std::move(request));
        m_timers.setSingleShot(CreateDetailTimer, 10);
        break;
    }
    case tree::DetailOpenAction::LimitReached:
        m_timers.setSingleShot(WindowLimitTimer, 100);
        return true;
    }
    if (decision.minimizeTree && frame && frame->isVisible())
        frame->showMinimized();
    return true;
}

void CEstTreeView::serveDetailRequest()
{
    // This is reached both from the timer and from kOpenDetailMessage; stopping the timer keeps
    // the same request from being served again by a tick still pending.
    m_timers.killTimer(CreateDetailTimer);
    services::DetailOpenQueue& queue = m_services.detailRequests;
    const services::DetailOpenRequest* front = queue.front();
    if (!front)
        return;
    // A copy, because the new document takes the entry off the queue while it opens, and a pointer
    // to it would then dangle. The copy and the size are also what the check afterwards compares
    // with.
    const services::DetailOpenRequest request = *front;
    const std::size_t before = queue.size();
    // A request that is for reference and in a pane gets the pane template; one for editing uses
    // the detail template even when it is shown in a pane.
    framework::DocTemplate* tmpl =
        m_services.templates.find(!request.forEdit && request.inPane ? "EstPane" : "EstDetail");
    if (tmpl) {
        framework::OpenContext context;
        context.inPane = request.inPane;
        context.forEdit = request.forEdit;
        tmpl->OpenDocumentFile("", context, true);
    }
    // A request the new document did not take (it failed, or there is no template) is dropped, so it
    // never holds up the requests after it.
    const services::DetailOpenRequest* still = queue.front();
    if (still && queue.size() == before && still->filePath == request.filePath &&
        still->nodeId == request.nodeId)
        queue.take();
    // One request is served per tick. With three waiting, the second and third follow 10 ms apart,
    // which lets the program handle other events in between.
    if (!queue.empty())
        m_timers.setSingleShot(CreateDetailTimer, 10);
}

void CEstTreeView::showWindowLimit()
{
    m_services.prompter.MessageBox(platform::Format(tree::kWindowLimitText, tree::kWindowLimit),
                                   tree::kWindowLimitCaption, framework::MB_OK | framework::MB_ICONERROR);
}

void CEstTreeView::onTimer(unsigned id)
{
    switch (id) {
    case CreateDetailTimer:
        serveDetailRequest();
        break;
    case ActivateTimer:
        m_timers.killTimer(ActivateTimer);
        if (framework::ChildFrame* frame = m_toActivate.data()) {
            // The frame of a view held by a pane stays hidden, so showing it would be wrong; the
            // pane is asked to show the view instead.
            auto* hosted = dynamic_cast<services::PaneHostedView*>(frame->view());
            if (hosted && hosted->isInPane()) {
                // A list the tree pane holds (hidden while the pane shows the tree) comes back there.
                m_services.panes.AttachToTreePane(frame->view());
                frame->view()->setFocus();
            } else {
                frame->showNormal();
                if (QMdiArea* area = frame->mdiArea())
                    area->setActiveSubWindow(frame);
            }
        }
        m_toActivate.clear();
        break;
    case FocusTimer:
        m_timers.killTimer(FocusTimer);
        m_tree->setFocus();
        break;
    case WindowLimitTimer:
        m_timers.killTimer(WindowLimitTimer);
        showWindowLimit();
        break;
    // This timer is not stopped here: it repeats until the tool bar is hidden.
    case ToolBarTimer:
        updateToolBarButtons();
        break;
    case AutoBackupTimer:
        AutoBackup();
        break;
    default:
        break;
    }
}

// --- Divider and layout ---

bool CEstTreeView::CanMoveDividerByKeys() const
{
    // In the pane the tree keeps the width the pane gives its amounts.
    const CEstTreeDoc* doc = estDoc();
    return !isInPane() && doc && doc->fileKind() == framework::FileKind::Estimate && !m_model.isMaster();
}

int CEstTreeView::FittedDivider() const
{
    return tree::FitDivider(m_tree->viewport()->width(), m_tree->amountsWidth());
}

void CEstTreeView::SetDivider(int position, bool store)
{
    // A viewport without width, as before the first layout, has no share to compute and would make
    // the division below fail. A master has no amounts, so it has no divider either.
    const int width = m_tree->viewport()->width();
    if (width <= 0 || m_model.isMaster())
        return;
    const int shown = layOutColumns(position, store);
    if (!store)
        return;
    // What is stored is the width actually given, which may differ from the position asked for. It
    // is kept as a percentage so it suits other window sizes: 420 of 600 pixels gives 70.
    if (CEstTreeDoc* doc = estDoc())
        doc->setTreeWidthPercent(100.0 * shown / width);
    m_services.modifiedFlags.raise(m_filePath);
}

int CEstTreeView::layOutColumns(int first, bool amountsWhole)
{
    const int width = m_tree->viewport()->width();
    // At least 2 pixels stay on either side of the divider. The inner max() keeps the upper bound
    // from falling below the lower one in a very narrow window, which std::clamp does not allow.
    first = std::clamp(first, 2, std::max(2, width - 2));
    const int estimate = m_tree->amountColumnWidth(tree::EstTreeModel::EstimateColumn);
    const int cost = m_tree->amountColumnWidth(tree::EstTreeModel::CostColumn);
    // The name column gives way so the amounts stay readable, but not below its minimum. With
    // width 600, amounts of 100 and 80 and a divider at 480, it moves back to 420; with width 150
    // and a name minimum of 60 it stops at 60.
    if (amountsWhole && width - first < estimate + cost)
        first = std::max(std::min(first, m_tree->nameMinimumWidth()), width - estimate - cost);
    // With amounts of 100 and 80 and 220 pixels left, the second column gets 100 + 40 / 2 = 120
    // and the third the other 100. With only 90 left it gets 90 * 100 / 180 = 50 and the third 40.
    const int rest = std::max(2, width - first);
    // Each amount column takes what it needs and half of what is left over; short of room, each
    // gives up its share.
    const int second = rest >= estimate + cost ? estimate + (rest - estimate - cost) / 2
                                               : std::max(1, rest * estimate / std::max(1, estimate + cost));
    // Each resizeSection() below emits sectionResized. The flag keeps the handler in the
    // constructor from taking these for a user's drag, storing them and calling back into this
    // method.
    m_applyingLayout = true;
    m_tree->header()->resizeSection(0, first);
    m_tree->header()->resizeSection(1, second);
    // The last section fills the rest; stretching alone leaves it wider than the rest when the
    // window narrows, and its header then runs past the window's edge.
    m_tree->header()->resizeSection(2, std::max(1, width - first - second));
    m_applyingLayout = false;
    return first;
}

void CEstTreeView::RecalcLayout()
{
    // Never narrower than its amounts beside the start of a name: in the pane, the pane opens (and
    // stays) that wide.
    m_tree->setMinimumWidth(m_model.isMaster() ? 0 : m_tree->widthForAmounts());
    const int width = m_tree->viewport()->width();
    if (width <= 0)
        return;
    // A master shows only its name column, which takes the full width. Nothing is stored, but the
    // flag is still needed around the resize.
    if (m_model.isMaster()) {
        m_applyingLayout = true;
        m_tree->header()->resizeSection(0, width);
        m_applyingLayout = false;
        return;
    }
    const CEstTreeDoc* doc = estDoc();
    // Without a document the name column gets 70 percent, which is 420 pixels of a 600-pixel
    // viewport.
    const double percent = doc ? doc->treeWidthPercent() : 70.0;
    // A share stored from a width in pixels gives that width back: the product, a whole number but
    // for the last bits of the division, is not cut below it.
    layOutColumns(static_cast<int>(width * percent / 100.0 + 1e-6), true);
}

void CEstTreeView::scheduleRecalcLayout()
{
    // A run already waiting covers this request as well. The queued call has this view as its
    // context object, so Qt discards it if the view is destroyed first.
    if (!m_relayoutPosted) {
        m_relayoutPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the layout runs, so a change that the layout itself brings about
                // can post another run instead of being lost.
                m_relayoutPosted = false;
                RecalcLayout();
            },
            Qt::QueuedConnection);
    }
}

void CEstTreeView::changeEvent(QEvent* event)
{
    View::changeEvent(event);
    // Column widths are measured in the current font, so a new font needs a new layout. It is
    // queued, which lets the child widgets take over the font first.
    if (event->type() == QEvent::FontChange)
        scheduleRecalcLayout();
}

void CEstTreeView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    RecalcLayout();
}

void CEstTreeView::RestorePanePlacement()
{
    // Does for a view in a pane what CEstTreeFrame::loadPlacement() does for one in its own
    // window, since a hosted view's frame is not shown and so does not load it.
    CEstTreeDoc* doc = estDoc();
    if (!doc)
        return;
    // The stored value is a fraction: 0.65 becomes 65 percent. Values of 0 or less and of 1 or
    // more are ignored, and the document keeps the percentage it has.
    double ratio = 0;
    if (LoadWindowPlacement(m_services.records, m_filePath, 0, "", &ratio) && ratio > 0 && ratio < 1)
        doc->setTreeWidthPercent(ratio * 100.0);
    RecalcLayout();
}
