// The word ledger window.
#include "ledgers/StrDlg.h"

#include "framework/core/Prompter.h"
#include "ledgers/AltRelease.h"
#include "ledgers/LedgerFront.h"
#include "ledgers/LedgerKeys.h"
#include "ledgers/LedgerPictures.h"
#include "ledgers/LedgerToolTips.h"
#include "ledgers/StrMstGrpDlg.h"
#include "ledgers/model/LedgerTransfer.h"
#include "platform/registry/Profile.h"
#include "services/WindowServices.h"
#include "settings/ColorTable.h"
#include "settings/SystemSettings.h"
#include "widgets/WindowOnScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgers {

// One class serves both the tool window and the docked pane. The stored window state is read first
// because the controller needs the always-show flag; the widgets follow, then the callbacks and
// signals, and at last the first fill from the controller.
CStrDlg::CStrDlg(WordLedgerModel& model, LedgerInstance instance, services::WindowServices& services,
                 WordLedgerHooks hooks, QWidget* parent)
    : QWidget(parent, instance == LedgerInstance::TopLevel ? Qt::Tool : Qt::Widget), m_model(model),
      m_instance(instance), m_services(services), m_hooks(std::move(hooks))
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setObjectName(instance == LedgerInstance::TopLevel ? QStringLiteral("StrDlg")
                                                       : QStringLiteral("StrDlgPane"));
    // The pane reads no stored state here and starts as always shown.
    bool alwaysShow = true;
    if (instance == LedgerInstance::TopLevel) {
        // The size for a window without a stored placement; the resulting rectangle is also handed
        // to the reader as the current one.
        resize(264, 300);
        const QRect g = geometry();
        platform::WindowPlacement current;
        current.rcNormalPosition_left = g.left();
        current.rcNormalPosition_top = g.top();
        // QRect::right() is the last column inside, the placement's right edge lies one beyond it.
        // With left 100 and width 264, right() is 363 and 364 is stored; reading it back gives 364
        // - 100 = 264.
        current.rcNormalPosition_right = g.right() + 1;
        current.rcNormalPosition_bottom = g.bottom() + 1;
        const LedgerWindowState state = ReadLedgerWindowState(services.profile, kWordLedgerKeys, current);
        alwaysShow = state.alwaysShow;
        // Merely remembered: the constructor does not show the window itself.
        m_showAtStart = ShowLedgerAtStart(state);
        // A length of 0 means there is no placement, and the default geometry stays. Otherwise the
        // size has a floor of 80 by 60, so a stored width of 10 still opens 80 wide.
        if (state.placement.length != 0) {
            const platform::WindowPlacement& p = state.placement;
            setGeometry(p.rcNormalPosition_left, p.rcNormalPosition_top,
                        std::max(80, p.rcNormalPosition_right - p.rcNormalPosition_left),
                        std::max(60, p.rcNormalPosition_bottom - p.rcNormalPosition_top));
        }
    }
    // The controller gets this window as its host while the list and the button do not exist yet,
    // so its constructor must not call back into the host methods that use them.
    m_controller = std::make_unique<WordLedgerController>(model, instance, services.prompter,
                                                          static_cast<WordLedgerHost&>(*this), alwaysShow);

    // No access key: Alt+G belongs to the master ledger everywhere (the pane sits in the main window).
    m_groupLabel = new QLabel(QStringLiteral("ｸﾞﾙｰﾌﾟ"), this);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("groupSelector"));
    // The box shows the model's own group list, so a changed group appears without copying. A
    // reset of that list disturbs the selection, hence the connection to syncGroupSelector below.
    m_groups->setModel(&model.groups());
    m_groupLabel->setBuddy(m_groups);
    m_showButton = new QToolButton(this);
    m_showButton->setObjectName(QStringLiteral("ShowBtn"));
    m_showButton->setCheckable(true);
    m_showButton->setChecked(alwaysShow);
    m_showButton->setIcon(AlwaysShowIcon());
    m_showButton->setAccessibleName(QStringLiteral("常に表示"));
    m_list = new CStrDlgList(static_cast<WordListRows&>(*this), QStringLiteral("文字列(全角25文字)"), this);
    m_list->setObjectName(QStringLiteral("wordList"));
    // The tooltip setting is passed as a function and not as a value: a change in the system
    // settings counts without building the window again.
    SetLedgerToolTips(
        {{this, QString::fromUtf8(kToolTip)},
         {m_groups, QStringLiteral("グループ分けした文字列のグループ名を表示します\n"
                                   "グループ名を選択すると、そのグループの文字列一覧が表示されます")},
         {m_showButton,
          QStringLiteral("単語台帳の表示方法を切り替えます。\n押し込まれているときには常に表示します\n"
                         "常に表示状態とは､ユーザーが単語台帳を閉じるまで表示されたままになります。\n"
                         "常に表示でない場合は自動的に単語台帳は非表示になります")},
         {m_list,
          QStringLiteral("単語一覧を表示します\n単語を選択して[Enter]キーを押すとその単語が入力されます\n"
                         "マウスの左ボタンダブルクリックでも入力できます")}},
        [&settings = services.settings] { return settings.Sys().Option.ShowToolTip == 1; });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    top->setSpacing(3);
    top->addWidget(m_groupLabel);
    top->addWidget(m_groups, 1);
    top->addSpacing(3);
    top->addWidget(m_showButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 1);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    // The list reaches the controller and the settings through these callbacks alone. They capture
    // this, which is why the destructor has to take them away.
    CStrDlgList::Owner owner;
    owner.editing = [this] { return m_controller->isEditing(); };
    // Read from the live settings at each call; the mask 2 is the bit that the word ledger dialog
    // of the settings page replaces.
    owner.doubleClickInserts = [this] { return (m_services.settings.Sys().StrDlgSet & 2) != 0; };
    owner.insertFocused = [this] { return InsertWord(true); };
    owner.dragActions = [this] { return m_controller->dragActions(); };
    owner.dragStarted = [this] { m_controller->dragStarted(); };
    owner.dragFinished = [this](Qt::DropAction result) {
        m_controller->dragFinished(result);
        // A drag that ended without a drop gives the keyboard back to the list. After a drop the
        // focus stays where the drop left it.
        if (result == Qt::IgnoreAction && isVisible())
            m_list->setFocus();
    };
    owner.focusRowChanged = [this](int row) { m_controller->setFocusRow(row); };
    owner.contextMenu = [this](const QPoint& global, int row) {
        if (row >= 0)
            showMenuAt(global);
    };
    owner.autoScrollMs = [this] { return m_services.settings.Globals().AutoScrollTimer_y; };
    m_list->setOwner(std::move(owner));
    m_list->installEventFilter(this);
    WatchAltRelease({m_list}, [this](QWidget* from) {
        if (m_hooks.altReleased)
            m_hooks.altReleased(from);
    });

    // activated fires for the user's choice and not for setCurrentIndex. By then the box already
    // shows the new group, so it is set back when the controller refuses the change.
    connect(m_groups, &QComboBox::activated, this, [this](int row) {
        if (!m_controller->selectGroup(row))
            syncGroupSelector();
        if (m_controller->isEditing())
            m_list->setFocus();
    });
    // The click has already flipped the checkable button; ToggleAlwaysShow then sets it to what
    // the controller really holds.
    connect(m_showButton, &QToolButton::clicked, this, [this] {
        ToggleAlwaysShow();
        m_list->setFocus();
    });
    // A reset invalidates the view's idea of the current row, so the group and the focus row are
    // both taken from the model and the controller again.
    QObject::connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        syncGroupSelector();
        m_list->setFocusRow(m_controller->focusRow());
    });
    QObject::connect(&model.groups(), &QAbstractItemModel::modelReset, this, [this] { syncGroupSelector(); });

    // The ledger's keys, taken while the focus is anywhere in it (the list's editor too) and before
    // the main window's shortcuts, which reach the pane docked in it and this window of its own alike.
    auto* keys = new LedgerKeys(*this);
    // A platform can have more than one key sequence for Copy, and each gets bound.
    for (const QKeySequence& copy : QKeySequence::keyBindings(QKeySequence::Copy))
        keys->bind(copy, [this] { RunCommand(ID_COPY); });
    // The tool window's keys for the other ledgers and the estimate; inside the pane the main window's
    // own shortcuts apply.
    if (instance == LedgerInstance::TopLevel) {
        keys->bind(QKeySequence(Qt::ALT | Qt::Key_G), [this] {
            if (m_hooks.activateMasterLedger)
                m_hooks.activateMasterLedger();
        });
        keys->bind(QKeySequence(Qt::ALT | Qt::Key_T), [this] {
            if (m_hooks.activateUnitLedger)
                m_hooks.activateUnitLedger();
        });
        keys->bind(QKeySequence(Qt::CTRL | Qt::Key_F6), [this] {
            if (m_hooks.focusEstimate)
                m_hooks.focusEstimate();
        });
    }
    keys->bind(QKeySequence(Qt::SHIFT | Qt::Key_F10), [this] {
        // The menu opens below the focused row. visualRect is in viewport coordinates, so the
        // viewport maps it; without a row the menu opens near the window's top left corner.
        const int row = m_list->focusRow();
        const QRect rect = row >= 0 ? m_list->visualRect(m_list->model()->index(row, 0)) : QRect();
        showMenuAt(row >= 0 ? m_list->viewport()->mapToGlobal(rect.bottomLeft()) : mapToGlobal(QPoint(5, 5)));
    });

    // The pane learns about leaving from the focus, the tool window from its activation in
    // changeEvent. The connection is kept so that the destructor can cut it first.
    if (instance == LedgerInstance::Pane)
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { focusChanged(old, now); });

    syncGroupSelector();
    m_list->setFocusRow(m_controller->focusRow());
    m_list->header()->resizeSection(0, m_list->wordColumnWidth());
    RefreshColours();
}

CStrDlg::~CStrDlg()
{
    // The focus moves while the widgets below go: no notice may reach this half-destroyed window.
    disconnect(m_focusWatch);
    // The child widgets are deleted by the QWidget base, after m_controller has already gone. A
    // callback left in the list could then still run into the destroyed controller.
    m_list->setOwner({});
}

// ---- The group selector

void CStrDlg::syncGroupSelector()
{
    // The model decides which group is current and the box follows; blocked signals keep this from
    // passing for a change made in the box.
    const QSignalBlocker block(m_groups);
    m_groups->setCurrentIndex(m_model.currentGroupRow());
}

// ---- Showing and hiding

void CStrDlg::ShowLedger(bool show)
{
    if (show) {
        // Placing on the screen concerns a window of its own; inside another window the position
        // is up to the container.
        if (isWindow())
            PlaceWholeOnScreen(*this);
        setVisible(true);
        if (isWindow())
            KeepClearOfMenuBar(*this); // with the frame it got
        return;
    }
    m_controller->hidden();
    // Hiding can change the activation and so lead the controller back into hideWindow. The flag
    // makes that call do nothing for the tool window while hide() is under way.
    m_hiding = true;
    hide();
    m_hiding = false;
}

bool CStrDlg::SaveLedgerState()
{
    return m_controller->saveLedgerState();
}

bool CStrDlg::EndEditMode()
{
    return m_controller->closeEditMode();
}

void CStrDlg::WriteWindowState()
{
    if (m_instance != LedgerInstance::TopLevel)
        return;
    // For a maximised or minimised window the normal geometry is the one to restore, not the
    // present one. geometry() steps in when there is no valid normal geometry.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    platform::WindowPlacement placement;
    // The constructor ignores a placement whose length is 0, so it has to be set for the position
    // to count.
    placement.length = 44;
    placement.showCmd = 1;
    placement.rcNormalPosition_left = g.left();
    placement.rcNormalPosition_top = g.top();
    placement.rcNormalPosition_right = g.right() + 1;
    placement.rcNormalPosition_bottom = g.bottom() + 1;
    // The window counts as shown when it is visible and the controller also considers the ledger
    // open.
    WriteLedgerWindowState(m_services.profile, kWordLedgerKeys, placement,
                           isVisible() && m_controller->isOpen(), m_controller->alwaysShow());
}

void CStrDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placed here and not in ShowLedger, so the controller also hears of a show that came another
    // way, for example with the window around the pane.
    m_controller->shown();
}

void CStrDlg::closeEvent(QCloseEvent* event)
{
    // The front goes to another ledger while this window still stands; afterwards the controller
    // is told. The event is accepted in every case, so closing cannot be refused here.
    if (m_instance == LedgerInstance::TopLevel)
        PassFrontToOtherLedger(*this);
    m_controller->closed();
    event->accept();
}

void CStrDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the tool window alone. In the pane, and with a modifier held, the key goes on to
    // the base class.
    if (m_instance == LedgerInstance::TopLevel && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CStrDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // isActiveWindow() already gives the new state when this event arrives. Changes while the
    // window is hidden are left out, so hiding it does not count as deactivation.
    if (event->type() == QEvent::ActivationChange && m_instance == LedgerInstance::TopLevel && isVisible()) {
        if (isActiveWindow())
            m_controller->activated();
        else
            m_controller->deactivated();
    }
}

void CStrDlg::focusChanged(QWidget* old, QWidget* now)
{
    // The pane's instance: a floating pane (a window of its own) hides when the focus goes from its
    // list (or the word open in it) to the main window. Docked, the pane is part of the main window.
    if (m_instance != LedgerInstance::Pane || !old || !now || !isVisible())
        return;
    // The word's editor is a descendant of the list, so leaving it counts as leaving the list; the
    // group box and the button do not count.
    if (old != m_list && !m_list->isAncestorOf(old))
        return;
    // Docked, window() is the main window; without a parent of its own it makes main null and
    // nothing happens. Floating, window() is the pane's frame and its parent leads to the main
    // window, so a focus that lands there reaches the controller.
    QWidget* pane = window();
    QWidget* main = pane->parentWidget() ? pane->parentWidget()->window() : nullptr;
    if (pane != this && main && main != pane && now->window() == main)
        m_controller->listFocusLeftToMainWindow();
}

bool CStrDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed even when the insertion fails, so the list never sees it outside the
        // edit mode. While editing, it passes on to the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_controller->isEditing()) {
            InsertWord(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Commands

bool CStrDlg::InsertWord(bool doInsert)
{
    // With doInsert false this is a trial: the hook is asked whether it would take the text and
    // the controller hears nothing. FillMenu uses that to enable the insert command. Without a
    // text or a hook the answer is false.
    const std::optional<std::string> text = m_controller->insertionText();
    if (!text || !m_hooks.insertText)
        return false;
    if (!m_hooks.insertText(*text, doInsert))
        return false;
    if (doInsert)
        m_controller->inserted();
    return true;
}

void CStrDlg::ToggleEditMode()
{
    // A file is needed for entering the edit mode only; leaving it must work without asking. A
    // refusal by the hook leaves the mode as it is.
    if (!m_controller->isEditing() && m_hooks.ensureFile && !m_hooks.ensureFile())
        return;
    m_controller->toggleEditMode();
}

void CStrDlg::ToggleAlwaysShow()
{
    m_controller->toggleAlwaysShow();
    // The menu reaches this method without touching the button, so the button is set from the
    // controller afterwards.
    m_showButton->setChecked(m_controller->alwaysShow());
}

void CStrDlg::EditGroups()
{
    // No value means that the groups may not be edited now, and no dialog opens.
    std::optional<std::vector<WordGroup>> groups = m_controller->editGroups();
    if (!groups)
        return;
    // The dialog works on its own list of groups. Changes come back through the callback, whose
    // answer goes to the dialog, so the result of exec is not needed.
    CStrMstGrpDlg dlg(
        *groups, m_model.currentGroupRow(), m_list->wordColumnWidth(), m_services.prompter,
        [this](const std::vector<WordGroup>& edited, int chosenRow) {
            return m_controller->applyGroupEdits(edited, chosenRow);
        },
        m_services.settings.Sys().Option.ShowToolTip == 1, m_services.settings.Globals().AutoScrollTimer_y,
        this);
    dlg.exec();
}

void CStrDlg::copyToClipboard(std::unique_ptr<QMimeData> data)
{
    // setMimeData takes ownership, hence release(). With nothing to copy, the clipboard keeps its
    // content.
    if (data)
        QGuiApplication::clipboard()->setMimeData(data.release());
}

// The menu and the keyboard meet here. A key does not pass through a disabled menu entry, so the
// copy command asks the controller's state again.
void CStrDlg::RunCommand(int id)
{
    switch (id) {
    case ID_INSERT:
        InsertWord(true);
        break;
    case ID_COPY:
        if (m_controller->commandState().copyEnabled)
            copyToClipboard(m_controller->copySelection());
        break;
    case ID_CUT_ROW:
        // The row commands first commit an open editor: its text has to be in the model before
        // rows are removed, added or moved under it.
        m_list->commitOpenEditor();
        copyToClipboard(m_controller->cutSelection());
        break;
    case ID_DELETE_ROW:
        m_list->commitOpenEditor();
        m_controller->deleteSelection();
        break;
    case ID_INSERT_ROW:
        m_list->commitOpenEditor();
        m_controller->insertBlankRow();
        break;
    case ID_PASTE_ROWS:
        m_list->commitOpenEditor();
        m_controller->pasteLines(QGuiApplication::clipboard()->mimeData());
        break;
    case ID_EDIT_GROUPS:
        // The groups can be edited in the edit mode only, as in the delayed call of
        // openGroupsDialog.
        if (m_controller->isEditing())
            EditGroups();
        break;
    case ID_EDIT_MODE:
        ToggleEditMode();
        break;
    case ID_ALWAYS_SHOW:
        if (m_controller->commandState().alwaysShowEnabled)
            ToggleAlwaysShow();
        break;
    default:
        break;
    }
}

void CStrDlg::FillMenu(QMenu& menu)
{
    // Starts from an empty menu, so the same menu can be filled again with the present state.
    menu.clear();
    const WordCommandState state = m_controller->commandState();
    const auto add = [&](QMenu& into, int id, const QString& text, bool enabled, bool checked = false,
                         bool checkable = false) {
        // The part of the text after the tab is only displayed in the shortcut column. It binds no
        // key; LedgerKeys and the event filter do that.
        QAction* action = into.addAction(text);
        action->setData(id);
        action->setEnabled(enabled);
        if (checkable) {
            action->setCheckable(true);
            action->setChecked(checked);
        }
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    };
    // The controller's state comes first, so the hook is tried only when there is something to
    // insert.
    add(menu, ID_INSERT, QStringLiteral("カーソル位置に挿入(&I)\tEnter"),
        state.insertEnabled && InsertWord(false));
    add(menu, ID_COPY, QStringLiteral("コピー(&C)\tCtrl+C"), state.copyEnabled);
    menu.addSeparator();
    add(menu, ID_CUT_ROW, QStringLiteral("行切取り(&K)"), state.cutEnabled);
    add(menu, ID_DELETE_ROW, QStringLiteral("行削除(&S)"), state.deleteEnabled);
    add(menu, ID_INSERT_ROW, QStringLiteral("行挿入(&N)"), state.insertRowEnabled);
    add(menu, ID_PASTE_ROWS, QStringLiteral("行貼り付け(&H)"), state.pasteEnabled);
    menu.addSeparator();
    add(menu, ID_EDIT_GROUPS, QStringLiteral("グループの編集(&G)"), state.editGroupsEnabled);
    menu.addSeparator();
    add(menu, ID_EDIT_MODE, QStringLiteral("編集モード開始(&E)"), state.editModeEnabled,
        state.editModeChecked, true);
    add(menu, ID_ALWAYS_SHOW, QStringLiteral("常に表示(&A)"), state.alwaysShowEnabled,
        state.alwaysShowChecked, true);
    menu.addSeparator();
    QMenu* help = menu.addMenu(QStringLiteral("ヘルプ(&P)")); // H is 行貼り付け's
    add(*help, ID_HELP_CONTENTS, QStringLiteral("目次(&S)\tF1"), true);
}

void CStrDlg::showMenuAt(const QPoint& global)
{
    // exec returns when the menu has closed, so the menu can live on the stack; a chosen command
    // runs through triggered before that.
    QMenu menu(this);
    FillMenu(menu);
    menu.exec(global);
}

void CStrDlg::setAlwaysShowButtonVisible(bool visible)
{
    m_showButton->setVisible(visible);
}

// ---- Colours

QColor CStrDlg::colour(const char* name) const
{
    // The lowest byte is red, then green, then blue, and the top byte is dropped. 0x00FF8000 gives
    // red 0, green 128 and blue 255.
    const std::uint32_t value = m_services.colors.Color(kColourGroup, name) & 0xFFFFFFu;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void CStrDlg::RefreshColours()
{
    QPalette window = palette();
    window.setColor(QPalette::Window,
                    colour(m_controller->isEditing() ? "ｳｲﾝﾄﾞｳﾊﾞｯｸ(編集時)" : "ｳｲﾝﾄﾞｳﾊﾞｯｸ"));
    setPalette(window);
    // A child widget does not paint its own background by default, so without this the pane would
    // not show the window colour set above.
    setAutoFillBackground(true);
    QPalette list = m_list->palette();
    list.setColor(QPalette::Base, colour("文字ﾊﾞｯｸ"));
    list.setColor(QPalette::Text, colour("文字"));
    m_list->setPalette(list);
    update();
    // The list draws its rows on the viewport, a widget of its own that needs its own update.
    m_list->viewport()->update();
}

// ---- WordLedgerHost

void CStrDlg::modeChanged(LedgerMode mode)
{
    const bool editing = mode == LedgerMode::Edit;
    // The display mode stays fixed while editing; dropping and typing into the list are possible
    // in the edit mode only.
    m_showButton->setEnabled(!editing);
    m_list->setDropEnabled(editing);
    m_list->setEditable(editing ? 1 : 0);
    RefreshColours();
    // repaint() draws at once, while the update() in RefreshColours waits for the event loop.
    repaint();
}

void CStrDlg::alwaysShowChanged(bool on)
{
    // setChecked does not emit clicked, so this cannot toggle the mode a second time.
    m_showButton->setChecked(on);
}

void CStrDlg::hideWindow()
{
    // The pane sits in a container that this class does not know, so the hook hides it; without a
    // hook nothing happens.
    if (m_instance == LedgerInstance::Pane) {
        if (m_hooks.hidePane)
            m_hooks.hidePane();
        return;
    }
    if (!m_hiding)
        hide();
}

void CStrDlg::startTimer(LedgerTimer timer, int milliseconds)
{
    // A reference into the map, so the timer created on first use is stored there and used again.
    // Starting a running timer begins its time anew, and each start fires at most once.
    QTimer*& t = m_timers[timer];
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, timer] { m_controller->timerFired(timer); });
    }
    t->start(milliseconds);
}

void CStrDlg::stopTimer(LedgerTimer timer)
{
    // find adds no empty entry for a timer that was never started.
    if (auto it = m_timers.find(timer); it != m_timers.end())
        it->second->stop();
}

void CStrDlg::commitEditor()
{
    m_list->commitOpenEditor();
}

void CStrDlg::editRow(int row)
{
    // The focus moves first, so the editor opens on the row that is already current.
    m_list->setFocusRow(row);
    m_list->editRow(row);
}

void CStrDlg::openGroupsDialog()
{
    // Entering edit mode with no group at all: the groups dialog opens once the mode is set.
    QTimer::singleShot(0, this, [this] {
        // Asked again because the edit mode may have ended before the event loop gets here.
        if (m_controller->isEditing())
            EditGroups();
    });
}

void CStrDlg::focusRowChanged(int row)
{
    // The list reports its focus changes to the controller, which can report back here. Skipping
    // an equal row ends that circle.
    if (m_list->focusRow() != row)
        m_list->setFocusRow(row);
}

// ---- WordListRows

QAbstractItemModel& CStrDlg::itemModel()
{
    // Through this and the following methods the list reads and changes its rows directly in the
    // model, without the controller's part in commands.
    return m_model;
}

bool CStrDlg::isWord(int row) const
{
    return m_model.isWord(row);
}

bool CStrDlg::isJustInserted(int row) const
{
    return m_model.isJustInserted(row);
}

void CStrDlg::cancelRowEdit(int row)
{
    m_model.CancelRowEdit(row);
}

int CStrDlg::insertLines(const std::string& text, bool pairs, int row)
{
    return m_model.InsertLines(text, pairs, row);
}

void CStrDlg::removeRow(int row)
{
    m_model.RemoveRow(row);
}

std::unique_ptr<QMimeData> CStrDlg::rowData(int row) const
{
    // The exception among these methods: the data for a dragged row comes from the controller,
    // which also decides the drag actions and follows the drag to its end.
    return m_controller->dragData(row);
}

} // namespace ledgers
