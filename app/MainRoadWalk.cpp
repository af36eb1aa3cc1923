// The unattended walk of the main road (see the header).
#include "app/MainRoadWalk.h"

#include "app/AutomatedRun.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AppEndDlg.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiNebikiEdit.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/HyosiSelectDlg.h"
#include "cover/HyosiView.h"
#include "cover/model/CoverDesign.h"
#include "data/CurrencyHelpers.h"
#include "data/EstDoc.h"
#include "data/EstItemData.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstSplitPane.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "detail/model/CellStyle.h"
#include "detail/model/EstColumnData.h"
#include "files/DateField.h"
#include "files/EstDataDlg.h"
#include "files/NewMakeWz.h"
#include "files/NewMakeWzPPage1.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/QtPrompter.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/SysSetPropSheet.h"
#include "ledgers/TaniDlg.h"
#include "ledgers/TaniPane.h"
#include "ledgers/model/LedgerFiles.h"
#include "ledgers/model/UnitLedgerController.h"
#include "ledgers/model/UnitStore.h"
#include "platform/db/Database.h"
#include "print/EstCsvDlg.h"
#include "print/EstPrintDlg.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrtPreview.h"
#include "services/WindowMap.h"
#include "tools/KakeCalcDlg.h"
#include "tools/KakeSimDlg.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "tree/NewKoushuNameDlg.h"
#include "tree/model/EstTreeModel.h"
#include "widgets/DialogControls.h"
#include "widgets/HyosiNewNameDlg.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EditEx.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QWizard>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>
#include <unistd.h>

namespace app {

namespace {

// Each step may take this long to come about (the sanitizer build is slow).
constexpr std::chrono::seconds kStepTimeout{90};

// The walk reports most of what it finds through these lines and compares little of it in code, so
// the wording, the order and the separators of a message are its result. The prefix keeps them
// apart from what else the run says.
void say(const QString& line)
{
    AutomatedRun::Say(QStringLiteral("walk: ") + line);
}

// Sends a press and a release straight to the widget and returns when both have been handled; if
// the press opens a window with its own event loop, that is only after the window closes. The
// release goes to the same pointer, so the target must outlive its handling of the press. An
// editor inserts the text argument and not the key code, so typing a character needs both.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// The key a keyboard sends with a character: letters and digits by their code, a few signs, and
// anything else (kana, kanji) as an input method commits it, with the text alone.
int keyOf(QChar ch)
{
    // Qt's codes for ASCII letters and digits equal the upper-case character, so 'a' gives 0x41,
    // Qt::Key_A, and '7' gives 0x37, Qt::Key_7. The limit of 0x80 is needed because kana and kanji
    // count as letters too and would otherwise be turned into key codes that mean something else.
    if (ch.unicode() < 0x80 && ch.isLetterOrNumber())
        return ch.toUpper().unicode();
    switch (ch.unicode()) {
    case '.':
        return Qt::Key_Period;
    case ',':
        return Qt::Key_Comma;
    case '-':
        return Qt::Key_Minus;
    case ' ':
        return Qt::Key_Space;
    default:
        // The character still arrives, as the text of the event; the key code just claims no
        // meaning of its own.
        return Qt::Key_unknown;
    }
}

// An open menu is a popup and not a modal widget, so both have to be asked. Steps that run a
// command wait for this, since a command picked under an open dialog or menu is something a user
// could not do.
bool noModalWindow()
{
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

// The program's dialogs carry no meta-object of their own, so the window is told by its C++ type.
template <typename T> T* modal()
{
    // Null both when no modal window is open and when the open one has another type, so steps use
    // it as their waiting condition and call it again in the action. The pointer must not be kept
    // across steps, because the dialog may be gone by then.
    return dynamic_cast<T*>(QApplication::activeModalWidget());
}

// Gives a stored line as name, specification, quantity, unit, unit price, amount and flag, joined
// with '|'. The walk and the later review both print lines in this form, so the output of the two
// can be laid side by side.
QString lineText(const CEstItemData& line)
{
    const auto figure = [](const platform::Currency& value) {
        return QString::fromStdString(CurrencyToText(value));
    };
    return QStringList{QString::fromStdString(line.m_Name1),
                       QString::fromStdString(line.m_Type1),
                       figure(line.m_Suryo1),
                       QString::fromStdString(line.m_Tani1),
                       figure(line.m_Tanka1),
                       figure(line.m_Kingaku1),
                       QString::number(line.m_LineFlag1)}
        .join(QLatin1Char('|'));
}

// A line as the walk types it: texts and figures as a user enters them.
struct TypedLine
{
    // An empty field is skipped by the typing and leaves its cell as it was; it does not clear the
    // cell. There is no field for the amount: the program works it out from quantity and price,
    // and the log shows what it made of them.
    QString name;
    QString spec;
    QString quantity;
    QString unit;
    QString price;
};

} // namespace

// Chooses between the two plans from the environment and gives null when neither variable is set,
// which leaves the program to its normal start. A variable set to an empty text counts as not set.
// When both are set the folder wins and the full walk runs. The review gets no folder, as it
// writes no files of its own.
std::unique_ptr<MainRoadWalk> MainRoadWalk::FromEnvironment(CQvxm4WApp& app)
{
    const char* folder = std::getenv(kWalkVariable);
    const char* review = std::getenv(kReviewVariable);
    if (folder && *folder)
        return std::unique_ptr<MainRoadWalk>(new MainRoadWalk(app, QString::fromLocal8Bit(folder), false));
    if (review && *review)
        return std::unique_ptr<MainRoadWalk>(new MainRoadWalk(app, {}, true));
    return nullptr;
}

// Only connects the timer; no step exists and nothing runs before Start. At 40 ms a poll, a step
// is looked at some 2250 times before its 90 seconds are over.
MainRoadWalk::MainRoadWalk(CQvxm4WApp& app, QString folder, bool review)
    : m_app(app), m_folder(std::move(folder)), m_review(review)
{
    m_poll.setInterval(40);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
}

// The plan is made before the timer starts, and the clock of the first step is set last, so that
// planning does not eat into its time. The review can plan a single step here, since the rest
// depends on the estimate that is opened; that step adds the others itself.
void MainRoadWalk::Start()
{
    if (m_review)
        planReview();
    else
        planWalk();
    m_stepSince = std::chrono::steady_clock::now();
    m_poll.start();
}

// Steps run strictly in the order they are added. The ready function is called again and again
// until it answers true, so it must have no effects, and it must cope with windows that do not
// exist yet. The act runs once. Adding from inside a running act is allowed and puts the new steps
// behind those still waiting.
void MainRoadWalk::add(QString name, std::function<bool()> ready, std::function<void()> act)
{
    m_steps.push_back({std::move(name), std::move(ready), std::move(act)});
}

// Adapts the functions that answer with a text, empty for success and the reason otherwise, to the
// walk's rule that a failed step ends the run.
void MainRoadWalk::must(const QString& failure)
{
    if (!failure.isEmpty())
        fail(failure);
}

// Ends the process with exit code 5 after saying what can be seen of the program's state: the
// windows that block it, the report the plan has set, and the pane, list and focus. It does not
// return, so code after a call may rely on what was checked before it.
void MainRoadWalk::fail(const QString& why)
{
    // The title may be empty or shared by several dialogs, so the C++ type is said as well. typeid
    // on the dereferenced pointer gives the type of the object itself and not QWidget; the name
    // comes in the compiler's encoded form.
    if (QWidget* window = QApplication::activeModalWidget())
        say(QStringLiteral("modal window: ") + QString::fromLatin1(typeid(*window).name()) +
            QLatin1Char(' ') + window->windowTitle());
    if (QWidget* popup = QApplication::activePopupWidget())
        say(QStringLiteral("popup: ") + QString::fromLatin1(typeid(*popup).name()));
    if (m_report)
        m_report();
    // A failure may come before the main window exists or while no list is shown; the figures are
    // -1 in the second case, which no real line count can be.
    if (CMainFrame* frame = m_app.GetMainFrame()) {
        auto* view = dynamic_cast<CEstView*>(frame->treePane().detailView());
        say(QStringLiteral("pane mode %1, detail view %2, list %3, lines %4, focus %5")
                .arg(frame->treePane().mode())
                .arg(view ? 1 : 0)
                .arg(view ? view->shownListId() : -1)
                .arg(view ? view->lineCount() : -1)
                .arg(QApplication::focusWidget()
                         ? QString::fromLatin1(typeid(*QApplication::focusWidget()).name())
                         : QStringLiteral("none")));
    }
    say(QStringLiteral("failed: ") + (m_steps.empty() ? QString() : m_steps.front().name) +
        QStringLiteral(": ") + why);
    // _exit runs no destructors and writes out no buffered output, so the flush has to come first.
    // It is the way out because open dialogs may still have their event loops on the stack at this
    // point.
    std::fflush(stderr);
    ::_exit(5);
}

// One step at a time: when the front step is ready its act is scheduled, otherwise the poll
// returns and tries again until the time is up. An act that opens a dialog does not come back
// until the dialog closes, and this poll keeps running inside the dialog's event loop. So File
// New's act is still on the stack while the next steps choose the kind and fill in the wizard, and
// acts nest as deep as the dialogs do.
void MainRoadWalk::poll()
{
    // Between the scheduling and the start of an act the step is still at the front of the queue.
    // Without the m_acting test a second poll in that gap would schedule it twice.
    if (m_steps.empty() || m_acting)
        return;
    Step& step = m_steps.front();
    if (!step.ready()) {
        // The time is checked only after ready has answered false, so a step that has come about
        // is run even if its time ran out while something blocked the event loop.
        if (std::chrono::steady_clock::now() - m_stepSince > kStepTimeout)
            fail(QStringLiteral("did not come about"));
        return;
    }
    say(QStringLiteral("step ") + step.name);
    // The function is moved out of the queue because the step is removed before it runs; the
    // closure below owns it from then on.
    std::function<void()> act = std::move(step.act);
    m_acting = true;
    // The act runs from a timer of its own, so that this poll goes on while a window it opens holds
    // the event loop (the next steps answer that window).
    QTimer::singleShot(0, this, [this, act = std::move(act)] {
        // The step is taken off and m_acting cleared before the act and not after it. An act that
        // opens a dialog returns only when later steps have answered that dialog, and they could
        // not run while the flag stood. The clock starts here too, so the time the act itself
        // takes counts for the step that follows.
        m_steps.pop_front();
        m_stepSince = std::chrono::steady_clock::now();
        m_acting = false;
        if (act)
            act();
    });
}

namespace {

// What the walk drives.
struct Windows
{
    // A reference and no copies of window pointers: each method looks its window up afresh, since
    // files are closed and opened in the course of the walk. The steps share one such object and
    // may ask it at any time, so a missing window gives null or false, apart from the methods that
    // act, which need their windows present.
    CQvxm4WApp& app;

    CMainFrame* frame() const { return app.GetMainFrame(); }
    // The view of the file that leads, be it in the tree pane or in a window of its own. Null when
    // no file is open, which steps use to tell that a file has been closed.
    CEstTreeView* tree() const
    {
        return frame() ? dynamic_cast<CEstTreeView*>(frame()->activeTreeView()) : nullptr;
    }
    // The list shown in the tree pane alone. A list in a window of its own, as a master file has
    // it, is not found here and needs the window map.
    CEstView* detail() const
    {
        return frame() ? dynamic_cast<CEstView*>(frame()->treePane().detailView()) : nullptr;
    }
    // The usual condition for a step that picks a command: the main window is up and neither a
    // dialog nor a menu is in the way. It says nothing about which file or list is shown.
    bool idle() const { return frame() && frame()->isVisible() && noModalWindow(); }

    // A command of the main window's menus, as a user picks it.
    QString command(int id) const { return trigger(frame()->actions(), id, "command"); }
    // A command of the tree pane's own toolbar.
    QString paneCommand(int id) const { return trigger(frame()->treePane().actions(), id, "pane command"); }
    // Runs a command of one of those sets when it is there and enabled; else says why not.
    static QString trigger(framework::CommandActions& actions, int id, const char* what)
    {
        // The answer is empty on success and a reason otherwise, made for must(). Since the
        // trigger returns when the command is finished, a command with a dialog keeps its caller
        // waiting here while the following steps serve that dialog.
        QAction* action = actions.action(id);
        if (!action)
            return QStringLiteral("no %1 %2").arg(QLatin1String(what)).arg(id);
        // The enabled state is brought up to date first. It is otherwise refreshed at the
        // program's own moments, and the test below could read a state from before the last step.
        actions.updateAll();
        if (!action->isEnabled())
            return QStringLiteral("the %1 %2 \"%3\" is disabled")
                .arg(QLatin1String(what))
                .arg(id)
                .arg(action->text());
        action->trigger();
        return {};
    }

    // Searches depth first from the top work type and gives the first work type with that name,
    // blanks around it ignored. Other kinds of node are passed over but their children are still
    // searched. The pointer belongs to the model and is good until the tree changes, so steps ask
    // again by name. After planRenameInParentList, 内装工事 is found only under its new name.
    const tree::TreeNode* node(const QString& name) const
    {
        CEstTreeView* view = tree();
        if (!view)
            return nullptr;
        // A lambda cannot name itself, so the recursion goes through this std::function, captured
        // by reference; that works because it is used up before the method returns.
        std::function<const tree::TreeNode*(const tree::TreeNode*)> find =
            [&](const tree::TreeNode* n) -> const tree::TreeNode* {
            if (n->kind == tree::NodeKind::WorkType && QString::fromStdString(n->name1).trimmed() == name)
                return n;
            for (const auto& child : n->children)
                if (const tree::TreeNode* found = find(child.get()))
                    return found;
            return nullptr;
        };
        const tree::TreeNode* top = view->model().topWorkType();
        return top ? find(top) : nullptr;
    }
    // The window of the estimate's cover of that name, once its list form shows.
    cover::CHyosiInpView* coverView(const QString& name) const
    {
        // Null as well while a dialog or menu is open, because callers use it as a waiting
        // condition and want the cover free to take input. The window is looked up by the
        // estimate's working path together with the cover's name, so a cover of the same name in
        // another file is not mistaken for it. A cover that shows its page instead of the list
        // form also gives null.
        CEstTreeView* view = tree();
        if (!view || !noModalWindow())
            return nullptr;
        const services::CWindowMap* entry = app.windowMap().FindWindowEntry(
            view->estDoc()->workPath(), services::WindowKey::Cover(name.toStdString()));
        auto* frame = entry ? dynamic_cast<cover::CHyosiFrame*>(entry->frame.data()) : nullptr;
        return frame && frame->isVisible() && frame->inputView() && frame->inputView()->isVisible()
                   ? frame->inputView()
                   : nullptr;
    }
    // The pane shows the list of the node (the top work type when id is 0).
    bool showing(long id) const
    {
        // Besides the list id it asks that no dialog or menu is open, so a step waiting for a list
        // starts only when it can type into it. showing(0) spares the caller the id of the top
        // work type: with a top of id 7 it tests for 7.
        CEstView* view = detail();
        CEstTreeView* treeView = tree();
        if (!view || !treeView || !idle())
            return false;
        const tree::TreeNode* top = treeView->model().topWorkType();
        return view->shownListId() == (id == 0 && top ? top->id : id);
    }

    // Opens a work type's list from the tree: Enter, or a double click on its row.
    void openFromTree(const tree::TreeNode* target, bool doubleClick) const
    {
        // Needs an open tree and a target from its model; the callers' conditions see to both.
        // Neither way of opening waits for the list, so the next step has to ask showing().
        CEstTreeView* view = tree();
        CEstTreeCtrl* ctrl = view->treeCtrl();
        tree::EstTreeModel& model = view->model();
        // The work types above are expanded first. A row inside a closed branch has an empty
        // rectangle, and the double click below would have nowhere to land.
        for (const tree::TreeNode* up = target->parent; up; up = up->parent)
            if (up->kind == tree::NodeKind::WorkType)
                ctrl->expand(model.indexOf(up));
        ctrl->setFocus();
        const QModelIndex index = model.indexOf(target);
        ctrl->setCurrentIndex(index);
        if (!doubleClick) {
            sendKey(ctrl, Qt::Key_Return);
            return;
        }
        // A row outside the visible part has a rectangle outside the viewport, so it is brought in
        // before the point is taken.
        ctrl->scrollTo(index);
        const QPoint at = ctrl->visualRect(index).center();
        QWidget* viewport = ctrl->viewport();
        const QPointF global = viewport->mapToGlobal(QPointF(at));
        // A double click reaches a widget as press, release, double click, release: the second
        // press arrives as MouseButtonDblClick. The events go to the viewport, which is the widget
        // an item view takes its mouse input from.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // On a release the button is no longer held, so the set of held buttons is empty while
            // the event still names the left button as its cause.
            const Qt::MouseButtons buttons =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
};

// Keys go where a user's would: into the cell editor while it shows, otherwise to the grid. The
// answer can change from one key to the next, because a key may open or close the editor, so
// callers ask again for each key instead of keeping the pointer.
QWidget* gridTarget(CEstView* view)
{
    return view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
}

// Moves the grid's cursor with the keys to the line's sub-row and column (Ctrl+Up/Down a whole line,
// Up/Down the other sub-row, Ctrl+Home the line's first input cell, Tab along the row); false when it
// cannot get there.
bool goToCell(CEstView* view, long line, int sub, int columnId)
{
    // Line, sub-row and column are reached in that order, and the column comes last because
    // Ctrl+Home picks the first cell of whichever line is current. The loops are bounded, so a
    // cursor that does not move ends in the check at the end and not in a hang. Leaving a cell on
    // the way also stores what was typed in it, which the typing of several fields relies on.
    for (int i = 0; i < 2000 && view->cursor().line < line; ++i)
        sendKey(gridTarget(view), Qt::Key_Down, Qt::ControlModifier);
    for (int i = 0; i < 2000 && view->cursor().line > line; ++i)
        sendKey(gridTarget(view), Qt::Key_Up, Qt::ControlModifier);
    if (view->cursor().sub != sub)
        sendKey(gridTarget(view), sub > view->cursor().sub ? Qt::Key_Down : Qt::Key_Up);
    // Tab runs forwards, so a column left of the cursor could not be reached from where it stands.
    // When the cursor is already in the right column, no key is sent at all.
    if (view->columns().idAt(view->cursor().col) != columnId)
        sendKey(gridTarget(view), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 12 && view->columns().idAt(view->cursor().col) != columnId; ++i)
        sendKey(gridTarget(view), Qt::Key_Tab);
    // All three are checked again, since a key may have been ignored or have moved more than it
    // was sent for.
    return view->cursor().line == line && view->cursor().sub == sub &&
           view->columns().idAt(view->cursor().col) == columnId;
}

void typeText(CEstView* view, const QString& text)
{
    // One key at a time with the target looked up anew, so the first character may go to the grid
    // and the rest to the editor it brings up. Kana and kanji go the same way, as text without a
    // key code of their own.
    for (const QChar ch : text)
        sendKey(gridTarget(view), keyOf(ch), Qt::NoModifier, QString(ch));
}

// A right click on a cell of the grid.
void rightClick(CEstView* view, long line, int columnId)
{
    // The column id is turned into its position on screen first, as the geometry counts positions.
    // The point is the middle of the cell in the line's upper sub-row, and the grid is not
    // scrolled, so the line has to be in view. If the click opens a menu that runs its own loop,
    // this does not return until a later step has answered that menu.
    const int column = view->FindColumn(columnId);
    const detail::GridRect r = view->geometry().cellRect(column, line, 0);
    const QPointF at((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    QWidget* viewport = view->gridArea()->viewport();
    const QPointF global = viewport->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// Chooses the entry of the open popup menu whose text starts with text (its mnemonic left out).
bool chooseFromMenu(const QString& text)
{
    // Expects the menu opened by the step before and gives false when none is open, when no entry
    // begins with the text or when the entry is disabled; in the last two cases the menu is closed
    // too. A beginning is enough, so the text has to be long enough to tell two entries apart.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        QString shown = action->text();
        // The bracketed key goes first: 下層明細(&L) becomes 下層明細. With the '&' removed first, "(L)"
        // would be left behind.
        shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        shown.remove(QLatin1Char('&'));
        if (shown.startsWith(text) && action->isEnabled()) {
            // The menu is closed before the entry runs. A command that opens a dialog would
            // otherwise do so with the popup still active, and steps waiting for no popup would
            // not go on.
            menu->hide();
            action->trigger();
            return true;
        }
    }
    menu->hide();
    return false;
}

// Chooses the entry of the open popup menu as the keyboard does: the entry made current, then Enter
// (what a window that reads the menu's answer from QMenu::exec needs).
bool chooseFromMenuByKeys(const QString& text)
{
    // Triggering an action from outside does not make it the result of QMenu::exec, so a caller
    // that acts on that result would see no choice. Enter on the current entry does.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        // A menu text may carry its shortcut after a tab; only the part before it is compared.
        QString shown = action->text().section(QLatin1Char('\t'), 0, 0);
        shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        shown.remove(QLatin1Char('&'));
        if (shown.startsWith(text) && action->isEnabled()) {
            menu->setActiveAction(action);
            sendKey(menu, Qt::Key_Return);
            return true;
        }
    }
    menu->hide();
    return false;
}

// Clicks the first visible button whose text begins with the given one, '&' left out. It reports
// nothing when there is none: the dialog then stays open and the step that waits for it to close
// runs out of time. It returns directly after the click, because the click may have closed the
// dialog.
void clickButton(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')).startsWith(text)) {
            button->click();
            return;
        }
}

// Clicks the message box's first button of that role; false when it has none.
bool clickRole(QMessageBox* box, QMessageBox::ButtonRole role)
{
    // The role and not the label is compared, so the wording of the buttons may change without
    // touching the walk.
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == role) {
            button->click();
            return true;
        }
    return false;
}

// Names the file in a file dialog and confirms it with Enter. The dialog may put its proposed name
// back while it reads the folder, so the name is set until it stays.
bool nameFile(QFileDialog* dialog, const QString& folder, const QString& name)
{
    // Needs Qt's own file dialog, whose name field carries this object name; a dialog without such
    // a field gives false. A true answer means that Enter was sent, not that the name was
    // accepted.
    dialog->setDirectory(folder);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    // Each attempt takes at most about 150 ms, so the loop ends after some six seconds even if the
    // name does not stay. The walk's poll goes on inside processEvents; that does no harm, because
    // the steps that follow the naming of a file wait for idle() and the file dialog is still up.
    for (int attempt = 0; attempt < 40; ++attempt) {
        edit->setFocus();
        edit->setText(name);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        ::usleep(50000);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (edit->text() == name)
            break;
    }
    // An open list of completions would take the Enter for itself, and the dialog would stay.
    if (QCompleter* completer = edit->completer())
        completer->popup()->hide();
    sendKey(edit, Qt::Key_Return);
    return true;
}

// A key pressed as the keyboard presses it, into the focused widget: the window's shortcuts first
// (unless the widget claims the key), then the widget. QApplication does that for every key press a
// program sends to a widget: it asks the widget first with a ShortcutOverride event, and a key the
// widget does not claim goes to the shortcuts; the press reaches the widget only when no shortcut
// took it.
void pressKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    // Without a focused widget nothing is sent and nothing is reported, so a step that uses this
    // has to wait for the focus in its ready function, as the Ctrl+Z step does.
    if (QWidget* focused = QApplication::focusWidget())
        sendKey(focused, key, modifiers, text);
}

// A left click as the mouse makes it: the widget takes the focus, then the press and the release.
void leftClick(QWidget* target, const QPoint& at)
{
    // The focus is given by hand, since events sent from code are not relied on to move it, and
    // with the mouse as the reason, so that a field which treats a click and a Tab differently
    // behaves as it does under a click.
    target->setFocus(Qt::MouseFocusReason);
    const QPointF local(at);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Every figure of the estimate's lines, to tell whether a step changed any.
std::string figuresOf(CEstTreeView* tree)
{
    // Makes one text out of quantity, prices and amounts of all rows, null written as '-'; a row
    // with id 12 and no figures reads 12:-:-:-:-:-. The inner query sorts by ListID, so equal
    // contents give equal texts and a plain comparison tells whether a step changed something.
    // Names, units and flags are left out, and changes to them go unnoticed.
    const auto figures = tree->estDoc()->database()->queryValue(
        "SELECT group_concat(row, '|') FROM (SELECT ListID || ':' || ifnull(Suryo1, '-') || ':' || "
        "ifnull(Tanka1, '-') || ':' || ifnull(Kingaku1, '-') || ':' || ifnull(Tanka2, '-') || ':' || "
        "ifnull(Kingaku2, '-') AS row FROM EstItem ORDER BY ListID)");
    return figures ? figures->toText() : std::string();
}

} // namespace

// Queues the whole walk; none of it runs here. The steps build on one another: later ones count on
// the names, line positions and saved state that earlier ones leave, and often on the list they
// leave on screen. A step put in between must restore what its successor waits for, or the walk
// stops there after the timeout.
void MainRoadWalk::planWalk()
{
    // Held by a shared pointer and captured by value in the steps, since they run long after this
    // method has returned.
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString folder = m_folder;
    // Reads the lines back from the document and not from the grid, so the log shows what was
    // stored. The number said is the line's own position, so skipped lines leave gaps in the
    // count. Where the document gives no further line the log ends.
    const auto logLines = [w](const QString& list) {
        CEstView* view = w->detail();
        CEstDoc* doc = view ? view->estDoc() : nullptr;
        if (!doc)
            return;
        CEstItemData line;
        for (long i = 0; i < view->lineCount(); ++i) {
            if (!doc->FetchLine(&line, i, true))
                break;
            // A line is left out when it has no name, no amount other than zero and no lower list.
            // One of the three is enough to have it said, so a figure on a nameless line still
            // shows up.
            if (line.m_Name1.find_first_not_of(' ') == std::string::npos &&
                !(line.m_Kingaku1.isValid() && line.m_Kingaku1.units() != 0) && line.m_LowerCode != "Yes")
                continue;
            say(QStringLiteral("line %1/%2: ").arg(list).arg(i) + lineText(line));
        }
    };
    // Says each node with its text and the values of its second and third columns, parents before
    // children. The columns are read through the model, so they are the figures the tree displays.
    const auto logTree = [w] {
        CEstTreeView* view = w->tree();
        if (!view)
            return;
        tree::EstTreeModel& model = view->model();
        std::function<void(const tree::TreeNode*)> walk = [&](const tree::TreeNode* n) {
            say(QStringLiteral("tree ") + QString::fromStdString(n->text).trimmed() + QLatin1Char('|') +
                model.indexOf(n, 1).data().toString().trimmed() + QLatin1Char('|') +
                model.indexOf(n, 2).data().toString().trimmed());
            for (const auto& child : n->children)
                walk(child.get());
        };
        if (const tree::TreeNode* top = model.topWorkType())
            walk(top);
    };
    // From here on a failure also prints the tree as it stands, before the pane's state.
    m_report = logTree;
    // Types the lines into the shown list from its first line on, each field by the keys.
    const auto typeLines = [this, w](const std::vector<TypedLine>& lines, long first) {
        CEstView* view = w->detail();
        // Fields are addressed by column id and typed in the order of the list below. Moving on to
        // the next field leaves the previous cell and so stores it. Only the last field of a line
        // has no successor, which is why a Tab follows it.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const long line = first + static_cast<long>(i);
            const TypedLine& typed = lines[i];
            const std::pair<int, QString> fields[] = {{detail::kColName, typed.name},
                                                      {detail::kColSpec, typed.spec},
                                                      {detail::kColQuantity, typed.quantity},
                                                      {detail::kColUnit, typed.unit},
                                                      {detail::kColUnitPrice, typed.price}};
            for (const auto& [column, text] : fields) {
                if (text.isEmpty())
                    continue;
                if (!goToCell(view, line, 0, column))
                    fail(QStringLiteral("the cursor does not reach line %1 column %2").arg(line).arg(column));
                typeText(view, text);
            }
            sendKey(gridTarget(view), Qt::Key_Tab); // leaves the last cell: it is stored
        }
    };

    // The first start: the printer note and the request to check the settings are answered by the
    // unattended run; the settings sheet it opens is left with Cancel.
    add(
        "first start's settings sheet",
        [w] {
            // The sheet is looked up through the main window and not as the modal widget, so the
            // step does not depend on how it was opened. As long as the main window or the sheet
            // is missing, the step waits.
            auto* sheet = w->frame() ? ledgers::FindOpenSheet(*w->frame()) : nullptr;
            return sheet && sheet->isVisible();
        },
        [w] {
            auto* sheet = ledgers::FindOpenSheet(*w->frame());
            // The click goes through the Cancel button where the sheet has one, as a user would
            // leave it; reject() is the way out for a sheet without.
            if (auto* box = sheet->findChild<QDialogButtonBox*>();
                box && box->button(QDialogButtonBox::Cancel))
                box->button(QDialogButtonBox::Cancel)->click();
            else
                sheet->reject();
        });

    // File New: the kind, then the wizard.
    add(
        "new estimate", [w] { return w->idle() && !w->tree(); },
        [this, w] { must(w->command(ID_FILE_NEW)); });
    add(
        "kind of the new file",
        [] {
            // This dialog is told by its contents: a dialog with a list widget that is not the
            // wizard. The wizard has to be excluded, as it comes next and may hold a list as well.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && !qobject_cast<QWizard*>(dialog) && dialog->findChild<QListWidget*>();
        },
        [] {
            auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>();
            list->setFocus();
            sendKey(list, Qt::Key_Return); // the first kind, 見積書
        });
    add(
        "new-file wizard", [] { return modal<CNewMakeWz>() != nullptr; },
        [] {
            CNewMakeWz* wizard = modal<CNewMakeWz>();
            QLineEdit* code = wizard->page1()->codeEdit();
            code->setFocus();
            code->selectAll();
            // The code goes in key by key, as Key_W, Key_Minus, Key_3 and Key_5, each with its
            // character, so that the checks a field makes on single keys take part. The name is
            // inserted in one piece instead.
            for (const QChar ch : QStringLiteral("W-35"))
                sendKey(code, keyOf(ch), Qt::NoModifier, QString(ch));
            wizard->page1()->nameEdit()->setFocus();
            wizard->page1()->nameEdit()->insert(QStringLiteral("本社改修工事")); // as an input method commits
            // The three clicks go through the wizard in one act: nothing in between waits for the
            // event loop, so each page has to be ready at once after the click before it.
            wizard->button(QWizard::NextButton)->click();
            wizard->button(QWizard::NextButton)->click(); // no source: the blank template
            wizard->button(QWizard::FinishButton)->click();
        });

    // The top work type's list, opened from the tree.
    add(
        "open the top list", [w] { return w->idle() && w->tree() && w->tree()->model().topWorkType(); },
        [w] { w->openFromTree(w->tree()->model().topWorkType(), false); });
    add(
        "type the work types' lines", [w] { return w->showing(0); },
        [typeLines, logLines] {
            typeLines(
                {{QStringLiteral("仮設工事"), {}, {}, {}, {}}, {QStringLiteral("解体工事"), {}, {}, {}, {}}},
                0);
            logLines(QStringLiteral("top"));
        });

    // 下層明細 from the line's menu makes 仮設工事 a work type and opens its list.
    const auto lowerDetail = [this, w](long line) {
        // Leaves the line's menu open, so answerLowerDetail must be called directly after the step
        // that uses this. The cursor goes to the line by keys before the click, so that a grid
        // that cannot get there is reported with the place it stopped at.
        CEstView* view = w->detail();
        if (!goToCell(view, line, 0, detail::kColName))
            fail(QStringLiteral("the cursor does not reach line %1 (at line %2 sub %3 column %4)")
                     .arg(line)
                     .arg(view->cursor().line)
                     .arg(view->cursor().sub)
                     .arg(view->columns().idAt(view->cursor().col)));
        rightClick(view, line, detail::kColName);
    };
    // Adds two steps and does nothing else at once: one picks the entry from the menu, the other
    // answers the question with Yes. It has to stand right behind the step that opens the menu.
    // The name serves the step names only.
    const auto answerLowerDetail = [this](const QString& name) {
        add(
            "choose 下層明細 for " + name,
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [this] {
                if (!chooseFromMenu(QStringLiteral("下層明細")))
                    fail(QStringLiteral("no 下層明細 in the line's menu"));
            });
        add(
            "confirm the new lower list of " + name,
            [] {
                auto* box = modal<QMessageBox>();
                return box && box->windowTitle() == QStringLiteral("細目入力画面作成の確認");
            },
            [] { clickRole(modal<QMessageBox>(), QMessageBox::YesRole); });
    };
    add(
        "下層明細 on 仮設工事", [w] { return w->showing(0); }, [lowerDetail] { lowerDetail(0); });
    answerLowerDetail(QStringLiteral("仮設工事"));
    add(
        "type 仮設工事's lines",
        [w] {
            // Both conditions are needed: the work type must have appeared in the tree, and the
            // pane must have moved on from the top list, or the lines would be typed into the
            // wrong list.
            const tree::TreeNode* node = w->node(QStringLiteral("仮設工事"));
            return node && w->showing(node->id);
        },
        [typeLines, logLines] {
            // Quantity times price gives 300,000, 87,500 and 45,000, together 432,500, to hold the
            // logged amounts against.
            typeLines({{QStringLiteral("外部足場"), QStringLiteral("枠組"), QStringLiteral("250"),
                        QStringLiteral("m2"), QStringLiteral("1200")},
                       {QStringLiteral("養生シート"),
                        {},
                        QStringLiteral("250"),
                        QStringLiteral("m2"),
                        QStringLiteral("350")},
                       {QStringLiteral("場内清掃"),
                        {},
                        QStringLiteral("1"),
                        QStringLiteral("式"),
                        QStringLiteral("45000")}},
                      0);
            logLines(QStringLiteral("仮設工事"));
        });
    // Back to the top list by the pane's own button, so that the second line can be given its
    // lower list from there. It is fetched from the pane's action set, which is separate from the
    // main window's.
    add(
        "上の階層", [w] { return w->idle(); }, [this, w] { must(w->paneCommand(IDM_UPPERWINDOW)); });
    add(
        "下層明細 on 解体工事", [w] { return w->showing(0); }, [lowerDetail] { lowerDetail(1); });
    answerLowerDetail(QStringLiteral("解体工事"));
    add(
        "type 解体工事's lines",
        [w] {
            const tree::TreeNode* node = w->node(QStringLiteral("解体工事"));
            return node && w->showing(node->id);
        },
        [this, w, typeLines] {
            // The three lines multiply to 380,000, 231,250 and 1,250. The last is typed as a
            // positive figure; what makes it a discount is the mark set from the menu in the next
            // step.
            typeLines({{QStringLiteral("内装解体"),
                        {},
                        QStringLiteral("1"),
                        QStringLiteral("式"),
                        QStringLiteral("380000")},
                       {QStringLiteral("産廃処分"),
                        {},
                        QStringLiteral("12.5"),
                        QStringLiteral("m3"),
                        QStringLiteral("18500")},
                       {QStringLiteral("端数値引"),
                        {},
                        QStringLiteral("1"),
                        QStringLiteral("式"),
                        QStringLiteral("1250")}},
                      0);
            // The mark is chosen from the menu of the flag column of the last line while the cursor
            // stands on the first: the click makes its line current.
            CEstView* view = w->detail();
            if (!goToCell(view, 0, 0, detail::kColName))
                fail(QStringLiteral("the cursor does not reach the first line"));
            rightClick(view, 2, detail::kColFlag);
        });
    add(
        "type 解体工事's discount: 値引行設定",
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
        [this, logLines] {
            // The entry runs its command before this returns, so the lines can be logged in the
            // same step and show the flag already set.
            if (!chooseFromMenu(QStringLiteral("値引行設定")))
                fail(QStringLiteral("no 値引行設定 in the flag column's menu"));
            logLines(QStringLiteral("解体工事"));
        });
    add(
        "上の階層 again", [w] { return w->idle(); }, [this, w] { must(w->paneCommand(IDM_UPPERWINDOW)); });

    // A work type made in the tree, below 解体工事, from the pane's toolbar.
    add(
        "new work type in the tree", [w] { return w->showing(0) && w->node(QStringLiteral("解体工事")); },
        [this, w] {
            CEstTreeView* view = w->tree();
            view->treeCtrl()->setFocus();
            view->treeCtrl()->setCurrentIndex(view->model().indexOf(w->node(QStringLiteral("解体工事"))));
            must(w->paneCommand(ID_WORKTYPE_BELOW));
        });
    add(
        "name the new work type", [] { return modal<CNewKoushuName_Dlg>() != nullptr; },
        [] {
            CNewKoushuName_Dlg* dialog = modal<CNewKoushuName_Dlg>();
            // Selecting the whole text first makes the insertion replace a name the dialog may
            // have proposed.
            dialog->upperEdit()->setFocus();
            dialog->upperEdit()->selectAll();
            dialog->upperEdit()->insert(QStringLiteral("内装工事"));
            clickButton(dialog, QStringLiteral("OK"));
        });
    add(
        "open 内装工事 with a double click", [w] { return w->idle() && w->node(QStringLiteral("内装工事")); },
        [w] { w->openFromTree(w->node(QStringLiteral("内装工事")), true); });
    add(
        "type 内装工事's lines",
        [w] {
            const tree::TreeNode* node = w->node(QStringLiteral("内装工事"));
            return node && w->showing(node->id);
        },
        [typeLines, logLines] {
            // 45.3 times 8,800 is exactly 398,640, while 120.75 times 1,350 is 163,012.5, the one
            // typed line whose amount has a fraction. It is the line on which the later change to
            // one decimal can show.
            typeLines({{QStringLiteral("フローリング張り"),
                        {},
                        QStringLiteral("45.3"),
                        QStringLiteral("m2"),
                        QStringLiteral("8800")},
                       {QStringLiteral("クロス張り"),
                        {},
                        QStringLiteral("120.75"),
                        QStringLiteral("m2"),
                        QStringLiteral("1350")}},
                      0);
            logLines(QStringLiteral("内装工事"));
        });

    // Each list left and opened again from the tree: nothing changes by opening.
    for (const QString& name :
         {QStringLiteral("仮設工事"), QStringLiteral("解体工事"), QStringLiteral("内装工事")}) {
        // The two ways of opening take turns: 解体工事 with Enter, the other two with a double click.
        // The name is captured by value, as the list the loop runs over is gone when the steps
        // run.
        add(
            "reopen " + name, [w, name] { return w->idle() && w->node(name); },
            [w, name] { w->openFromTree(w->node(name), name != QStringLiteral("解体工事")); });
        add(
            "lines of " + name,
            [w, name] {
                // The same lines are logged as after the typing; a difference between the two
                // passages of the log means that leaving or opening a list changed it.
                const tree::TreeNode* node = w->node(name);
                return node && w->showing(node->id);
            },
            [logLines, name] { logLines(name); });
    }
    add(
        "reopen the top list", [w] { return w->idle(); },
        [w] { w->openFromTree(w->tree()->model().topWorkType(), false); });
    add(
        "lines of the top list", [w] { return w->showing(0); },
        [logLines, logTree] {
            logLines(QStringLiteral("top"));
            logTree();
        });

    // The print preview of the whole estimate.
    add(
        "print preview", [w] { return w->idle(); },
        [this, w] { must(w->command(ID_EST_FILE_PRINT_PREVIEW)); });
    add(
        "preview from the print dialog", [] { return modal<print::CEstPrintDlg>() != nullptr; },
        [this] {
            // The preview's print dialog has one button to go on, labelled 印刷プレビュー.
            QAbstractButton* go = nullptr;
            // The label is compared in full and not by its beginning, and the search does not stop
            // at a find, so that a button whose text merely starts alike is not taken.
            for (QAbstractButton* button : modal<print::CEstPrintDlg>()->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->text() == QStringLiteral("印刷プレビュー"))
                    go = button;
            if (!go)
                fail(QStringLiteral("no 印刷プレビュー button"));
            else if (!go->isEnabled())
                fail(QStringLiteral("the preview button is disabled: ") + go->toolTip());
            else
                go->click();
        });
    add(
        "the preview's pages",
        [w] { return w->tree() && w->tree()->printCommands().preview() && !modal<print::CEstPrintDlg>(); },
        [w] {
            // The preview belongs to the tree's print commands and is closed by its own command,
            // not by deleting it. The next step waits until preview() gives null again.
            print::CPrtPreview* preview = w->tree()->printCommands().preview();
            say(QStringLiteral("preview pages %1").arg(preview->pageCount()));
            preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
        });

    // The amount rounding of the estimate: one decimal, cut off.
    add(
        "estimate's settings",
        [w] { return w->idle() && w->tree() && !w->tree()->printCommands().preview(); },
        [this, w] { must(w->command(IDM_ESTTREESYSTEMSET)); });
    add(
        "amount rounding", [] { return modal<ledgers::CSysSetPropSheet>() != nullptr; },
        [] {
            // The new setting changes how amounts already stored come out, so the steps after it
            // log the list shown, the tree and then a list opened afresh. 163,012.5 keeps its half
            // with one decimal, whatever the cutting off does to further digits.
            ledgers::CSysSetPropSheet* sheet = modal<ledgers::CSysSetPropSheet>();
            sheet->basicPage()->amountDecimals()->setValue(1);
            sheet->basicPage()->rounding(2)->setCurrentIndex(0); // 切り捨て
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    // The list that was open during the change is logged first, under its own id, since it had to
    // take up the new rounding without being opened again.
    add(
        "after the rounding change", [w] { return w->idle(); },
        [w, logLines, logTree] {
            if (CEstView* view = w->detail())
                logLines(QStringLiteral("after rounding ") + QString::number(view->shownListId()));
            logTree();
        });
    planListAfterRounding();
    add(
        "open 内装工事 after the rounding change",
        [w] { return w->idle() && w->node(QStringLiteral("内装工事")); },
        [w] { w->openFromTree(w->node(QStringLiteral("内装工事")), false); });
    add(
        "内装工事 after the rounding change",
        [w] {
            const tree::TreeNode* node = w->node(QStringLiteral("内装工事"));
            // This list was not on screen when the setting changed, so it shows what opening makes
            // of the new rounding.
            return node && w->showing(node->id);
        },
        [logLines] { logLines(QStringLiteral("内装工事 rounded")); });

    // A cover from "[表紙]": the master, its name, the addressee typed in its list form.
    add(
        "new cover from [表紙]", [w] { return w->idle() && w->tree(); },
        [w] {
            CEstTreeView* view = w->tree();
            tree::EstTreeModel& model = view->model();
            // The special root 1 is the node of the covers; Enter on it starts a new cover, where
            // Enter on a cover below it opens that cover.
            tree::TreeNode* root = model.FindSpecialRoot(1);
            CEstTreeCtrl* ctrl = view->treeCtrl();
            ctrl->setFocus();
            ctrl->setCurrentIndex(model.indexOf(root));
            sendKey(ctrl, Qt::Key_Return);
        });
    add(
        "choose the cover master", [] { return modal<cover::CHyosiSelectDlg>() != nullptr; },
        [this] {
            cover::CHyosiSelectDlg* dialog = modal<cover::CHyosiSelectDlg>();
            // The name is looked up instead of taking a row by position, so the order of the
            // masters does not matter. A data folder without a master of that name ends the walk
            // here.
            const QList<QTreeWidgetItem*> found =
                dialog->list()->findItems(QStringLiteral("見積書表紙"), Qt::MatchExactly);
            if (found.isEmpty()) {
                fail(QStringLiteral("no 見積書表紙 among the cover masters"));
                return;
            }
            dialog->list()->setCurrentItem(found.front());
            clickButton(dialog, QStringLiteral("OK"));
        });
    add(
        "name the cover", [] { return modal<CHyosiNewNameDlg>() != nullptr; },
        [] {
            CHyosiNewNameDlg* dialog = modal<CHyosiNewNameDlg>();
            dialog->nameField()->setFocus();
            dialog->nameField()->selectAll();
            // Japanese text comes from an input method as one commit event and without key
            // presses. Sending that event tests the way a user's text takes, and it replaces the
            // selected proposal.
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("本社表紙"));
            QApplication::sendEvent(dialog->nameField(), &commit);
            dialog->okButton()->click();
        });
    add(
        "type the addressee", [w] { return w->coverView(QStringLiteral("本社表紙")) != nullptr; },
        [w] {
            cover::CHyosiInpView* view = w->coverView(QStringLiteral("本社表紙"));
            // Enter stores the field and may move on, so the row said below is the one after it.
            // The two cells said are those of the first row, caption and value.
            view->editor()->setFocus();
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("山田建設"));
            QApplication::sendEvent(view->editor(), &commit);
            sendKey(view->editor(), Qt::Key_Return);
            say(QStringLiteral("cover row %1 %2 / %3")
                    .arg(view->currentRow())
                    .arg(view->grid()->item(0, 0)->text(), view->grid()->item(0, 1)->text()));
        });
    // The order of these two is fixed: the first needs the cover's window as the step above leaves
    // it and closes it at its end, the second starts by waiting until that window is gone.
    planCoverPrint();
    planCoverPageAfterChoices();

    // These three are chained as well. The rename opens the top list and leaves it on screen, and
    // the simulation starts by waiting for just that list without opening it.
    planSummaryDialog();
    planRenameInParentList();
    planSimulationOfATwiceCountedWorkType();

    // Save: a new file asks where.
    add(
        "save", [w] { return w->idle(); }, [this, w] { must(w->command(ID_FILE_SAVE)); });
    add(
        "name the saved file", [] { return modal<QFileDialog>() != nullptr; },
        [this, folder] {
            if (!nameFile(modal<QFileDialog>(), folder, QStringLiteral("walk.QV1")))
                fail(QStringLiteral("no name field in the file dialog"));
        });

    // Both undo plans start from a file without unsaved changes, so they can stand only after the
    // save above, and both end with a save of their own. The output steps that follow wait for
    // that state too.
    planUndo();
    planRateRunTakenBackByKey();

    // CSV and PDF output.
    for (const bool pdf : {false, true}) {
        // CSV comes first, then PDF, with the same dialog class and the same three steps for both.
        // The kind is in the step names, so a failure tells which of the two it was.
        const QString kind = pdf ? QStringLiteral("PDF") : QStringLiteral("CSV");
        add(
            kind + " output",
            [w] { return w->idle() && w->tree() && !w->tree()->estDoc()->IsFileModified(); },
            [this, w, pdf] { must(w->command(pdf ? ID_FILE_PDF : ID_FILE_CSV)); });
        add(
            kind + " dialog", [] { return modal<print::CEstCsvDlg>() != nullptr; },
            [] { clickButton(modal<print::CEstCsvDlg>(), QStringLiteral("OK")); });
        add(
            "name the " + kind + " file", [] { return modal<QFileDialog>() != nullptr; },
            [this, folder, pdf] {
                if (!nameFile(modal<QFileDialog>(), folder,
                              pdf ? QStringLiteral("walk.pdf") : QStringLiteral("walk.csv")))
                    fail(QStringLiteral("no name field in the file dialog"));
            });
    }

    // The master window comes last because it closes the estimate that the other steps work on.
    planTreeAndToolbarSteps();
    planUnitLedgerTyping();
    planMasterWindow();

    // The exit: the exit question with OK.
    add(
        "exit", [w] { return w->idle(); },
        [this, w] {
            // With the last file closed there is no tree and the answer is 0; with a file still
            // open it is that file's state.
            say(QStringLiteral("modified %1")
                    .arg(w->tree() && w->tree()->estDoc()->IsFileModified() ? 1 : 0));
            must(w->command(ID_APP_EXIT));
        });
    add(
        "exit question", [] { return modal<CAppEndDlg>() != nullptr; },
        [] {
            // Said before the click, as the click ends the program and nothing after it is certain
            // to run.
            say(QStringLiteral("done"));
            clickButton(modal<CAppEndDlg>(), QStringLiteral("OK"));
        });
}

void MainRoadWalk::planListAfterRounding()
{
    // Looks at the list that stayed open while the rounding was changed, in two ways: the figures
    // as they are shown now, and the total after an explicit recalculation. Both are said and not
    // compared.
    auto w = std::make_shared<Windows>(Windows{m_app});
    // What the list shown during the change shows now: each work type's amount as its cell draws it,
    // and the list's total in the totals bar ("walk: shown <list id>/<line>: <amount>").
    add(
        "the open list after the rounding change", [w] { return w->idle() && w->detail(); },
        [w] {
            CEstView* view = w->detail();
            CEstDoc* doc = view->estDoc();
            const settings::SysSetData* shown = view->settings();
            if (!doc || !shown)
                return;
            CEstItemData line;
            for (long i = 0; i < view->lineCount(); ++i) {
                if (!doc->FetchLine(&line, i, true))
                    break;
                // The amount is formatted by the same function and settings that a cell of the
                // view uses, which gives the text on screen without reading pixels. The normal
                // state and default colours affect the look and not the text that is taken.
                const detail::CellContent cell =
                    detail::CellContentOf(line, detail::kColAmount, detail::CellState::Normal, shown->Est,
                                          detail::DetailColors{}, 0);
                say(QStringLiteral("shown %1/%2: ").arg(view->shownListId()).arg(i) +
                    QString::fromStdString(cell.upper));
            }
            say(QStringLiteral("shown total ") +
                QString::fromStdString(view->frame()->totalsBar()->text(EstTotalsBar::EstimateSubtotal)));
        });
    // 再計算 from the main window's menu while the list has the keyboard: the list's recalculation.
    add(
        "再計算 from the open list", [w] { return w->idle() && w->detail(); },
        [this, w] {
            // The same command may be taken by the tree or by the list, depending on where the
            // keyboard is. The focus in the list's editor makes it the list's recalculation.
            w->detail()->focusEditor();
            must(w->command(ID_TREERECALC));
        });
    add(
        "after 再計算 from the list", [w] { return w->idle() && w->tree(); },
        [w] {
            // The total is read from the database row of the top work type and said as the stored
            // integer, without being scaled; -1 means that no such row was found.
            const auto total = w->tree()->estDoc()->database()->queryValue(
                "SELECT Kingaku1 FROM EstItem WHERE Code = '_Top'");
            say(QStringLiteral("recalculated total %1").arg(total ? total->toInt64() : -1));
        });
}

// Opens 概要 from its node, changes the construction place alone and confirms. The date is said once
// as the dialog shows it and once as the file holds it afterwards, so an OK that alters an
// untouched date can be seen by comparing the two lines.
void MainRoadWalk::planSummaryDialog()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    add(
        "open 概要", [w] { return w->idle() && w->tree(); },
        [w] {
            CEstTreeView* view = w->tree();
            tree::EstTreeModel& model = view->model();
            CEstTreeCtrl* ctrl = view->treeCtrl();
            ctrl->setFocus();
            // Special root 2 is the node of the summary, as 1 is that of the covers.
            ctrl->setCurrentIndex(model.indexOf(model.FindSpecialRoot(2)));
            sendKey(ctrl, Qt::Key_Return);
        });
    add(
        "概要: the construction place, OK", [] { return modal<CEstDataDlg>() != nullptr; },
        [] {
            CEstDataDlg* dialog = modal<CEstDataDlg>();
            say(QStringLiteral("header date shown ") + dialog->dateField()->edit()->displayText());
            dialog->placeEdit()->setFocus();
            dialog->placeEdit()->selectAll();
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("本社ビル"));
            QApplication::sendEvent(dialog->placeEdit(), &commit);
            clickButton(dialog, QStringLiteral("OK"));
        });
    add(
        "after 概要", [w] { return w->idle() && w->tree(); },
        [w] {
            const auto date = w->tree()->estDoc()->database()->queryValue("SELECT Date FROM EstData");
            // A missing row and a null date are both said as '-'.
            say(QStringLiteral("header date stored ") +
                QString::fromStdString(date && !date->isNull() ? date->toText() : std::string("-")));
        });
}

// Renames a work type from its line in the parent's list and looks whether the new name arrives in
// the tree and in the database. Every later step must use 内装仕上工事, and the top list stays on screen
// for the simulation.
void MainRoadWalk::planRenameInParentList()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    add(
        "open the top list to rename",
        [w] { return w->idle() && w->tree() && w->tree()->model().topWorkType(); },
        [w] { w->openFromTree(w->tree()->model().topWorkType(), false); });
    add(
        "rename 内装工事 in the top list", [w] { return w->showing(0); },
        [this, w] {
            CEstView* view = w->detail();
            if (!goToCell(view, 2, 0, detail::kColName))
                fail(QStringLiteral("the cursor does not reach 内装工事's name"));
            // Without the selection the typed characters would be added to the old name.
            view->editor()->selectAll();
            typeText(view, QStringLiteral("内装仕上工事"));
            sendKey(gridTarget(view), Qt::Key_Tab); // leaves the cell: it is stored
        });
    add(
        "after the rename", [w] { return w->idle() && w->node(QStringLiteral("内装仕上工事")); },
        [w] {
            const tree::TreeNode* node = w->node(QStringLiteral("内装仕上工事"));
            // The tree in memory and the row in TreeData are two places for the same name. The
            // step waits for the first and says both, so a rename that did not reach the table
            // shows in the log.
            const auto names = w->tree()->estDoc()->database()->queryValue(
                "SELECT Name1 FROM TreeData WHERE KosyuID = ?1",
                {platform::db::Value(static_cast<std::int64_t>(node->id))});
            say(QStringLiteral("renamed tree %1 TreeData %2")
                    .arg(QString::fromStdString(node->name1).trimmed(),
                         QString::fromStdString(names ? names->toText() : std::string())));
        });
}

// Sets the quantity of 仮設工事 in the top list to 2, so that its sum counts twice, and compares the
// simulation's figures for it with the tree's. Afterwards the quantity is set back to 1, so that
// the file saved later is not changed by this.
void MainRoadWalk::planSimulationOfATwiceCountedWorkType()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString scaffold = QStringLiteral("仮設工事");
    // Reads the quantity from the database, where it is stored times 10,000: 20000 gives 2. The
    // division drops fractions, which does not matter for the 1 and 2 used here. A missing work
    // type, row or value gives -1, which matches neither number, so a waiting step just goes on
    // waiting.
    const auto quantity = [w, scaffold]() -> std::int64_t {
        const tree::TreeNode* node = w->node(scaffold);
        if (!node)
            return -1;
        const auto stored = w->tree()->estDoc()->database()->queryValue(
            "SELECT Suryo1 FROM EstItem WHERE ListID = ?1",
            {platform::db::Value(static_cast<std::int64_t>(node->id))});
        return stored && !stored->isNull() ? stored->toInt64() / 10000 : -1;
    };
    const auto typeQuantity = [this, w](const QString& typed) {
        CEstView* view = w->detail();
        if (!goToCell(view, 0, 0, detail::kColQuantity))
            fail(QStringLiteral("the cursor does not reach 仮設工事's quantity"));
        // The selection makes the new figure replace the old one; otherwise typing 2 after a 1
        // could give 12 or 21.
        view->editor()->selectAll();
        typeText(view, typed);
        sendKey(gridTarget(view), Qt::Key_Tab); // leaves the cell: it is stored
    };
    add(
        "simulation: 仮設工事 counted twice in the top list", [w] { return w->showing(0); },
        [typeQuantity] { typeQuantity(QStringLiteral("2")); });
    // Waits for the stored quantity and not only for the list, so that the simulation starts from
    // the new figure.
    add(
        "simulation: 単価掛率ｼﾐｭﾚｰﾄ", [w, quantity] { return w->showing(0) && quantity() == 2; },
        [this, w] {
            w->detail()->focusEditor();
            must(w->command(ID_SIM_TANKACALC));
        });
    add(
        "simulation: 仮設工事's row", [] { return modal<tools::CKakeSimDlg>() != nullptr; },
        [this, w, scaffold] {
            tools::CKakeSimDlg* dialog = modal<tools::CKakeSimDlg>();
            CMSFlexGrid* grid = dialog->grid();
            int row = -1;
            // Compared by the end of the text, so whatever stands in front of the name in that
            // column, such as an indent, does not matter. Without a break the last matching row is
            // taken.
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0) && grid->item(r, 0)->text().endsWith(scaffold))
                    row = r;
            const tree::TreeNode* node = w->node(scaffold);
            if (row < 0 || !node) {
                fail(QStringLiteral("no row of 仮設工事 in the simulation"));
                return;
            }
            // A trial without settings: every row's trial columns show what a run would leave.
            if (auto* trial = dialog->findChild<QPushButton*>(QStringLiteral("trial")))
                trial->click();
            tree::EstTreeModel& model = w->tree()->model();
            // Said in three pairs for the same work type: the present figures, the trial's, and
            // the two columns of the tree. The line after it does the same for the estimate as a
            // whole, which is row 0 of the grid.
            say(QStringLiteral("simulation 仮設工事 %1 / %2, trial %3 / %4, tree %5 / %6")
                    .arg(grid->item(row, 1)->text(), grid->item(row, 2)->text(), grid->item(row, 3)->text(),
                         grid->item(row, 4)->text(), model.indexOf(node, 1).data().toString(),
                         model.indexOf(node, 2).data().toString()));
            say(QStringLiteral("simulation estimate %1, tree %2")
                    .arg(grid->item(0, 1)->text(), model.indexOf(model.topWorkType(), 1).data().toString()));
            // The dialog is left without a run, so the trial figures are not written to the file.
            static_cast<QDialog*>(dialog)->reject();
        });
    add(
        "simulation: 仮設工事 counted once again", [w] { return w->showing(0); },
        [typeQuantity] { typeQuantity(QStringLiteral("1")); });
    add(
        "simulation: the quantity back", [w, quantity] { return w->idle() && quantity() == 1; },
        [] { say(QStringLiteral("simulation: 仮設工事 counted once again")); });
}

// Runs a rate calculation from a list, takes it back with Ctrl+Z alone and saves. The figures
// before the run are kept as one text: the walk waits until they differ, and after the key until
// they are the same again, so an undo that is not complete stops the walk.
void MainRoadWalk::planRateRunTakenBackByKey()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString scaffold = QStringLiteral("仮設工事");
    // Filled by a later step and read by others, so it is shared between them in the same way as
    // the windows.
    auto before = std::make_shared<std::string>();
    add(
        "rate undo: open 仮設工事",
        [w, scaffold] { return w->idle() && w->node(scaffold) && !w->tree()->estDoc()->IsFileModified(); },
        [w, scaffold] { w->openFromTree(w->node(scaffold), false); });
    add(
        "rate undo: 単価掛率 from the list",
        [w, scaffold] {
            const tree::TreeNode* node = w->node(scaffold);
            return node && w->showing(node->id);
        },
        [this, w, before] {
            *before = figuresOf(w->tree());
            // The command works on the list that has the keyboard, so the cursor and the editor's
            // focus are set before it is picked.
            if (!goToCell(w->detail(), 0, 0, detail::kColName))
                fail(QStringLiteral("the cursor does not reach the first line"));
            w->detail()->focusEditor();
            must(w->command(ID_SP_TANKACALC));
        });
    add(
        "rate undo: 10 % and run", [] { return modal<tools::CKakeCalcDlg>() != nullptr; },
        [this] {
            tools::CKakeCalcDlg* dialog = modal<tools::CKakeCalcDlg>();
            // The fields are found by their object names. Renaming one in the dialog ends the walk
            // here for the rate and the run button, while a missing source or target box is passed
            // over and leaves the dialog's own choice.
            auto* rate = dialog->findChild<QLineEdit*>(QStringLiteral("rate"));
            auto* run = dialog->findChild<QPushButton*>(QStringLiteral("run"));
            if (!rate || !run) {
                fail(QStringLiteral("no rate field or run button"));
                return;
            }
            // 10 % onto the estimate unit prices (the walk typed no cost prices); the run's question
            // is answered by the unattended run.
            if (auto* source = dialog->findChild<QComboBox*>(QStringLiteral("source")))
                source->setCurrentIndex(0);
            if (auto* target = dialog->findChild<QComboBox*>(QStringLiteral("target")))
                target->setCurrentIndex(0);
            rate->setFocus();
            rate->selectAll();
            for (const QChar ch : QStringLiteral("10"))
                sendKey(rate, keyOf(ch), Qt::NoModifier, QString(ch));
            run->click();
        });
    add(
        "rate undo: back in the list's cell",
        [w, before] {
            // The Edit menu's [行]元に戻す enabled, as the window's idle update leaves it after the run.
            QAction* undo = w->frame() ? w->frame()->actions().action(ID_LINE_UNDO) : nullptr;
            // Waits for four effects of the run together: changed figures, a file marked as
            // changed, and an undo command that exists and is enabled. The last comes with the
            // window's idle update and so later than the figures.
            return w->idle() && w->detail() && figuresOf(w->tree()) != *before &&
                   w->tree()->estDoc()->IsFileModified() && undo && undo->isEnabled();
        },
        [w] {
            w->frame()->actions().updateAll(); // as the Edit menu does when it opens
            say(QStringLiteral("rate undo: the Edit menu says ") +
                w->frame()->actions().action(ID_LINE_UNDO)->text());
            w->detail()->focusEditor();
        });
    add(
        "rate undo: Ctrl+Z in the list's cell",
        [w] { return w->idle() && w->detail() && QApplication::focusWidget() == w->detail()->editor(); },
        [w] {
            // The run had already marked the file as changed. With the mark cleared, the save step
            // at the end, which waits for it, can only go on if the undo sets it again.
            w->tree()->estDoc()->ClearFileModified(); // the key alone must mark the file changed
            pressKey(Qt::Key_Z, Qt::ControlModifier);
        });
    // The comparison is with the figures from before the run, so each quantity, price and amount
    // of the file has to be back, not just the line under the cursor.
    add(
        "rate undo: the figures back", [w, before] { return w->idle() && figuresOf(w->tree()) == *before; },
        [w] {
            say(QStringLiteral("rate undo: figures back, modified %1")
                    .arg(w->tree()->estDoc()->IsFileModified() ? 1 : 0));
        });
    add(
        "rate undo: save again", [w] { return w->idle() && w->tree()->estDoc()->IsFileModified(); },
        [this, w] { must(w->command(ID_FILE_SAVE)); });
}

// Adds a unit to the ledger through its window: edit mode, a new row, a click into its empty unit
// field, typing, end of edit mode and the question whether to store. What counts at the end is
// read from the ledger's file.
void MainRoadWalk::planUnitLedgerTyping()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    // Null as long as the window is not visible or a popup is open, so the steps that wait for it
    // do not start while its own menu still shows.
    const auto ledger = [w]() -> ledgers::CTaniDlg* {
        ledgers::UnitLedgerWindows* windows = w->frame() ? w->frame()->unitLedger() : nullptr;
        ledgers::CTaniDlg* top = windows ? windows->topLevel() : nullptr;
        return top && top->isVisible() && !QApplication::activePopupWidget() ? top : nullptr;
    };
    // The ledger's menu from the keyboard, then the entry chosen.
    const auto fromMenu = [this, ledger](const QString& name, const QString& entry,
                                         std::function<bool()> ready) {
        // The window active first: on a desktop its activation comes later than the command that showed
        // it, and a menu opened before would close as the activation arrives.
        add(
            "unit ledger: menu for " + name,
            [ready, ledger] { return ready() && ledger()->isActiveWindow(); },
            [ledger] {
                QListView* list = ledger()->list();
                list->setFocus();
                sendKey(list, Qt::Key_Menu);
            });
        add(
            "unit ledger: " + name,
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [this, entry] {
                if (!chooseFromMenuByKeys(entry))
                    fail(QStringLiteral("no %1 in the unit ledger's menu").arg(entry));
            });
    };
    add(
        "unit ledger: 単位台帳", [w] { return w->idle(); },
        [this, w] { must(w->command(ID_SHOW_UNIT_LEDGER)); });
    // The same menu entry starts and ends edit mode, so each use waits for the opposite state
    // first; picked in the wrong state it would do the reverse.
    fromMenu(QStringLiteral("edit mode"), QStringLiteral("編集モード"),
             [ledger] { return ledger() && !ledger()->controller().isEditing(); });
    fromMenu(QStringLiteral("行挿入"), QStringLiteral("行挿入"),
             [ledger] { return ledger() && ledger()->controller().isEditing(); });
    add(
        "unit ledger: a click into the empty unit field, then typing",
        [ledger] {
            // The new row has arrived when its unit field is blank and its code field is not: the
            // code is compared with three blanks. Before that the fields still belong to another
            // row.
            return ledger() && ledger()->controller().isEditing() &&
                   ledger()->unitField()->GetText().find_first_not_of(' ') == std::string::npos &&
                   ledger()->codeField()->GetText() != "   ";
        },
        [ledger] {
            CEstEditCtrl* unit = ledger()->unitField();
            // The click lands three pixels from the right edge, far behind where the text of the
            // field begins. The log then shows where the typed letters went, in brackets so that
            // blanks can be seen.
            leftClick(unit, QPoint(unit->width() - 3, unit->height() / 2));
            for (const QChar ch : QStringLiteral("ton"))
                sendKey(unit, keyOf(ch), Qt::NoModifier, QString(ch));
            say(QStringLiteral("unit ledger: typed [%1][%2]")
                    .arg(QString::fromStdString(ledger()->codeField()->GetText()),
                         QString::fromStdString(unit->GetText())));
        });
    fromMenu(QStringLiteral("edit mode ended"), QStringLiteral("編集モード"),
             [ledger] { return ledger() && ledger()->controller().isEditing(); });
    add(
        "unit ledger: store the changes",
        [] {
            auto* box = modal<QMessageBox>();
            // The box is told by its text, with markup removed first, since only the beginning of
            // the question is fixed here.
            return box && framework::PlainBoxText(box->text())
                              .startsWith(QStringLiteral("単位台帳の変更を保存しますか"));
        },
        [] { clickRole(modal<QMessageBox>(), QMessageBox::YesRole); });
    add(
        "unit ledger: stored", [ledger] { return ledger() && !ledger()->controller().isEditing(); },
        [this, ledger] {
            // A second store reads the file from disk, so a unit that exists only in the window's
            // memory is not reported. Units are compared without their padding. If "ton" was not
            // stored, no line is said and the walk goes on.
            const std::vector<ledgers::UnitEntry> units =
                ledgers::UnitStore(ledgers::UnitLedgerPath(m_app.dataFolder())).LoadUnits();
            for (const ledgers::UnitEntry& unit : units)
                if (ledgers::TrimmedUnit(unit.unit) == "ton")
                    say(QStringLiteral("unit ledger stored [%1][%2]")
                            .arg(QString::fromStdString(unit.code), QString::fromStdString(unit.unit)));
            ledger()->close();
        });
}

// Queues the three dialogs that a cover print passes through, for the list form and for the page
// alike. It must directly follow the step that starts the print. What is passed as what only names
// the steps; the file name is what the next plan waits for in the walk's folder.
void MainRoadWalk::addCoverPrintDialogs(const QString& what, const QString& fileName)
{
    // The cover print dialog's 印刷, the check before printing and the PDF printer's file name.
    add(
        QStringLiteral("the print dialog of ") + what,
        [] { return modal<cover::CHyosiPrintDlg>() != nullptr; },
        [this] {
            cover::CHyosiPrintDlg* dialog = modal<cover::CHyosiPrintDlg>();
            say(QStringLiteral("cover print dialog ") + dialog->windowTitle());
            // The button is looked up by its control id. A cover that cannot be printed leaves it
            // missing or disabled, and both end the walk with the same message.
            auto* print = dialogs::findControl<QPushButton>(dialog, cover::CHyosiPrintDlg::IDC_PRINT);
            if (!print || !print->isEnabled())
                fail(QStringLiteral("the cover's print button is disabled"));
            else
                print->click();
        });
    add(
        QStringLiteral("check before printing ") + what,
        [] { return modal<print::CPrintChkDlg>() != nullptr; },
        [] {
            // A check dialog without this button is not reported here; the step that waits for the
            // file dialog then runs out of time.
            if (auto* ok = dialogs::findControl<QPushButton>(modal<print::CPrintChkDlg>(),
                                                             print::CPrintChkDlg::IDC_OK))
                ok->click();
        });
    add(
        QStringLiteral("name the PDF of ") + what, [] { return modal<QFileDialog>() != nullptr; },
        [this, fileName] {
            if (!nameFile(modal<QFileDialog>(), m_folder, fileName))
                fail(QStringLiteral("no name field in the file dialog"));
        });
}

void MainRoadWalk::planCoverPrint()
{
    // The cover just filled, printed from its window's File menu (表紙の印刷): its print dialog, the
    // check before printing, and the PDF printer's file ("cover.pdf"); then the window is closed.
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString folder = m_folder;
    const QString pdf = QDir(folder).filePath(QStringLiteral("cover.pdf"));
    add(
        "print the cover", [w] { return w->coverView(QStringLiteral("本社表紙")) != nullptr && w->idle(); },
        [this, w] {
            // The print command of a cover and that of a work type share one id, and the window
            // that leads decides which is printed. The focus in the cover's editor makes the cover
            // lead.
            w->coverView(QStringLiteral("本社表紙"))->editor()->setFocus();
            must(w->command(ID_EST_FILE_PRINT_K));
        });
    addCoverPrintDialogs(QStringLiteral("the cover"), QStringLiteral("cover.pdf"));
    add(
        "close the cover",
        [w, pdf] { return w->idle() && QFileInfo::exists(pdf) && w->coverView(QStringLiteral("本社表紙")); },
        [w, pdf] {
            say(QStringLiteral("cover printed ") + QFileInfo(pdf).fileName());
            w->coverView(QStringLiteral("本社表紙"))->GetParentFrame()->close();
        });
}

namespace {

// The cover window of that name (list form or page), null when none is open.
cover::CHyosiFrame* coverFrame(CQvxm4WApp& app, CEstTreeView* tree, const QString& name)
{
    // Unlike Windows::coverView this also finds a cover that shows its page and one behind a
    // dialog, and does not ask whether it is visible. It serves to tell that a cover is closed and
    // to reach the toolbar in either form.
    if (!tree)
        return nullptr;
    const services::CWindowMap* entry = app.windowMap().FindWindowEntry(
        tree->estDoc()->workPath(), services::WindowKey::Cover(name.toStdString()));
    return entry ? dynamic_cast<cover::CHyosiFrame*>(entry->frame.data()) : nullptr;
}

// Runs a button of the cover window's toolbar as a click does; else says why not.
QString coverToolButton(cover::CHyosiFrame* frame, int id)
{
    // Buttons are told by the id in their action's data. Like Windows::trigger it answers with an
    // empty text for success, but it takes the enabled state as it finds it.
    for (QAction* action : frame->toolBar()->actions())
        if (action->data().toInt() == id) {
            if (!action->isEnabled())
                return QStringLiteral("the cover's button \"%1\" is disabled").arg(action->text());
            action->trigger();
            return {};
        }
    return QStringLiteral("no cover button %1").arg(id);
}

} // namespace

// The cover opened again from its node: in its list form 値引印刷 with 1,234 and 消費税印刷, then its page
// (入力形式切替): what the page shows of every item is said ("cover page text"), and the cover is
// printed alone from the page through the PDF printer ("cover-page.pdf"). Then the choices are taken
// back in the list form and the window is closed, so that the estimate prints as before.
void MainRoadWalk::planCoverPageAfterChoices()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString folder = m_folder;
    const QString pdf = QDir(folder).filePath(QStringLiteral("cover-page.pdf"));
    const QString name = QStringLiteral("本社表紙");
    add(
        "open the cover again",
        [w, name] { return w->idle() && w->tree() && !coverFrame(w->app, w->tree(), name); },
        [w, name] {
            CEstTreeView* treeView = w->tree();
            tree::EstTreeModel& m = treeView->model();
            const tree::TreeNode* covers = m.FindSpecialRoot(1);
            CEstTreeCtrl* ctrl = treeView->treeCtrl();
            ctrl->setFocus();
            // The covers' node is opened first so that the child can become the current row; Enter
            // then opens that cover, not the dialog for a new one.
            ctrl->expand(m.indexOf(covers));
            for (const auto& child : covers->children)
                if (QString::fromStdString(child->text) == name)
                    ctrl->setCurrentIndex(m.indexOf(child.get()));
            sendKey(ctrl, Qt::Key_Return);
        });
    add(
        "the cover's discount and tax", [w, name] { return w->coverView(name) != nullptr; },
        [w, name] {
            cover::CHyosiInpView* view = w->coverView(name);
            // click() is used and not setChecked(), because it goes the way of a user's click, and
            // it toggles, so the state is asked first.
            if (!view->discountCheck()->isChecked())
                view->discountCheck()->click();
            view->discountEdit()->setFocus();
            // Ctrl+A selects what the field holds, so the four digits replace it. The total is
            // said afterwards, with discount and tax both chosen.
            sendKey(view->discountEdit(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar digit : QStringLiteral("1234"))
                sendKey(view->discountEdit(), keyOf(digit), Qt::NoModifier, digit);
            if (!view->taxCheck()->isChecked())
                view->taxCheck()->click();
            say(QStringLiteral("cover band chosen total ") + view->totalEdit()->text());
        });
    add(
        "the cover's page", [w, name] { return w->coverView(name) != nullptr; },
        [this, w, name] {
            // The same button leads from the list form to the page and, in a later step, back
            // again, so each use has to be preceded by a wait for the form it starts from.
            must(coverToolButton(coverFrame(w->app, w->tree(), name), cover::CHyosiFrame::ID_INPUT_FORM));
        });
    add(
        "print the cover's page",
        [w, name] {
            cover::CHyosiFrame* frame = coverFrame(w->app, w->tree(), name);
            return w->idle() && frame && !frame->showsInputView() && frame->layoutView()->isVisible();
        },
        [this, w, name] {
            cover::CHyosiFrame* frame = coverFrame(w->app, w->tree(), name);
            // What the page shows: the texts of its items, as the page draws them.
            for (const cover::HCtrlData& item : frame->hyosiDoc()->layout().items)
                if ((item.m_Type == cover::kItemText || item.m_Type == cover::kItemInput) &&
                    !item.m_Str.empty())
                    say(QStringLiteral("cover page text ") + QString::fromStdString(item.m_Str));
            // With the focus on the page's drawing area the print starts from the page. The name
            // of its file differs from the one planCoverPrint used, so the wait for the file
            // cannot be met by the earlier print.
            frame->layoutView()->area()->setFocus();
            must(coverToolButton(frame, cover::CHyosiFrame::ID_COVER_PRINT));
        });
    addCoverPrintDialogs(QStringLiteral("the cover's page"), QStringLiteral("cover-page.pdf"));
    add(
        "back to the cover's list",
        [w, name, pdf] { return w->idle() && QFileInfo::exists(pdf) && coverFrame(w->app, w->tree(), name); },
        [this, w, name, pdf] {
            say(QStringLiteral("cover page printed ") + QFileInfo(pdf).fileName());
            must(coverToolButton(coverFrame(w->app, w->tree(), name), cover::CHyosiFrame::ID_INPUT_FORM));
        });
    add(
        "take the cover's choices back", [w, name] { return w->coverView(name) != nullptr; },
        [w, name] {
            cover::CHyosiInpView* view = w->coverView(name);
            // Only boxes that are checked are clicked, the reverse of the step that chose them.
            // The total said here can be compared with the one from before.
            if (view->discountCheck()->isChecked())
                view->discountCheck()->click();
            if (view->taxCheck()->isChecked())
                view->taxCheck()->click();
            say(QStringLiteral("cover band total taken back ") + view->totalEdit()->text());
            view->GetParentFrame()->close();
        });
}

// After the save: 行挿入 in the shown list and 上書き保存, then [行]元に戻す from the Edit menu (its entry
// names the step) and 閉じる: the undone file differs from the saved one, so the save question comes;
// キャンセル keeps the estimate open, and 上書き保存 stores the undone state for the steps that follow.
void MainRoadWalk::planUndo()
{
    // The walk is on the top list at this point, with the file just saved. The number of lines is
    // said at the start and again after the undo, and the two should agree in the log.
    auto w = std::make_shared<Windows>(Windows{m_app});
    add(
        "undo: 行挿入 in the shown list",
        [w] { return w->idle() && w->detail() && w->tree() && !w->tree()->estDoc()->IsFileModified(); },
        [this, w] {
            CEstView* view = w->detail();
            say(QStringLiteral("undo: list %1 has %2 lines").arg(view->shownListId()).arg(view->lineCount()));
            if (!goToCell(view, 0, 0, detail::kColName))
                fail(QStringLiteral("the cursor does not reach the first line"));
            // The click column has a menu of its own, with 行挿入 in it; the name column used for
            // 下層明細 is not needed here.
            rightClick(view, 0, detail::kColClick);
        });
    add(
        "undo: choose 行挿入",
        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
        [this] {
            if (!chooseFromMenu(QStringLiteral("行挿入")))
                fail(QStringLiteral("no 行挿入 in the click column's menu"));
        });
    // The changed mark shows that the insertion has been done. Saving in between is the point of
    // the plan: undo then has to go back beyond the saved state.
    add(
        "undo: save the inserted line",
        [w] { return w->idle() && w->tree() && w->tree()->estDoc()->IsFileModified(); },
        [this, w] { must(w->command(ID_FILE_SAVE)); });
    add(
        "undo: [行]元に戻す",
        [w] { return w->idle() && w->tree() && !w->tree()->estDoc()->IsFileModified(); },
        [this, w] {
            // The entry is updated before its status tip is read, as the tip names the step that
            // would be undone.
            QAction* undo = w->frame()->actions().action(ID_LINE_UNDO);
            w->frame()->actions().updateAll();
            say(QStringLiteral("undo: the entry says ") + undo->statusTip());
            must(w->command(ID_LINE_UNDO));
        });
    add(
        "undo: close the undone estimate", [w] { return w->idle() && w->tree(); },
        [this, w] {
            say(QStringLiteral("undo: list %1 has %2 lines, modified %3")
                    .arg(w->detail() ? w->detail()->shownListId() : 0)
                    .arg(w->detail() ? w->detail()->lineCount() : -1)
                    .arg(w->tree()->estDoc()->IsFileModified() ? 1 : 0));
            // The undo makes the file differ from what was saved, so this close should bring the
            // question. If none comes, the file closes and the next step waits in vain and ends
            // the walk.
            must(w->command(ID_FILE_CLOSE));
        });
    add(
        "undo: the save question",
        [] {
            auto* box = modal<QMessageBox>();
            return box && box->windowTitle() == QStringLiteral("保存の確認");
        },
        [] {
            say(QStringLiteral("undo: asked to save"));
            QMessageBox* box = modal<QMessageBox>();
            // A box without a button of that role is left through reject(), which keeps the
            // estimate open as well.
            if (!clickRole(box, QMessageBox::RejectRole)) // キャンセル: the estimate stays open
                box->reject();
        });
    // The estimate has to be open still and marked as changed, which shows that the cancel closed
    // nothing and lost nothing. The save then gives the following plans an unchanged file.
    add(
        "undo: save again", [w] { return w->idle() && w->tree() && w->tree()->estDoc()->IsFileModified(); },
        [this, w] { must(w->command(ID_FILE_SAVE)); });
}

// First the way from a list back to the tree, then a button added to the standard toolbar, used,
// and moved with Alt and the mouse. The toolbar part needs menu-bar mode, and its first step waits
// for that.
void MainRoadWalk::planTreeAndToolbarSteps()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString scaffold = QStringLiteral("仮設工事");

    // From a list in the pane back to the tree: 表示 > 階層ウインドウ, the tree on the list's work type.
    add(
        "open 仮設工事 for the way back", [w, scaffold] { return w->idle() && w->node(scaffold); },
        [w, scaffold] { w->openFromTree(w->node(scaffold), false); });
    // The user is in the list's cell: the main window active (a message box just closed gives it the
    // activation back later on a busy machine), the keyboard in the list.
    add(
        "the list's cell for the way back",
        [w, scaffold] {
            const tree::TreeNode* node = w->node(scaffold);
            return node && w->showing(node->id);
        },
        [w] {
            w->frame()->activateWindow();
            gridTarget(w->detail())->setFocus();
        });
    add(
        "表示 > 階層ウインドウ from the list",
        [w] {
            // The command is picked only when the keyboard is in the list or in one of its
            // children, since the way back is meant to start from there. The step before asks for
            // the focus, but it may arrive later.
            QWidget* focused = QApplication::focusWidget();
            return w->idle() && w->detail() && focused &&
                   (focused == w->detail() || w->detail()->isAncestorOf(focused));
        },
        [this, w] { must(w->command(IDM_SHOWTREEWINDOW)); });
    add(
        "the tree again",
        [w] { return w->idle() && w->frame()->treePane().mode() == CTreeViewPane::TreeShown; },
        [this, w, scaffold] {
            // The tree shown again is not enough: its current node must be the work type whose
            // list was left. Comparing the pointers works, as both come from the same model.
            const tree::TreeNode* caret = w->tree()->treeCtrl()->caretNode();
            if (!caret || caret != w->node(scaffold))
                fail(QStringLiteral("the tree's caret is not on 仮設工事"));
            if (w->frame()->treePane().toolBar()->isHidden())
                fail(QStringLiteral("the pane's toolbar is gone"));
            say(QStringLiteral("tree back on ") + QString::fromStdString(caret->text).trimmed());
        });

    // The estimate's settings, from a button added to 標準 with ツールバーの変更.
    const auto settingsButton = [w]() -> QAbstractButton* {
        // The button is looked up for each use. Applying a layout clears and refills the bars in
        // CMainFrame::syncToolBars, so a widget from before a change may be gone. Before the
        // button is added, widgetForAction gives null and so does this.
        QToolBar* bar = w->frame()->toolBars().empty() ? nullptr : w->frame()->toolBars().front();
        QAction* action = w->frame()->actions().action(IDM_ESTTREESYSTEMSET);
        auto* button = bar && action ? qobject_cast<QAbstractButton*>(bar->widgetForAction(action)) : nullptr;
        return button && button->isVisible() ? button : nullptr;
    };
    add(
        "ツールバーの変更", [w] { return w->idle() && w->tree() && !w->frame()->IsRibbonMode(); },
        [this, w] { must(w->command(ID_VIEW_CUSTOMIZE)); });
    add(
        "add 見積書の設定 to 標準", [] { return modal<CToolbarCustomizeDlg>() != nullptr; },
        [this] {
            CToolbarCustomizeDlg* dialog = modal<CToolbarCustomizeDlg>();
            // Bar 0 is the standard one. The current button is cleared, so that none is selected
            // when the command is added.
            dialog->selectBar(0);
            dialog->buttonList()->setCurrentRow(-1);
            const QList<QListWidgetItem*> found =
                dialog->commandList()->findItems(QStringLiteral("見積書の設定"), Qt::MatchExactly);
            if (found.isEmpty()) {
                fail(QStringLiteral("no 見積書の設定 among the commands"));
                return;
            }
            dialog->commandList()->setCurrentItem(found.front());
            dialog->addSelected();
            // Accepting the dialog makes OnViewCustomize apply the layout and store it in the
            // profile, and the bar is rebuilt before the command returns.
            dialog->accept();
        });
    add(
        "見積書の設定 clicked",
        [w, settingsButton] {
            QAbstractButton* button = settingsButton();
            return w->idle() && button && button->isEnabled();
        },
        [settingsButton] { settingsButton()->click(); });
    add(
        "the settings from the button", [] { return modal<ledgers::CSysSetPropSheet>() != nullptr; },
        [] {
            // The sheet is left without changes; that it came up at all is what was to be shown.
            modal<ledgers::CSysSetPropSheet>()->reject();
            say(QStringLiteral("settings from the new button"));
        });

    // The button moved before 新規作成 with Alt held: the bar keeps it there.
    add(
        "Alt+drag 見積書の設定 before 新規作成",
        [w, settingsButton] { return w->idle() && settingsButton(); },
        [this, w, settingsButton] {
            // The three events go to the button that is dragged, since a pressed widget keeps the
            // mouse until the release. The target is therefore expressed in the button's own
            // coordinates although it lies over another one.
            QAbstractButton* source = settingsButton();
            QToolBar* bar = w->frame()->toolBars().front();
            QWidget* first = bar->widgetForAction(bar->actions().front());
            if (!first) {
                fail(QStringLiteral("標準 has no first button"));
                return;
            }
            const QPointF start = QPointF(source->rect().center());
            // Two pixels inside the left edge of the first button, which is meant as the place
            // before it and not behind it.
            const QPointF target =
                QPointF(source->mapFromGlobal(first->mapToGlobal(QPoint(2, first->height() / 2))));
            const QPointF startGlobal = source->mapToGlobal(start);
            const QPointF targetGlobal = source->mapToGlobal(target);
            QMouseEvent press(QEvent::MouseButtonPress, start, startGlobal, Qt::LeftButton, Qt::LeftButton,
                              Qt::AltModifier);
            QApplication::sendEvent(source, &press);
            // During a move no button changes, so the first argument is NoButton, while the left
            // one is still listed as held.
            QMouseEvent move(QEvent::MouseMove, target, targetGlobal, Qt::NoButton, Qt::LeftButton,
                             Qt::AltModifier);
            QApplication::sendEvent(source, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, target, targetGlobal, Qt::LeftButton,
                                Qt::NoButton, Qt::AltModifier);
            QApplication::sendEvent(source, &release);
        });
    add(
        "標準 starts with 見積書の設定",
        [w] {
            // The bar holds the shared action of the command, so comparing pointers is enough. If
            // the move did not happen, the step waits until its time is up.
            QToolBar* bar = w->frame()->toolBars().front();
            return w->idle() && !bar->actions().isEmpty() &&
                   bar->actions().front() == w->frame()->actions().action(IDM_ESTTREESYSTEMSET);
        },
        [] { say(QStringLiteral("標準 starts with 見積書の設定")); });
}

void MainRoadWalk::planMasterWindow()
{
    // Closes the estimate and opens a master file, whose tree and lists stand in windows of their
    // own, then splits its list and closes it. The file walk-master.QM2 must already be in the
    // folder, as no step creates it.
    auto w = std::make_shared<Windows>(Windows{m_app});
    const QString folder = m_folder;
    // The master's tree view: in a window of the MDI area, not in the tree pane.
    const auto masterTree = [w]() -> CEstTreeView* {
        // Three things have to hold: a tree is active, its file is a master, and the tree pane
        // holds no tree view. So an estimate left in the pane cannot pass for the master.
        CEstTreeView* view = w->tree();
        return view && view->estDoc() && view->estDoc()->fileKind() == framework::FileKind::Master &&
                       !w->frame()->treePane().treeView()
                   ? view
                   : nullptr;
    };
    // The detail view of the master's top list, in its own window.
    const auto topList = [this, masterTree]() -> CEstView* {
        // The list is found through the window map, by the file's working path and the id of its
        // top work type, since Windows::detail knows the pane's list only. It counts when it is
        // visible and has lines, which keeps the split from starting on a list still being filled.
        CEstTreeView* tree = masterTree();
        const tree::TreeNode* top = tree ? tree->model().topWorkType() : nullptr;
        const services::CWindowMap* entry =
            top ? m_app.windowMap().FindWindowEntry(tree->estDoc()->workPath(),
                                                    services::WindowKey::Detail(top->id))
                : nullptr;
        auto* view = entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
        return view && view->isVisible() && view->lineCount() > 0 ? view : nullptr;
    };

    add(
        "ファイル > 閉じる before the master", [w] { return w->idle() && w->tree(); },
        [this, w] { must(w->command(ID_FILE_CLOSE)); });
    // Waits until no file is open. The estimate was saved by then, so its close should bring no
    // question; one that came would leave this step waiting.
    add(
        "ファイル > 開く", [w] { return w->idle() && !w->tree(); },
        [this, w] { must(w->command(ID_FILE_OPEN)); });
    add(
        "kind of the opened file: 原本",
        [] {
            // The file dialog comes next and may contain a list widget too, so it is excluded;
            // otherwise the arrow key could end up in it.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && !qobject_cast<QFileDialog*>(dialog) && dialog->findChild<QListWidget*>();
        },
        [] {
            auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>();
            list->setFocus();
            sendKey(list, Qt::Key_Down); // 原本, the second kind
            sendKey(list, Qt::Key_Return);
        });
    add(
        "name the master", [] { return modal<QFileDialog>() != nullptr; },
        [this, folder] {
            if (!nameFile(modal<QFileDialog>(), folder, QStringLiteral("walk-master.QM2")))
                fail(QStringLiteral("no name field in the file dialog"));
        });
    add(
        "the master's own window", [w, masterTree] { return w->idle() && masterTree(); },
        [w, masterTree] {
            CEstTreeView* tree = masterTree();
            framework::ChildFrame* frame = tree->GetParentFrame();
            // Says 1 when the tree's window is visible and belongs to the MDI area, together with
            // the pane's mode.
            say(QStringLiteral("master tree in a window of its own %1, pane %2")
                    .arg(frame && frame->isVisible() && frame->mdiArea() ? 1 : 0)
                    .arg(w->frame()->treePane().mode()));
            w->openFromTree(tree->model().topWorkType(), false);
        });
    add(
        "split the master's top list", [w, topList] { return w->idle() && topList(); },
        [this, w, topList] {
            CEstView* view = topList();
            say(QStringLiteral("master list in a window of its own %1, lines %2")
                    .arg(view->isInPane() || view == w->frame()->treePane().detailView() ? 0 : 1)
                    .arg(view->lineCount()));
            // The split pane has to be there but not yet in use: a list without it has no box to
            // drag, and one already split would prove nothing.
            if (!view->splitPane()->isVisible() || view->isSplit())
                fail(QStringLiteral("the list offers no split box"));
            // The split box above the grid, dragged down with the mouse.
            QSplitterHandle* box = view->splitter()->handle(1);
            const QPointF from = QPointF(box->rect().center());
            // Half the splitter's height below the start, measured in the handle's coordinates,
            // which leaves both parts room to show their rows.
            const QPointF to = from + QPointF(0, view->splitter()->height() / 2.0);
            const auto mouse = [box](QEvent::Type type, const QPointF& at, Qt::MouseButton button,
                                     Qt::MouseButtons buttons) {
                QMouseEvent event(type, at, box->mapToGlobal(at), button, buttons, Qt::NoModifier);
                QApplication::sendEvent(box, &event);
            };
            mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        });
    add(
        "the master's list split", [topList] { return topList() && topList()->isSplit(); },
        [this, w, topList] {
            CEstView* view = topList();
            say(QStringLiteral("master list split: %1 of %2 px above the grid")
                    .arg(view->splitPane()->height())
                    .arg(view->splitter()->height()));
            // Both panes show the column captions in their first row, as the window draws them.
            const QImage shown = view->window()->grab().toImage();
            // The narrower of the two widths is taken, without the split pane's scroll bar, so
            // that the strips have the same size and hold nothing but captions.
            const int width = std::min(view->splitPane()->width() - view->splitPane()->scrollBar()->width(),
                                       view->gridArea()->viewport()->width());
            const auto captions = [&](QWidget* pane) {
                const QRect row(pane->mapTo(view->window(), QPoint(0, 0)),
                                QSize(width, view->geometry().rowHeight()));
                // A widget counts in logical pixels and the image in device pixels. At a ratio of
                // 2, a strip at 10, 20 of 300 by 20 is cut at 20, 40 with 600 by 40.
                const qreal ratio = shown.devicePixelRatio();
                return shown.copy(QRect(row.topLeft() * ratio, row.size() * ratio));
            };
            const QImage grid = captions(view->gridArea()->viewport());
            // Two empty strips would be equal as well, so the grid's strip is first compared with
            // one of the plain background colour; only then does equality show captions in both.
            QImage blank(grid.size(), grid.format());
            blank.fill(view->palette().window().color());
            if (grid == blank || captions(view->splitPane()) != grid)
                fail(QStringLiteral("the split list's panes do not both show the column captions"));
            say(QStringLiteral("master list captions in both panes"));
            must(w->command(ID_FILE_CLOSE));
        });
    // Nothing was changed: no save question is expected; one would be said and answered いいえ.
    add(
        "closing the master",
        [w] {
            auto* box = modal<QMessageBox>();
            // Ready in either case, the question shown or the file closed, so an unexpected
            // question is logged and does not hold the walk up until the timeout.
            return (box && box->windowTitle() == QStringLiteral("保存の確認")) || (w->idle() && !w->tree());
        },
        [] {
            if (auto* box = modal<QMessageBox>()) {
                say(QStringLiteral("master close asked to save"));
                clickRole(box, QMessageBox::NoRole);
            }
        });
    // Waits once more for the closed state, since after a question the file goes only when the
    // answer has been handled. The count said is the number of windows left in the MDI area.
    add(
        "the master closed", [w] { return w->idle() && !w->tree() && w->frame()->workspace().area(); },
        [w] {
            say(QStringLiteral("master closed, windows left %1")
                    .arg(w->frame()->workspace().area()->subWindowList().size()));
        });
}

// Reads an estimate that the program was started with and writes nothing to it. Only one step can
// be planned at first: which lists there are is known when the tree is open, so this step's act
// queues all the others.
void MainRoadWalk::planReview()
{
    auto w = std::make_shared<Windows>(Windows{m_app});
    add(
        "the opened estimate", [w] { return w->idle() && w->tree() && w->tree()->model().topWorkType(); },
        [this, w] {
            CEstTreeView* view = w->tree();
            tree::EstTreeModel& model = view->model();
            std::vector<std::pair<long, QString>> nodes;
            // Says the tree in the form planWalk uses, so both logs can be compared, and notes the
            // nodes in the same order. The top work type is called top in both, whatever its own
            // name is.
            std::function<void(const tree::TreeNode*)> collect = [&](const tree::TreeNode* n) {
                say(QStringLiteral("tree ") + QString::fromStdString(n->text).trimmed() + QLatin1Char('|') +
                    model.indexOf(n, 1).data().toString().trimmed() + QLatin1Char('|') +
                    model.indexOf(n, 2).data().toString().trimmed());
                nodes.emplace_back(n->id, n == model.topWorkType()
                                              ? QStringLiteral("top")
                                              : QString::fromStdString(n->name1).trimmed());
                for (const auto& child : n->children)
                    collect(child.get());
            };
            collect(model.topWorkType());
            for (const auto& [id, name] : nodes) {
                // Two steps for each node noted. They capture id and name by value and no node
                // pointers, as they run after this act is over.
                add(
                    "open " + name, [w] { return w->idle(); },
                    [w, id] {
                        tree::EstTreeModel& m = w->tree()->model();
                        // Looked up by id and not by name, because two work types may have the
                        // same name.
                        w->openFromTree(m.FindTreeMap(id), false);
                    });
                add(
                    "lines of " + name, [w, id] { return w->showing(id); },
                    [w, name] {
                        CEstView* view = w->detail();
                        CEstItemData line;
                        for (long i = 0; i < view->lineCount(); ++i) {
                            if (!view->estDoc()->FetchLine(&line, i, true))
                                break;
                            // The same rule for leaving out lines as in planWalk: no name, no
                            // amount and no lower list. It has to stay the same in both places, or
                            // the two logs would differ without a difference in the file.
                            if (line.m_Name1.find_first_not_of(' ') == std::string::npos &&
                                !(line.m_Kingaku1.isValid() && line.m_Kingaku1.units() != 0) &&
                                line.m_LowerCode != "Yes")
                                continue;
                            say(QStringLiteral("line %1/%2: ").arg(name).arg(i) + lineText(line));
                        }
                    });
            }
            // The cover opens from its node with what was typed in it.
            add(
                "open the cover", [w] { return w->idle(); },
                [w] {
                    CEstTreeView* treeView = w->tree();
                    tree::EstTreeModel& m = treeView->model();
                    const tree::TreeNode* covers = m.FindSpecialRoot(1);
                    CEstTreeCtrl* ctrl = treeView->treeCtrl();
                    ctrl->setFocus();
                    // The children of the covers' node are compared by their text as it stands,
                    // without trimming, and the name is the one planWalk gives its cover.
                    ctrl->expand(m.indexOf(covers));
                    for (const auto& child : covers->children)
                        if (child->text == "本社表紙")
                            ctrl->setCurrentIndex(m.indexOf(child.get()));
                    sendKey(ctrl, Qt::Key_Return);
                });
            add(
                "the cover's values", [w] { return w->coverView(QStringLiteral("本社表紙")) != nullptr; },
                [this, w] {
                    cover::CHyosiInpView* view = w->coverView(QStringLiteral("本社表紙"));
                    say(QStringLiteral("cover shown %1 / %2")
                            .arg(view->grid()->item(0, 0)->text(), view->grid()->item(0, 1)->text()));
                    // The same cover on its page, where a printer gives one.
                    auto* frame = dynamic_cast<cover::CHyosiFrame*>(view->GetParentFrame());
                    // The page can be shown only where the window allows the change of form.
                    // Without it the log says so and the review goes on, so it also runs on a
                    // machine without a printer.
                    if (frame && frame->CanToggleInputForm()) {
                        frame->ToggleInputForm();
                        cover::CHyosiView* page = frame->layoutView();
                        // Drawn at once and not at the next pass of the event loop, since the item
                        // being edited is read in the lines below.
                        page->viewport()->repaint();
                        const cover::HCtrlData* edited = page->findItem(page->editedItemNo());
                        say(QStringLiteral("cover page editing %1 / %2")
                                .arg(QString::fromStdString(edited ? edited->m_Name : std::string()),
                                     QString::fromStdString(page->editor()->GetText())));
                    } else {
                        say(QStringLiteral("cover page: no printer"));
                    }
                    view->GetParentFrame()->close();
                });
            add(
                "exit", [w] { return w->idle(); },
                [this, w] {
                    // Opening lists and the cover should leave the file unchanged, so 0 is the
                    // expected answer.
                    say(QStringLiteral("modified %1").arg(w->tree()->estDoc()->IsFileModified() ? 1 : 0));
                    must(w->command(ID_APP_EXIT));
                });
            add(
                "exit question", [] { return modal<CAppEndDlg>() != nullptr; },
                [] {
                    // As in the walk, the last line is said before the click that ends the
                    // program.
                    say(QStringLiteral("done"));
                    clickButton(modal<CAppEndDlg>(), QStringLiteral("OK"));
                });
        });
}

} // namespace app
