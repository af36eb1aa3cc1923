// The list-form input of an estimate's cover, driven with keys: a typed value reaches its HyosiData
// row when the editor leaves the row and when the window closes; the keys that move the editor; a
// read-only file or item; a cover without input items; Tab through the band; the item settings.
#include "cover/HyosiItemSetDlg.h"
#include "cover/tests/CoverWindowFixture.h"
#include "framework/CommandRouter.h"
#include "framework/MessageEvent.h"
#include "print/model/CoverJob.h"
#include "print/model/PageComposer.h"
#include "testsupport/ModalDialogs.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EditModeIndicator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>

namespace {

using covertest::CoverWindowFixture;

// The main window's status-bar indicator as the editors report to it.
struct RecordingIndicator : EditModeIndicator
{
    // Registers itself for its own lifetime only. The destructor passes null again, so editors
    // that report later do not reach a destroyed object.
    RecordingIndicator() { EditModeIndicator::SetMainFrame(this); }
    ~RecordingIndicator() override { EditModeIndicator::SetMainFrame(nullptr); }
    // Modes are kept in the order they arrive, so modes.back() is the one reported last.
    void SetEditModeIndicator(int mode) override { modes.push_back(mode); }
    std::vector<int> modes;
};

// Adds the scroll position to the shared cover fixture. The tests below share one pattern: set up
// the databases, make a cover, open its window, drive the view, then compare the stored rows, the
// grid and the editor.
class CoverInputViewTest : public CoverWindowFixture
{
protected:
    // The scroll bar counts from 0 while the view counts its rows from 1, so a scroll value of 0
    // is given as row 1 and can be compared with currentRow().
    int topRow(cover::CHyosiInpView* view) const { return view->grid()->verticalScrollBar()->value() + 1; }
};

TEST_F(CoverInputViewTest, ATypedValueReachesItsRowWhenTheEditorLeavesTheRow)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    // Qt gives keyboard focus only within the active window, so the main window is activated
    // before the editor is driven.
    activateMain();
    ASSERT_EQ(view->inputRows(), 2);
    // Grid cells count from 0 and the view's rows from 1: item(0, ...) belongs to row 1. Column 0
    // holds the item's name and column 1 its value.
    EXPECT_EQ(view->grid()->item(0, 0)->text(), QStringLiteral("宛先"));
    EXPECT_EQ(view->grid()->item(1, 0)->text(), QStringLiteral("期限"));
    ASSERT_EQ(view->currentRow(), 1);
    EXPECT_TRUE(view->editor()->isVisible());

    testsupport::CommitInto(view->editor(), QStringLiteral("山田建設"));
    EXPECT_EQ(stored("表紙A", "宛先"), "") << "nothing is written while the row is edited";
    // Leaving row 1 is what triggers the write. From here the value must be in the HyosiData row
    // and in the grid cell, the file must be marked as modified, and no prompt may have appeared.
    key(view, Qt::Key_Down);
    EXPECT_EQ(view->currentRow(), 2);
    EXPECT_EQ(stored("表紙A", "宛先"), "山田建設");
    EXPECT_EQ(view->grid()->item(0, 1)->text(), QStringLiteral("山田建設"));
    EXPECT_TRUE(m_ts.modifiedFlags.isModified(m_path));
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(CoverInputViewTest, ClosingTheWindowWhileTypingWritesTheValue)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    // Row 2 is the last row and is still being edited when the window closes, so no row change can
    // write this value. Only the close can.
    key(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    testsupport::CommitInto(view->editor(), QStringLiteral("30日"));
    // The pointer turns null when the frame is destroyed, which may happen some time after close()
    // returns. The test waits for that before it reads the database, and must not use view
    // afterwards.
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    ASSERT_TRUE(frame);
    frame->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    EXPECT_EQ(stored("表紙A", "期限"), "30日");
    EXPECT_EQ(m_ts.windowMap.FindWindowEntry(m_path, services::WindowKey::Cover("表紙A")), nullptr);
}

// Input items the designer left without a name each keep their own value: typed, stored (each in its
// own row, found by its number), and shown again when the cover opens anew.
TEST_F(CoverInputViewTest, UnnamedInputItemsKeepTheirOwnValues)
{
    // The names are blanked in the master before makeCover, so the new cover gets its input items
    // without names. Type 1 picks the input items, and the subquery keeps the change to the one
    // master the cover is made from.
    platform::db::Database::open(m_formDb)->execute(
        "UPDATE HyosiData SET Name = '' WHERE Type = 1 AND TableID = "
        "(SELECT TableID FROM HyosiTable WHERE HyosiName = ?1)",
        {std::string(covertest::kMasterRow)});
    // The table number is kept because the items have no name to find them by later.
    const long table = makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    ASSERT_EQ(view->inputRows(), 2);
    testsupport::CommitInto(view->editor(), QStringLiteral("山田建設"));
    key(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    testsupport::CommitInto(view->editor(), QStringLiteral("30日"));
    // Moving up leaves row 2 and so stores its value as well. Both values are written by a row
    // change before the window closes.
    key(view, Qt::Key_Up);
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    ASSERT_TRUE(frame);
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));

    // stored() finds a row by the item's name, which is blank here for both. The rows are read by
    // table number instead and sorted, so a value written to the wrong row, or to both rows, shows
    // up as a different list.
    std::vector<std::string> rows;
    auto st = platform::db::Database::open(m_path)->prepare(
        "SELECT Str FROM HyosiData WHERE TableID = ?1 AND Type = 1 ORDER BY \"Order\", ItemNo");
    st.bindAll({static_cast<std::int64_t>(table)});
    while (st.step())
        rows.push_back(st.columnText(0));
    st.reset();
    EXPECT_EQ(rows, (std::vector<std::string>{"山田建設", "30日"}));

    // The first view went with its frame, so the pointer is set anew. The texts now shown can only
    // have come from the file.
    view = open("表紙A");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->grid()->item(0, 1)->text(), QStringLiteral("山田建設"));
    EXPECT_EQ(view->grid()->item(1, 1)->text(), QStringLiteral("30日"));
}

TEST_F(CoverInputViewTest, KeysMoveTheEditorAsTheTableSays)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    struct Case
    {
        // Rows count from 1. The fields are the starting row, the key, the row expected afterwards
        // and the first visible row expected afterwards.
        int from;
        Qt::Key key;
        int to;
        int top;
    };
    // Two input rows: the last row keeps Enter and Down, the first keeps Up, Page Down goes to the last
    // row with the list shown from row 1, Page Up to the first.
    const Case cases[] = {
        {1, Qt::Key_Return, 2, 1}, {2, Qt::Key_Return, 2, 1}, {2, Qt::Key_Down, 2, 1},
        {2, Qt::Key_Up, 1, 1},     {1, Qt::Key_Up, 1, 1},     {1, Qt::Key_PageDown, 2, 1},
        {2, Qt::Key_PageUp, 1, 1},
    };
    for (const Case& c : cases) {
        // Each case puts the editor on its own starting row, so no case depends on where the one
        // before it ended. For example, {2, Key_PageUp, 1, 1} starts on row 2 and must end on row
        // 1 with the list scrolled to the top.
        view->ShowCellEditor(c.from);
        settle();
        ASSERT_EQ(view->currentRow(), c.from);
        key(view, c.key);
        EXPECT_EQ(view->currentRow(), c.to) << "from " << c.from << " key " << c.key;
        EXPECT_EQ(topRow(view), c.top) << "from " << c.from << " key " << c.key;
        EXPECT_TRUE(view->editor()->hasFocus());
    }
}

TEST_F(CoverInputViewTest, ATextDraggedOverTheGridTakesTheEditorToTheRowUnderIt)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    ASSERT_EQ(view->currentRow(), 1);
    QWidget* viewport = view->grid()->viewport();
    // Index 1 is the second grid row, which is row 2 for the view. visualRect gives viewport
    // coordinates, so the drag events below are sent to the viewport and not to the grid.
    const QPoint row2 = view->grid()->visualRect(view->grid()->model()->index(1, 0)).center();
    QMimeData data;
    data.setText(QStringLiteral("株式会社"));
    // Drag events keep only a pointer to the mime data, so data has to outlive all three events.
    QDragEnterEvent enter(row2, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(row2, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(view->currentRow(), 2);
    EXPECT_TRUE(view->editor()->isVisible());
    QDropEvent drop(QPointF(row2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_FALSE(drop.isAccepted()) << "the grid takes no drop; the editor over the cell does";
}

TEST_F(CoverInputViewTest, TabWalksTheBandAndTheEditor)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    // All four are held as QWidget pointers so that they compare directly with what
    // QApplication::focusWidget() returns.
    QWidget* discountCheck = view->discountCheck();
    QWidget* discount = static_cast<QWidget*>(view->discountEdit());
    QWidget* taxCheck = view->taxCheck();
    QWidget* editor = view->editor();
    // Sets the focus itself before it sends the key, so each check is one step on its own.
    // Shift+Tab is sent as Key_Tab with the Shift modifier. The result is the widget that holds
    // the focus once events have settled.
    const auto focusAfter = [&](QWidget* from, Qt::KeyboardModifiers modifiers) {
        from->setFocus();
        settle();
        QTest::keyClick(from, Qt::Key_Tab, modifiers);
        settle();
        return QApplication::focusWidget();
    };
    // Without the discount the field is passed over.
    EXPECT_EQ(focusAfter(editor, Qt::NoModifier), discountCheck);
    EXPECT_EQ(focusAfter(discountCheck, Qt::NoModifier), taxCheck);
    EXPECT_EQ(focusAfter(taxCheck, Qt::NoModifier), editor);
    // Backwards, the same ring is walked in reverse: editor, tax box, discount box, editor.
    EXPECT_EQ(focusAfter(editor, Qt::ShiftModifier), taxCheck);
    EXPECT_EQ(focusAfter(taxCheck, Qt::ShiftModifier), discountCheck);
    EXPECT_EQ(focusAfter(discountCheck, Qt::ShiftModifier), editor);
    // With it, the field comes between the boxes.
    QTest::mouseClick(view->discountCheck(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(view->discountCheck()->isChecked());
    EXPECT_EQ(focusAfter(discountCheck, Qt::NoModifier), discount);
    EXPECT_EQ(focusAfter(discount, Qt::NoModifier), taxCheck);
    EXPECT_EQ(focusAfter(taxCheck, Qt::ShiftModifier), discount);
    EXPECT_EQ(focusAfter(discount, Qt::ShiftModifier), discountCheck);
}

TEST_F(CoverInputViewTest, AReadOnlyFileOrItemGetsAReadOnlyEditorAndAReadOnlyFileADisabledBand)
{
    makeCover("表紙A");
    // The second item is read-only in the cover itself.
    {
        auto db = platform::db::Database::open(m_path);
        // 256 is 0x100, the read-only bit of InputType. The lower bits hold the input kind, so a
        // read-only number is 1 + 256 = 257. The change is made before the window opens, which
        // reads the items then.
        db->execute("UPDATE HyosiData SET InputType = 256 WHERE Name = '期限'");
    }
    // It has to exist before the window opens so that the editor's reports are recorded from the
    // start.
    RecordingIndicator indicator;
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    // The first item shows that the mark belongs to a single item: its editor takes input and the
    // band stays enabled, although the next item is read-only.
    EXPECT_FALSE(view->editor()->IsReadOnly());
    EXPECT_TRUE(view->discountCheck()->isEnabled());
    key(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    EXPECT_TRUE(view->editor()->IsReadOnly());
    // back() on an empty vector is undefined, so the test stops here if no mode was reported.
    ASSERT_FALSE(indicator.modes.empty());
    EXPECT_EQ(indicator.modes.back(), 3); // 書禁
    // This destroys the first window and its view. The pointer is not used again until open()
    // returns a new view below.
    m_ts.templates.CloseAllDocuments();
    settle();

    // A read-only file: every item read-only, the band disabled, nothing written.
    m_tree->settings.ReadOnly = 1;
    view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    EXPECT_TRUE(view->editor()->IsReadOnly());
    EXPECT_EQ(indicator.modes.back(), 3);
    // The casts give the list one element type, which a braced list in a range-based for needs.
    for (QWidget* w : {static_cast<QWidget*>(view->discountCheck()), static_cast<QWidget*>(view->taxCheck()),
                       static_cast<QWidget*>(view->discountEdit())})
        EXPECT_FALSE(w->isEnabled());
    // Typing alone would prove little, because values are written only when the row is left. The
    // Down key after it forces that moment, and the row must still be empty and the file
    // unmodified.
    QTest::keyClicks(view->editor(), QStringLiteral("x"));
    key(view, Qt::Key_Down);
    EXPECT_EQ(stored("表紙A", "宛先"), "");
    EXPECT_FALSE(m_ts.modifiedFlags.isModified(m_path));
}

TEST_F(CoverInputViewTest, ACoverWithoutInputItemsShowsNoEditor)
{
    // A print form made into a cover (the developer's list offers every form): lines and texts only.
    makeCover("帳票", "見積内訳書_B5_横");
    cover::CHyosiInpView* view = open("帳票");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->inputRows(), 0);
    EXPECT_EQ(view->currentRow(), -1);
    EXPECT_FALSE(view->editor()->isVisible());
    // The grid still has one row for each layout item, although none of them is an input item. A
    // row count above 0 therefore does not mean there is something to edit.
    EXPECT_EQ(view->grid()->rowCount(), static_cast<int>(view->document().layout().items.size()));
    EXPECT_EQ(view->grid()->item(0, 0), nullptr); // the rows are empty
    // With no input row to stand on, the call reports failure and row 1 gets no editor.
    EXPECT_FALSE(view->ShowCellEditor(1));
}

TEST_F(CoverInputViewTest, RowsExplainTheirItemsAndNumbersAndMasksFollowTheirRules)
{
    // Help texts and widths are the master's; the input kind is the cover's own.
    {
        auto db = platform::db::Database::open(m_formDb);
        // Both changes are made before makeCover and go by item name alone, so they reach each
        // master that has an item of that name.
        db->execute("UPDATE HyosiData SET ToolTipText = '宛先の説明' WHERE Name = '宛先'");
        db->execute("UPDATE HyosiData SET StrLength = 5 WHERE Name = '期限'");
    }
    makeCover("表紙A");
    {
        auto db = platform::db::Database::open(m_path);
        // The kind is set in the cover's own file after makeCover, since it is read from there and
        // not from the master.
        db->execute("UPDATE HyosiData SET InputType = 1 WHERE Name = '期限'");
    }
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    // Tips are indexed from 0. An item without a help text still has an entry, an empty one, so
    // the indexes stay in step with the rows.
    ASSERT_GE(view->rowTips().size(), 2u);
    EXPECT_EQ(view->rowTips()[0], "宛先の説明");
    EXPECT_EQ(view->rowTips()[1], "");
    key(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    // A number: no more than StrLength characters, no decimals.
    testsupport::TypeInto(view->editor(), QStringLiteral("1234567.8"));
    // The limit is 5 characters: 1 to 5 fill the field, and the rest of "1234567.8" is not taken.
    EXPECT_EQ(view->editor()->GetText(), "12345");
    key(view, Qt::Key_Up);
    EXPECT_EQ(stored("表紙A", "期限"), "12345");
}

// Items linked to the estimate and cost totals show them as the printed cover prints them: the
// estimate total in full width as "￥…-", the cost total plain.
TEST_F(CoverInputViewTest, LinkedTotalsShowAsThePaperPrintsThem)
{
    {
        auto db = platform::db::Database::open(m_formDb);
        // LinkItemNo 1 is the estimate total and 2 the cost total. LinkMode 3 keeps the link in
        // force at all times, and a StrLength of 40 leaves room for the full-width text.
        db->execute("UPDATE HyosiData SET LinkItemNo = 1, LinkMode = 3, StrLength = 40 WHERE Name = '宛先'");
        db->execute("UPDATE HyosiData SET LinkItemNo = 2, LinkMode = 3, StrLength = 40 WHERE Name = '期限'");
    }
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->grid()->item(0, 1)->text(), QStringLiteral("￥１００，０００-"));
    EXPECT_EQ(view->grid()->item(1, 1)->text(), QStringLiteral("50,000"));

    // The print job gets the same estimate, form database and settings as the window, so a
    // difference between screen and paper can only come from how each one formats the totals.
    print::JobInput input;
    input.estimatePath = m_path;
    input.formDatabasePath = m_formDb;
    input.settings.Est = m_settings;
    print::CoverJobRequest request;
    request.coverName = "表紙A";
    request.params = m_settings.PrintParam;
    print::PageComposer composer(
        m_ts.records,
        print::MakeCoverJob(input, print::CoverSelection(m_ts.records, m_path, "表紙A"), request));
    struct Pages : print::PageSink
    {
        // The page arrives by reference, so a copy is kept for the checks after the job has run.
        void outputPage(const print::ComposedPage& page) override { pages.push_back(page); }
        std::vector<print::ComposedPage> pages;
    } sink;
    print::RunJob(composer, sink);
    ASSERT_EQ(sink.pages.size(), 1u) << composer.Error().text;
    std::vector<std::string> paper;
    // Only input cells are compared. Fixed texts and lines on the page are skipped, and the
    // remaining cells are expected in the same order as the list's rows.
    for (const CtrlData& cell : sink.pages[0].form.m_cells)
        if (cell.m_Type == kCtrlInput)
            paper.push_back(cell.m_Str);
    EXPECT_EQ(paper, (std::vector<std::string>{"￥１００，０００-", "50,000"}));
}

TEST_F(CoverInputViewTest, ANewEraSettingRenamesTheDateRowsAndRefillsTheLinkedTexts)
{
    makeCover("表紙A");
    {
        auto db = platform::db::Database::open(m_path);
        // Link item 5 is a date, whose row heading carries the era name after the item's own. Link
        // item 3 is the estimate's Code, which fills the text of the other row.
        db->execute("UPDATE HyosiData SET LinkItemNo = 5, LinkMode = 3 WHERE Name = '期限'");
        db->execute("UPDATE HyosiData SET LinkItemNo = 3, LinkMode = 3 WHERE Name = '宛先'");
        db->execute("UPDATE EstData SET Code = 'K-1'");
    }
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->grid()->item(1, 0)->text(), QStringLiteral("期限 令和"));
    EXPECT_EQ(view->grid()->item(0, 1)->text(), QStringLiteral("K-1"));
    // The estimate's settings sheet switched to Western years and the header was edited: 0x40C.
    m_tree->settings.Nengo.EraType = 1;
    {
        auto db = platform::db::Database::open(m_path);
        // The file is changed behind the open window, which still shows K-1 until the message
        // below arrives.
        db->execute("UPDATE EstData SET Code = 'K-2'");
    }
    // The checks follow without waiting for events, so headings and linked texts must be refreshed
    // before this call returns.
    framework::sendMessage(frameOf(view), cover::CHyosiFrame::kSettingsChangedMessage, 0, 0);
    EXPECT_EQ(view->grid()->item(1, 0)->text(), QStringLiteral("期限 西暦"));
    EXPECT_EQ(view->grid()->item(0, 1)->text(), QStringLiteral("K-2"));
    // The editor stands over row 1 with its own copy of the text, so it has to be refilled along
    // with the grid cell.
    EXPECT_EQ(view->editor()->GetText(), "K-2");
}

TEST_F(CoverInputViewTest, TheViewsCommandsGoWhereTheirTableSays)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    // The router finds the handler of a command through the active frame, so it is given the
    // workspace as its source before the first command is asked for.
    m_ts.router.setActiveFrameSource([this] { return m_workspace.activeFrame(); });
    using V = cover::CHyosiInpView;
    // Sent to the tree window: the estimate's print and preview, its settings, its CSV output.
    for (const int id :
         {V::ID_EST_FILE_PRINT, V::ID_EST_FILE_PRINT_PREVIEW, V::IDM_ESTTREESYSTEMSET, V::ID_FILE_CSV}) {
        // The record is emptied for each command, so the comparison also shows that the tree
        // window got this one command, once, and nothing else.
        m_tree->commands.clear();
        EXPECT_TRUE(m_ts.router.isEnabled(id)) << id;
        EXPECT_TRUE(m_ts.router.execute(id)) << id;
        EXPECT_EQ(m_tree->commands, std::vector<int>{id});
    }
    EXPECT_FALSE(m_ts.router.isEnabled(V::ID_SYSTEM_SETTINGS));
    // While the estimate prints, its print commands wait.
    m_tree->busy = true;
    for (const int id : {V::ID_EST_FILE_PRINT, V::ID_EST_FILE_PRINT_PREVIEW, V::ID_FILE_PRINT,
                         V::ID_FILE_PRINT_PREVIEW, V::ID_EST_FILE_PRINT_K, V::ID_EST_FILE_PRINT_PREVIEW_K})
        EXPECT_FALSE(m_ts.router.isEnabled(id)) << id;
    m_tree->busy = false;
    // The edit commands act on the editor.
    testsupport::TypeInto(view->editor(), QStringLiteral("abc"));
    // Cut takes the selection, so the whole text is selected first. That makes the expected
    // results simple: empty after the cut, "abc" again after the undo.
    view->editor()->selectAll();
    view->editor()->onCommand(CEstEditCtrl::kIdEditSelectAll);
    ASSERT_TRUE(m_ts.router.execute(V::ID_EDIT_CUT));
    EXPECT_EQ(view->editor()->GetText(), "");
    ASSERT_TRUE(m_ts.router.execute(V::ID_EDIT_UNDO));
    EXPECT_EQ(view->editor()->GetText(), "abc");
}

TEST_F(CoverInputViewTest, ItemSettingsMakeAnItemReadOnlyAndLinkedAndCancelChangesNothing)
{
    makeCover("表紙A");
    {
        auto db = platform::db::Database::open(m_path);
        db->execute("UPDATE EstData SET Name = '本社改修工事'");
        // The item is tied to the estimate's name (link item 4), but LinkMode stays 0, so the link
        // has no effect until the dialog turns it on.
        db->execute("UPDATE HyosiData SET LinkItemNo = 4 WHERE Name = '宛先'");
    }
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    ASSERT_EQ(view->currentRow(), 1);

    {
        // The command runs the dialog modally and returns only when it is closed. The answer
        // therefore has to be queued before onCommand is called.
        testsupport::ModalDialogs dialogs;
        dialogs.then<cover::CHyosiItemSetDlg>([](cover::CHyosiItemSetDlg* dlg) { dlg->reject(); });
        view->onCommand(cover::CHyosiInpView::ID_ITEM_SETTINGS);
    }
    EXPECT_EQ(stored("表紙A", "宛先", "LinkMode"), "0");
    EXPECT_FALSE(m_ts.modifiedFlags.isModified(m_path));

    // 常に fixes the read-only mark; the link string puts the estimate's name into the item.
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<cover::CHyosiItemSetDlg>([](cover::CHyosiItemSetDlg* dlg) {
            EXPECT_EQ(dlg->linkItemField()->text(), QStringLiteral("概要(見積書名)"));
            EXPECT_TRUE(dlg->linkTextField()->isEnabled());
            EXPECT_TRUE(dlg->readOnlyBox()->isEnabled());
            // The question mark stands for the linked text: "? 御中" with the name "本社改修工事" gives
            // "本社改修工事 御中".
            dlg->linkTextField()->setText(QStringLiteral("? 御中"));
            dlg->linkModeList()->setCurrentIndex(3);
            // Choosing the mode alone must tick the box and lock it, because an item that always
            // follows its link cannot take typed text.
            EXPECT_TRUE(dlg->readOnlyBox()->isChecked());
            EXPECT_FALSE(dlg->readOnlyBox()->isEnabled());
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        view->onCommand(cover::CHyosiInpView::ID_ITEM_SETTINGS);
    }
    // The list index is stored as LinkMode, the read-only bit alone makes InputType 256, and Mask
    // keeps the string with its question mark, not the finished text.
    EXPECT_EQ(stored("表紙A", "宛先", "LinkMode"), "3");
    EXPECT_EQ(stored("表紙A", "宛先", "InputType"), "256");
    EXPECT_EQ(stored("表紙A", "宛先", "Mask"), "? 御中");
    EXPECT_EQ(view->editor()->GetText(), "本社改修工事 御中");
    EXPECT_TRUE(view->editor()->IsReadOnly());
}

TEST_F(CoverInputViewTest, ItemSettingsOfANumberKeepItsLinkStringAndTheStandardReachesEveryPaper)
{
    makeCover("表紙A");
    {
        auto db = platform::db::Database::open(m_path);
        // In a number item Mask holds something other than a link string, so the settings dialog
        // must not overwrite it. '9999' makes any such write visible.
        db->execute("UPDATE HyosiData SET InputType = 1, Mask = '9999' WHERE Name = '期限'");
    }
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    key(view, Qt::Key_Down);
    ASSERT_EQ(view->currentRow(), 2);
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<cover::CHyosiItemSetDlg>([](cover::CHyosiItemSetDlg* dlg) {
            // The field shows a fixed notice here instead of a link string. Pressing OK must not
            // store that notice as the item's Mask, which is checked below.
            EXPECT_FALSE(dlg->linkTextField()->isEnabled());
            EXPECT_EQ(dlg->linkTextField()->text().toStdString(),
                      cover::CHyosiItemSetDlg::kNoLinkTextForInputType);
            dlg->readOnlyBox()->setChecked(true);
            // This box makes OK write the settings to the masters as well as to this cover.
            dlg->standardBox()->setChecked(true);
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        view->onCommand(cover::CHyosiInpView::ID_ITEM_SETTINGS);
    }
    // Mask is unchanged, and the read-only bit is added to the number kind: 1 + 256 = 257.
    EXPECT_EQ(stored("表紙A", "期限", "Mask"), "9999");
    EXPECT_EQ(stored("表紙A", "期限", "InputType"), "257");
    // Every paper and orientation of the master took the read-only mark, its own link string kept.
    auto db = platform::db::Database::open(m_formDb);
    // An underscore matches any single character in LIKE, so it is escaped with '!' to match only
    // names with a real underscore after 見積書表紙.
    auto st = db->prepare("SELECT t.HyosiName, d.InputType, d.Mask FROM HyosiData d JOIN HyosiTable t ON "
                          "d.TableID = t.TableID WHERE t.HyosiName LIKE '見積書表紙!_%' ESCAPE '!' AND "
                          "d.Name = '期限'");
    // Without the count, a query that finds no rows would pass, since the checks inside the loop
    // would never run.
    int masters = 0;
    while (st.step()) {
        ++masters;
        // Only the read-only bit is tested, so the input kind of each master does not matter. Mask
        // must still be empty there: the cover's '9999' is not carried over.
        EXPECT_EQ(st.columnInt64(1) & 0x100, 0x100) << st.columnText(0);
        EXPECT_EQ(st.columnText(2), "") << st.columnText(0);
    }
    EXPECT_EQ(masters, 4);
}

} // namespace
