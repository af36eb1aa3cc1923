// The ledger form of the detail view: a master's lines shown for reference in the 原本台帳 pane, on the
// test services' pane host. The view moves into the pane, changes nothing of the master but its display
// state, switches work types in place, and gives its lines to an estimate's detail window by the
// clipboard or by a drag; each step checked in the files.
#include "data/CopyReference.h"
#include "data/EstDoc.h"
#include "detail/DetailCommands.h"
#include "detail/EditCtrl.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "framework/ChildFrame.h"
#include "framework/core/CommandUi.h"
#include "platform/db/Database.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ModalDialogs.h"
#include "tools/LinePasteExDlg.h"
#include "tools/ListFindDlg.h"
#include "tools/ToolCommands.h"
#include "widgets/edit/EditModeIndicator.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kMaster = R"(
W A
  L a1 q=1 p=10 p2=8
  L a2 q=2 p=20 p2=16
  W A1
    L x1 q=1 p=5 p2=4
    L x2 q=2 p=5 p2=4
  L a4 q=4 p=40 p2=32
W B
  L b1 q=1 p=100 p2=90
)";

// E has a single line worth 1 x 1000, so a changed total or a misplaced line shows at once. F adds
// 1, which makes the top total 1001 and lets a test see that a paste into E leaves the rest alone.
constexpr const char* kEstimate = R"(
W E
  L e1 q=1 p=1000 p2=900
W F
  L f1 q=1 p=1 p2=1
)";

// Stands in for the main frame and keeps each edit mode it is told, in order, so a test can look
// at the last one.
struct RecordingIndicator : EditModeIndicator
{
    // Registration goes through a static setter, so one recorder is active at a time. Create it
    // before opening the view whose modes are wanted; the destructor clears the registration, so
    // no pointer to a dead recorder stays behind.
    RecordingIndicator() { EditModeIndicator::SetMainFrame(this); }
    ~RecordingIndicator() override { EditModeIndicator::SetMainFrame(nullptr); }
    void SetEditModeIndicator(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

using Texts = std::vector<std::string>;

// Works on two files at once: the fixture's own estimate (m_path, m_est) is the target of pastes
// and drops, and a master built beside it (m_masterPath, m_mst) is the source. Results are read
// back from the files through separate connections, so a test sees what was really written and not
// what a view holds in memory.
class LedgerViewTest : public DetailEditFixture
{
protected:
    LedgerViewTest() : DetailEditFixture(kEstimate, "estimate.QV1")
    {
        // Registers the pane's document template next to those of the base fixture; openLedger
        // finds it again by kPaneTemplateName.
        m_ts.templates.add(std::make_unique<framework::DocTemplate>(
            detail::kPaneTemplateName, detail::DetailTemplateParts(m_ts.services(), true), m_ts.prompter,
            &m_workspace));
        m_masterPath = m_ts.folder.file("master.QM2").string();
        m_mst = testsupport::BuildEstimate(m_masterPath, kMaster, m_settings.Est);
        m_pane.setLayout(new QVBoxLayout);
        m_pane.resize(900, 500);
        m_pane.show();
        // The find state is reached by a static function and outlives a test. Without this reset a
        // search from an earlier test would leave FindNext enabled, and the find test expects it
        // disabled at first.
        tools::ToolCommands::FindState() = {};
    }
    // The body runs before m_pane is destroyed. A view still parented to the pane would be deleted
    // with it, ahead of the base fixture's teardown, which still has the document and its frame to
    // close.
    ~LedgerViewTest() override
    {
        // The pane gives its view back to the hidden frame before the master's windows close.
        if (m_ledger && m_ledger->GetParentFrame())
            m_ledger->GetParentFrame()->setWidget(m_ledger);
    }

    // Opens work type node of the master as the master's tree does for the pane, and hosts the view the
    // way the pane does: taken out of its hidden frame into the shown pane.
    CEstView* openLedger(const std::string& node)
    {
        // The request names the file and the work type to show, so it has to be queued before the
        // template opens its document.
        m_ts.detailRequests.push({m_masterPath, m_mst.id(node), true, false});
        framework::Document* document = m_ts.templates.find(detail::kPaneTemplateName)->OpenDocumentFile("");
        settle();
        // A failed open or a document of another type ends as a null view. Callers therefore
        // assert on the result before they use it.
        auto* detailDocument = dynamic_cast<detail::DetailDocument*>(document);
        m_ledger = detailDocument ? detailDocument->view() : nullptr;
        if (!m_ledger)
            return nullptr;
        // The frame lets go of the view only if it still holds it, and it does so before the
        // pane's layout takes the view over, so that the two never claim the same widget.
        if (framework::ChildFrame* frame = m_ledger->GetParentFrame(); frame && frame->widget() == m_ledger)
            frame->setWidget(nullptr);
        m_pane.layout()->addWidget(m_ledger);
        // Qt hides a widget when its parent changes, so the view is shown explicitly after the
        // move.
        m_ledger->show();
        settle();
        return m_ledger;
    }

    // Asks the view as a menu would, with a fresh CommandUi. A handler that leaves the state unset
    // counts as disabled here.
    static bool enabled(CEstView* view, int id)
    {
        framework::CommandUi ui(id);
        view->onUpdateCommand(ui);
        return ui.enabled().value_or(false);
    }
    // Sends the key to the grid, not to the cell editor, and settles before returning so the
    // caller can check the outcome straight away.
    static void key(CEstView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(grid(view), k, modifiers);
        settle();
    }
    // The plain click sets the start of the range and the Shift click extends it to the last line,
    // both in the click column. A failed ASSERT leaves only this helper, not the calling test.
    static void selectLines(CEstView* view, long first, long last)
    {
        QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, first));
        QTest::mouseClick(grid(view), Qt::LeftButton, Qt::ShiftModifier, at(view, detail::kColClick, last));
        ASSERT_EQ(view->selectionMode(), 2);
    }

    // Every line of a file, as text: what the master must keep.
    static std::string lineRows(const std::string& path)
    {
        // NULL is written as "-", so a column that turns from NULL into 0 or empty text still
        // shows as a difference. Sorting by ListID keeps two snapshots comparable. The loop's 10
        // must match the number of columns in the SELECT.
        auto db = platform::db::Database::open(path);
        auto statement = db->prepare("SELECT ListID, UpperID, Order1, Name1, Suryo1, Tanka1, Kingaku1, "
                                     "Kingaku2, LineFlag1, LineFlag3 FROM EstItem ORDER BY ListID");
        std::string out;
        while (statement.step()) {
            for (int i = 0; i < 10; ++i)
                out += (statement.isNull(i) ? std::string("-") : statement.columnText(i)) + "|";
            out += "\n";
        }
        return out;
    }
    static long count(const std::string& path, const std::string& table)
    {
        // A table name cannot be bound as an SQL parameter, so it is joined into the statement;
        // pass literal names only.
        return static_cast<long>(
            platform::db::Database::open(path)->queryValue("SELECT COUNT(*) FROM " + table)->toInt64());
    }
    // Reads the cursor line saved in the master's TreeData row for a work type. This is the part
    // of the display state by which tests tell whether, and when, the view stored it.
    long treeCursorLine(const std::string& node)
    {
        return static_cast<long>(
            platform::db::Database::open(m_masterPath)
                ->queryValue("SELECT CurPos_y FROM TreeData WHERE KosyuID = ?1",
                             {platform::db::Value(static_cast<std::int64_t>(m_mst.id(node)))})
                ->toInt64());
    }
    Texts names(const std::string& node) { return column(node, "Name1"); }
    // Returns one column of the direct children of a work type of the estimate, in list order,
    // with NULL as an empty string. Lines inside a nested work type are not included: after A1 is
    // pasted into E, x1 and x2 do not appear.
    Texts column(const std::string& node, const std::string& name)
    {
        auto db = platform::db::Database::open(m_path);
        auto statement = db->prepare("SELECT " + name + " FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        // The bind index counts from 0, although the SQL names its parameter ?1.
        statement.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id(node))));
        Texts out;
        while (statement.step())
            out.push_back(statement.isNull(0) ? std::string() : statement.columnText(0));
        return out;
    }
    // Amounts are stored multiplied by 10000, so a stored 10000000 comes back as 1000. The integer
    // division drops any fraction.
    std::int64_t amount(const std::string& node)
    {
        return platform::db::Database::open(m_path)
                   ->queryValue("SELECT Kingaku1 FROM EstItem WHERE ListID = ?1",
                                {platform::db::Value(static_cast<std::int64_t>(m_est.id(node)))})
                   ->toInt64() /
               10000;
    }
    // Looks the work type up in the window map under the master's path. Since the view switches
    // levels in place, the entry has to move with it from one ListID to the next.
    bool registered(long listId) const
    {
        return m_ts.windowMap.FindWindowEntry(m_masterPath, services::WindowKey::Detail(listId)) != nullptr;
    }

    QWidget m_pane; // the 原本台帳 pane's stand-in: the view is hosted in it
    std::string m_masterPath;
    testsupport::BuiltEstimate m_mst;
    // Not owned here. The view's parent is the pane during a test and its frame again from the
    // destructor on.
    CEstView* m_ledger = nullptr;
    testsupport::ModalDialogs m_dialogs;
};

TEST_F(LedgerViewTest, TheLedgerMovesIntoItsPaneAndTypingChangesNothing)
{
    RecordingIndicator indicator;
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isMasterLedger());
    EXPECT_EQ(m_ts.files.masterAttached, (std::vector<framework::View*>{view}));
    EXPECT_EQ(m_ts.files.lineView, view);
    EXPECT_TRUE(m_ts.files.attached.empty()) << "nothing goes to the tree pane";
    ASSERT_FALSE(m_ts.files.masterCaptions.empty());
    // rfind with position 0 is a prefix test: the caption must start with " A", whatever follows
    // it.
    EXPECT_EQ(m_ts.files.masterCaptions.back().rfind(" A", 0), 0u) << m_ts.files.masterCaptions.back();
    ASSERT_NE(view->GetParentFrame(), nullptr);
    // An explicit show() is tried on purpose, since the frame has to stay hidden even when
    // something asks it to appear.
    view->GetParentFrame()->show();
    EXPECT_FALSE(view->GetParentFrame()->isVisible()) << "the frame is never shown";

    const std::string before = lineRows(m_masterPath);
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 0));
    ASSERT_TRUE(view->editor()->isVisible());
    EXPECT_TRUE(view->editor()->IsReadOnly());
    ASSERT_FALSE(indicator.modes.empty());
    EXPECT_EQ(indicator.modes.back(), 3); // 書禁
    EXPECT_FALSE(view->canInsert()) << "the ledgers insert nothing into a reference view";
    EXPECT_FALSE(view->insertText("m2"));
    QTest::keyClicks(view->editor(), QStringLiteral("zz"));
    // Moving off the cell, like Return further down, is when a typed text would be stored, so the
    // check on the file means something only after these keys.
    key(view, Qt::Key_Down);
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColQuantity, 1));
    QTest::keyClicks(view->editor(), QStringLiteral("99"));
    key(view, Qt::Key_Return);
    EXPECT_EQ(lineRows(m_masterPath), before);
    // The file's rows and its modified flag are checked separately: a flag set without any change
    // to a row would be missed by the comparison above.
    EXPECT_FALSE(m_ts.modifiedFlags.isModified(m_masterPath));
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(LedgerViewTest, OnlyTheReferenceCommandsAreHandledAndTheyFollowThePane)
{
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    const int unhandled[] = {detail::cmd::LineInsert,
                             detail::cmd::LineDelete,
                             detail::cmd::LineCut,
                             detail::cmd::LineClear,
                             detail::cmd::LinePaste,
                             detail::cmd::LinePasteEx,
                             detail::cmd::LineMove,
                             detail::cmd::RepeatPaste,
                             detail::cmd::FreeLine,
                             detail::cmd::CalcSet,
                             detail::cmd::PageBreak,
                             detail::cmd::ListCheck,
                             detail::cmd::DeleteUnneeded,
                             CEstView::ID_EST_FILE_PRINT_K,
                             CEstView::ID_EST_FILE_PRINT_PREVIEW_K,
                             detail::ID_SAVE_SPLIT_POS,
                             detail::ID_RESET_SPLIT_POS,
                             tools::ToolCommands::ID_SP_RIEKICALC,
                             tools::ToolCommands::ID_SP_MARUME,
                             tools::ToolCommands::ID_TREERECALC,
                             tools::ToolCommands::ID_KOSYUSET,
                             tools::ToolCommands::ID_LINE_CALC,
                             tools::ToolCommands::ID_SU_KAKE,
                             tools::ToolCommands::ID_SIM_TANKACALC};
    // This asks whether a handler exists at all, which is more than being disabled: a command
    // without a handler is not the view's business.
    for (const int id : unhandled)
        EXPECT_FALSE(view->hasCommandHandler(id)) << id;
    const int handled[] = {detail::cmd::UpperWindow,    detail::cmd::LowerWindow, detail::cmd::LowerDetail,
                           detail::cmd::ShowTreeWindow, detail::cmd::SelectAll,   detail::cmd::LineCopy,
                           detail::cmd::EditCopy,       detail::cmd::Find,        detail::cmd::FindNext,
                           detail::cmd::FindPrev,       detail::cmd::FileClose};
    for (const int id : handled)
        EXPECT_TRUE(view->hasCommandHandler(id)) << id;

    // While the pane is shown, find, up, line copy and the tree work; hidden, none of them.
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 2)); // on A1
    // The cursor must be on A1 for this list, because LowerWindow needs a line that has a level
    // below it.
    for (const int id : {detail::cmd::Find, detail::cmd::UpperWindow, detail::cmd::LowerWindow,
                         detail::cmd::LineCopy, detail::cmd::ShowTreeWindow})
        EXPECT_TRUE(enabled(view, id)) << id;
    EXPECT_FALSE(enabled(view, detail::cmd::LowerDetail)) << "Shift+Enter only";
    m_ts.files.masterPaneVisible = false;
    for (const int id : {detail::cmd::Find, detail::cmd::UpperWindow, detail::cmd::LowerWindow,
                         detail::cmd::LineCopy, detail::cmd::ShowTreeWindow})
        EXPECT_FALSE(enabled(view, id)) << id;
    m_ts.files.masterPaneVisible = true;

    // 工種階層ウインドウ shows the master's tree with this work type; closing hides the pane only.
    view->onCommand(detail::cmd::ShowTreeWindow);
    EXPECT_EQ(m_ts.files.masterTreeShown, (std::vector<long>{m_mst.id("A")}));
    view->onCommand(detail::cmd::FileClose);
    settle();
    EXPECT_EQ(m_ts.files.masterPaneHides, 1);
    EXPECT_FALSE(m_ts.files.masterPaneVisible);
    // Closing only hides the pane, so the document has to be still open afterwards.
    EXPECT_EQ(m_ts.templates.find(detail::kPaneTemplateName)->documents().size(), 1u);
}

TEST_F(LedgerViewTest, LevelsSwitchTheSameViewAndKeepEachDisplayStateWithoutModifyingTheMaster)
{
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    const std::size_t documents = m_ts.templates.find(detail::kPaneTemplateName)->documents().size();

    // Shift+Enter on A1 shows its lines in this same view.
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 2));
    key(view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_ts.files.lineView, view);
    EXPECT_EQ(view->shownListId(), m_mst.id("A1"));
    EXPECT_EQ(view->lineCount(), 2);
    EXPECT_TRUE(registered(m_mst.id("A1")));
    EXPECT_FALSE(registered(m_mst.id("A")));
    // An unchanged document count, together with the same view pointer, shows that the level was
    // switched in place and no second window was opened.
    EXPECT_EQ(m_ts.templates.find(detail::kPaneTemplateName)->documents().size(), documents);
    EXPECT_EQ(treeCursorLine("A"), 2) << "A's display state was written when it was left";

    // Up (Shift+Backspace) comes back to A on the cursor line it had; A1 keeps its own.
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 1));
    key(view, Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_EQ(view->shownListId(), m_mst.id("A"));
    EXPECT_EQ(view->cursor().line, 2);
    EXPECT_EQ(treeCursorLine("A1"), 1);
    view->onCommand(detail::cmd::LowerWindow);
    EXPECT_EQ(view->shownListId(), m_mst.id("A1"));
    EXPECT_EQ(view->cursor().line, 1);

    // Up to the top list, where up is disabled and does nothing.
    view->onCommand(detail::cmd::UpperWindow);
    // The first step goes from A1 to A, the second from A to the top list.
    view->onCommand(detail::cmd::UpperWindow);
    EXPECT_EQ(view->shownListId(), m_mst.topId);
    EXPECT_EQ(view->GetLevel(), 0);
    EXPECT_FALSE(enabled(view, detail::cmd::UpperWindow));
    // The command is sent although it is disabled, because a direct call does not pass through the
    // enabled check.
    view->onCommand(detail::cmd::UpperWindow);
    EXPECT_EQ(view->shownListId(), m_mst.topId);
    ASSERT_FALSE(m_ts.files.masterCaptions.empty());
    EXPECT_EQ(m_ts.files.masterCaptions.back().rfind("[", 0), 0u) << m_ts.files.masterCaptions.back();

    EXPECT_FALSE(m_ts.modifiedFlags.isModified(m_masterPath));
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(LedgerViewTest, ADisplayStateThatCannotBeWrittenStopsNothing)
{
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    const std::string before = lineRows(m_masterPath);
    // The work types' rows are gone from under the view: every write of the display state fails.
    platform::db::Database::open(m_masterPath)->execute("ALTER TABLE TreeData RENAME TO TreeDataGone");
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 2));
    key(view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(view->shownListId(), m_mst.id("A1"));
    view->onCommand(detail::cmd::UpperWindow);
    EXPECT_EQ(view->shownListId(), m_mst.id("A"));
    // Copying writes the display state first, so this part shows that the failed write does not
    // keep the lines from the clipboard.
    selectLines(view, 0, 1);
    view->onCommand(detail::cmd::LineCopy);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(
        QString::fromLatin1(estdata::CopyReference::kMasterMimeType)));
    EXPECT_EQ(lineRows(m_masterPath), before);
    EXPECT_FALSE(m_ts.modifiedFlags.isModified(m_masterPath));
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(LedgerViewTest, DownNeverMakesALevel)
{
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    const std::string before = lineRows(m_masterPath);
    const long treeRows = count(m_masterPath, "TreeData");
    // The keys, both commands and the double click are all tried on a1, a plain line. In an
    // editable list a step down could create a level, so each way in is covered.
    QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, 0)); // a1: no lower level
    key(view, Qt::Key_Return, Qt::ShiftModifier);
    key(view, Qt::Key_Return, Qt::ControlModifier);
    view->onCommand(detail::ID_LOWER_DETAIL);
    view->onCommand(detail::cmd::LowerWindow);
    QTest::mouseDClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, 0));
    settle();
    EXPECT_EQ(view->shownListId(), m_mst.id("A"));
    EXPECT_EQ(lineRows(m_masterPath), before);
    // A new level would need a TreeData row, which lineRows does not read; hence the separate
    // count.
    EXPECT_EQ(count(m_masterPath, "TreeData"), treeRows);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(LedgerViewTest, FindMovesTheCursorInTheShownWorkType)
{
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(enabled(view, detail::cmd::FindNext));
    // The handler is queued before the command, because the modal dialog holds up onCommand until
    // it is closed.
    m_dialogs.then<tools::CListFindDlg>([](tools::CListFindDlg* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("text"), "a4");
        QTest::mouseClick(dialog->findChild<QPushButton*>("find"), Qt::LeftButton);
        // If the dialog stays open after a hit it has to be dismissed here, or the Find command
        // would not return.
        if (dialog->isVisible())
            dialog->reject();
    });
    view->onCommand(detail::cmd::Find);
    EXPECT_EQ(view->cursor().line, 3);
    EXPECT_TRUE(enabled(view, detail::cmd::FindNext));
    m_ts.prompter.answer(framework::IDOK);
    view->onCommand(detail::cmd::FindNext);
    ASSERT_FALSE(m_ts.prompter.shown().empty());
    EXPECT_EQ(m_ts.prompter.shown().back().text, "文字列[a4]は見つかりませんでした。");
}

TEST_F(LedgerViewTest, CopiedLinesCarryTheMasterFormAndAnEstimatePastesThem)
{
    CEstView* ledger = openLedger("A");
    ASSERT_NE(ledger, nullptr);
    const std::string before = lineRows(m_masterPath);
    QTest::mouseClick(grid(ledger), Qt::LeftButton, {}, at(ledger, detail::kColName, 3));
    selectLines(ledger, 1, 2); // a2 and the work type A1 (x1, x2: 15)
    ledger->onCommand(detail::cmd::LineCopy);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(estdata::CopyReference::kMasterMimeType)));
    // The two formats exclude each other, so a paste can tell a master's lines from an estimate's.
    EXPECT_FALSE(mime->hasFormat(QString::fromLatin1(estdata::CopyReference::kEstimateMimeType)));
    EXPECT_TRUE(mime->text().contains(QStringLiteral("a2")));
    EXPECT_TRUE(mime->text().contains(QStringLiteral("A1")));
    EXPECT_EQ(ledger->selectionMode(), 0);
    // One entry shows the window with its text and one takes it down; a missing second entry would
    // mean that it stayed up.
    const std::vector<std::pair<bool, std::string>> waits{{true, "ｺﾋﾟｰ処理中です\nしばらくお待ち下さい。"},
                                                          {false, ""}};
    EXPECT_EQ(m_ts.files.waitMessages, waits) << "the please-wait window stands for the length of the copy";
    EXPECT_EQ(treeCursorLine("A"), 3) << "the display state is written before the copy";
    EXPECT_FALSE(m_ts.modifiedFlags.isModified(m_masterPath));

    CEstView* estimate = open("E");
    ASSERT_NE(estimate, nullptr);
    const std::int64_t top = amount("_Top");
    QTest::mouseClick(grid(estimate), Qt::LeftButton, {}, at(estimate, detail::kColName, 0));
    ASSERT_TRUE(enabled(estimate, detail::cmd::LinePaste));
    estimate->onCommand(detail::cmd::LinePaste);
    // A master's lines come with their unit prices and without quantities (a master has no quantity
    // column), its work type with its own lines; the totals stay consistent.
    EXPECT_EQ(names("E"), (Texts{"a2", "A1", "e1"}));
    // Unit prices are stored times 10000 as well: 20 for a2 gives 200000 and 1000 for e1 gives
    // 10000000. The pasted lines have no quantity and so add nothing, and E stays at 1000.
    EXPECT_EQ(column("E", "Tanka1"), (Texts{"200000", "0", "10000000"}));
    EXPECT_EQ(amount("E"), 1000);
    EXPECT_EQ(amount("_Top"), top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    // A single undo has to remove both pasted lines together with the contents of A1.
    undoLast(estimate);
    EXPECT_EQ(names("E"), (Texts{"e1"}));
    EXPECT_EQ(amount("_Top"), top);
    EXPECT_EQ(lineRows(m_masterPath), before);
}

TEST_F(LedgerViewTest, ContextMenusOfferOnlyTheLedgersOwnCommands)
{
    CEstView* view = openLedger("A");
    ASSERT_NE(view, nullptr);
    // The click column: line copy alone, in the master form.
    QApplication::clipboard()->clear();
    // The choice is prepared before the right click, because the popup runs its own event loop
    // inside that click.
    testsupport::ChooseInNextPopup(QStringLiteral("行コピー(&Y)"));
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, 1));
    settle();
    EXPECT_EQ(view->contextPopup(), 3);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(estdata::CopyReference::kMasterMimeType)));

    // A data cell: the cell menu, with every editing entry disabled.
    std::vector<std::pair<QString, bool>> entries;
    // The timer fires inside the menu's event loop, when the menu is the active popup. Its entries
    // are copied out and the menu is closed so that the click below can return. The ASSERT leaves
    // only the lambda; entries then stays empty and the test fails on that.
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries.emplace_back(a->text(), a->isEnabled());
        menu->close();
    });
    QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColName, 2));
    settle();
    EXPECT_EQ(view->contextPopup(), 9);
    ASSERT_FALSE(entries.empty());
    for (const auto& [text, on] : entries) {
        // These three may be enabled or not depending on the cell, so they are left out of the
        // check; everything else has to be disabled.
        const bool reference = text == QStringLiteral("上の階層へ(&U)") ||
                               text == QStringLiteral("下層明細(&L)") || text == QStringLiteral("コピー(&C)");
        if (!reference) {
            EXPECT_FALSE(on) << text.toStdString();
        }
    }
}

TEST_F(LedgerViewTest, TheLedgerRefusesEveryDrop)
{
    CEstView* ledger = openLedger("A");
    CEstView* estimate = open("E");
    ASSERT_TRUE(ledger && estimate);
    const std::string before = lineRows(m_masterPath);
    // The runner takes the place of the drag loop: it receives the dragged data, plays the
    // target's part and returns the action that StartLineDrag gets as the result.
    estimate->setDragRunner([&](QMimeData* data, Qt::DropActions) {
        EXPECT_FALSE(host(ledger).AcceptsDrag(data));
        const QPoint p = at(ledger, detail::kColName, 0);
        // DropLines is called even though AcceptsDrag has refused, to show that the drop itself is
        // turned down as well.
        return host(ledger).DropLines(data, p, p, Qt::NoModifier);
    });
    QTest::mouseClick(grid(estimate), Qt::LeftButton, {}, at(estimate, detail::kColClick, 0));
    EXPECT_EQ(estimate->StartLineDrag(1), 0);
    EXPECT_EQ(ledger->dropOutcome(), 2);
    EXPECT_EQ(lineRows(m_masterPath), before);
    // The source is checked too: a refused drop must not take the dragged line out of the
    // estimate.
    EXPECT_EQ(names("E"), (Texts{"e1"}));
}

TEST_F(LedgerViewTest, ARightDropWithTheExtendedPasteFromTheLedgerIsOneUndoStep)
{
    CEstView* ledger = openLedger("A");
    CEstView* estimate = open("E");
    ASSERT_TRUE(ledger && estimate);
    const std::string before = lineRows(m_masterPath);
    const std::int64_t top = amount("_Top");
    ledger->setDragRunner([&](QMimeData* data, Qt::DropActions allowed) {
        EXPECT_EQ(allowed, Qt::DropActions(Qt::CopyAction)) << "a master is only copied";
        const QPoint p = at(estimate, detail::kColName, 0);
        // The drop point is passed twice, in grid coordinates to find the line and in screen
        // coordinates for the popup menu.
        return host(estimate).DropLines(data, p, grid(estimate)->mapToGlobal(p), Qt::NoModifier);
    });
    selectLines(ledger, 0, 1);
    // The dialog's handler and the popup choice are both set up before the drag starts, since the
    // drop opens the menu and then the dialog within StartLineDrag.
    m_dialogs.then<tools::CLinePasteExDlg>([](tools::CLinePasteExDlg* dialog) {
        dialog->insertButton()->click();
        dialog->box(tools::kPasteExClearEstimatePrice)->click();
        dialog->findChild<QPushButton*>("ok")->click();
    });
    testsupport::ChooseInNextPopup(QStringLiteral("この行へ貼り付け (拡張)(&E)"));
    EXPECT_EQ(ledger->StartLineDrag(2), 1);
    settle();
    EXPECT_EQ(names("E"), (Texts{"a1", "a2", "e1"}));
    EXPECT_EQ(amount("E"), 1000) << "the estimate prices were cleared";
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_EQ(lineRows(m_masterPath), before);

    // One undo must take back the insertion and the cleared prices together, with no second step
    // left over.
    undoLast(estimate);
    EXPECT_EQ(names("E"), (Texts{"e1"}));
    EXPECT_EQ(amount("_Top"), top);
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

// Master lines dragged onto the first empty row of an estimate's list land there, on either half of the
// row, with no empty line before them; onto a later empty row they land on that row.
TEST_F(LedgerViewTest, MasterLinesDroppedOnAnEmptyRowGoWhereTheyAreDropped)
{
    // One drop of a1 and a2 onto E, with the names E must show afterwards. A name of one space is
    // a line added to fill the gap: dropping on row 3 fills rows 1 and 2, so a1 lands on row 3.
    struct Case
    {
        const char* name;
        long row;       // the row dropped on (the list E has one line)
        bool lowerHalf; // on the row's cost sub-row
        Texts names;
    };
    const Case cases[] = {
        {"the first empty row", 1, false, {"e1", "a1", "a2"}},
        {"the lower half of the first empty row", 1, true, {"e1", "a1", "a2"}},
        {"the third empty row", 3, true, {"e1", " ", " ", "a1", "a2"}},
        {"the lower half of the last line", 0, true, {"e1", "a1", "a2"}},
    };
    CEstView* ledger = openLedger("A");
    CEstView* estimate = open("E");
    ASSERT_TRUE(ledger && estimate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectLines(ledger, 0, 1);
        // Starts at a value no case expects, so a runner that is never called fails the marker
        // check.
        long marker = -2;
        ledger->setDragRunner([&](QMimeData* data, Qt::DropActions) {
            QPoint p = at(estimate, detail::kColName, c.row);
            // at() gives a point in the upper half of the line; one row height further down is the
            // lower half of the same line.
            if (c.lowerHalf)
                p.ry() += estimate->geometry().rowHeight();
            // The marker is set while dragging over the list, so it is read before the drop.
            host(estimate).OnDragOver(p, data);
            marker = estimate->dropMarkerLine();
            return host(estimate).DropLines(data, p, grid(estimate)->mapToGlobal(p), Qt::NoModifier);
        });
        EXPECT_EQ(ledger->StartLineDrag(1), 1);
        settle();
        EXPECT_EQ(names("E"), c.names);
        // The two dropped lines come last in every case, so the first of them is at size - 2: with
        // three names that is 1, with five it is 3.
        EXPECT_EQ(marker, static_cast<long>(c.names.size()) - 2) << "the marker shows where the lines go";
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        undoLast(estimate);
        // The next case counts its rows from a list of one line, so the undo must have removed the
        // filler lines too; if not, the test stops here.
        ASSERT_EQ(names("E"), (Texts{"e1"}));
    }
}

} // namespace
