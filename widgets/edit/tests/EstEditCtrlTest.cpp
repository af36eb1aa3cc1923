// The field widgets follow their model: keys, focus, clipboard, undo, menus, drops, IME and status bar.
#include "widgets/edit/EstEditCtrl.h"

#include "widgets/edit/EditCtrl.h"
#include "widgets/edit/EditModeIndicator.h"
#include "widgets/edit/IMECont.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        int key = 0;
        if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        else if (c.isLetter() && c.unicode() < 128)
            key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        sendKey(w, key, Qt::NoModifier, QString(c));
    }
}

std::string shown(const QLineEdit& e)
{
    return e.text().toStdString();
}

void focus(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

class Window
{
public:
    Window()
    {
        m_window.resize(300, 200);
        new QVBoxLayout(&m_window);
    }
    template <class Field> Field* add()
    {
        auto* f = new Field(&m_window);
        m_window.layout()->addWidget(f);
        if (m_window.isVisible())
            f->show();
        return f;
    }
    void show()
    {
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        QCoreApplication::processEvents();
    }

private:
    QWidget m_window;
};

struct RecordingIndicator : EditModeIndicator
{
    std::vector<int> modes;
    void SetEditModeIndicator(int mode) override { modes.push_back(mode); }
};

// A field whose hooks are visible to the test.
class HookedField : public CEstEditCtrl
{
public:
    using CEstEditCtrl::CEstEditCtrl;
    std::vector<std::string> changes;
    int dropAnswer = kDropOfferMenu;

protected:
    void OnEditTextChanged(const std::string& text) override { changes.push_back(text); }
    int OnEditDrop(QWidget*, const QMimeData*, int, int, const QPoint&) override { return dropAnswer; }
};

TEST(EstEditCtrl, TypingFocusAndFormattingFollowTheModel)
{
    Window w;
    auto* number = w.add<CEstEditCtrl>();
    auto* other = w.add<CEstEditCtrl>();
    number->SetNumericInput(10, 0, 0, true, true);
    number->SetText("1234567");
    EXPECT_EQ(shown(*number), "1,234,567");
    EXPECT_TRUE(number->alignment() & Qt::AlignRight);
    w.show();

    focus(number);
    EXPECT_EQ(shown(*number), "1234567");
    EXPECT_EQ(number->selectedText().toStdString(), "1234567");
    typeText(number, "12a3"); // replaces the selection; the letter beeps
    EXPECT_EQ(shown(*number), "123");
    EXPECT_EQ(number->Model().BeepCount(), 1);
    sendKey(number, Qt::Key_Left);
    sendKey(number, Qt::Key_Backspace);
    EXPECT_EQ(shown(*number), "13");
    EXPECT_EQ(number->cursorPosition(), 1);

    sendKey(number, Qt::Key_Insert);
    EXPECT_EQ(number->GetEditMode(), 0);
    focus(other);
    EXPECT_EQ(shown(*number), "13");
    EXPECT_EQ(other->GetEditMode(), 0); // the mode followed the user
    EstEditModel::SetSharedInsertMode(1);
}

TEST(EstEditCtrl, PasteTypesThroughTheRulesAndUndoSwapsTwice)
{
    Window w;
    auto* field = w.add<HookedField>();
    w.show();
    focus(field);

    QGuiApplication::clipboard()->setText("abc");
    sendKey(field, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(shown(*field), "abc");
    EXPECT_EQ(field->changes.back(), "abc");
    typeText(field, "d");
    EXPECT_EQ(shown(*field), "abcd");
    sendKey(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(*field), "");
    sendKey(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(*field), "abcd");

    // A text with a Tab is not offered for pasting, but Shift+Insert still types it.
    QGuiApplication::clipboard()->setText("x\ty");
    EXPECT_FALSE(field->CanPaste());
    field->Model().SelectAll();
    sendKey(field, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(shown(*field), "xy");
    QGuiApplication::clipboard()->setText("one line");
    EXPECT_TRUE(field->CanPaste());

    auto* number = w.add<CEstEditCtrl>();
    number->SetNumericInput(10, 0, 0, false, true);
    focus(number);
    QGuiApplication::clipboard()->setText("12a3");
    sendKey(number, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(shown(*number), "123");
    EXPECT_EQ(number->Model().BeepCount(), 1);
}

// Another window's text replaces the selection the field had when it lost the focus to a widget of
// the same window (the line edit alone would have dropped it), as one edit its undo takes back.
TEST(EstEditCtrl, AReplacedSelectionOutlivesTheFocusAndIsOneUndoStep)
{
    Window w;
    auto* field = w.add<HookedField>();
    auto* other = w.add<CEstEditCtrl>();
    field->SetMaxLength(6);
    field->SetKeepSelection(true);
    field->SetText("ab");
    w.show();
    focus(field);
    field->Model().SelectAll();
    typeText(field, "cd");
    sendKey(field, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(field->Model().SelectedText(), "d");
    focus(other);
    EXPECT_EQ(field->Model().SelectedText(), "d");
    field->SetEditMode(0); // overwrite: the replacement still inserts, and the mode stays

    EXPECT_TRUE(field->ReplaceSelection("m2345678"));
    EXPECT_EQ(shown(*field), "cm2345"); // cut to the field's six bytes
    EXPECT_EQ(field->changes.back(), "cm2345");
    EXPECT_EQ(field->GetEditMode(), 0);
    EXPECT_TRUE(field->Undo());
    EXPECT_EQ(shown(*field), "cd");

    // Without keeping, the line edit's focus loss drops the selection: the text goes in at the caret.
    auto* plain = w.add<CEstEditCtrl>();
    plain->SetText("xy");
    focus(plain);
    plain->Model().SelectAll();
    focus(other);
    EXPECT_FALSE(plain->Model().HasSelection());

    field->SetReadOnly(true);
    EXPECT_FALSE(field->ReplaceSelection("z"));
    EXPECT_EQ(shown(*field), "cd");
}

TEST(EstEditCtrl, CopyByInputType)
{
    Window w;
    auto* mask = w.add<CEstEditCtrl>();
    auto* formula = w.add<CEstEditCtrl>();
    mask->SetMaskInput(-1, "9999年99月99日");
    formula->SetFormulaInput(true);
    w.show();

    focus(mask);
    mask->SetText("20241213");
    EXPECT_EQ(shown(*mask), "2024年12月13日");
    sendKey(mask, Qt::Key_A, Qt::ControlModifier);
    sendKey(mask, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "20241213");
    sendKey(mask, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(shown(*mask), "    年  月  日");

    focus(formula);
    typeText(formula, "1");
    formula->TypeText("+2", 1);
    formula->selectAll();
    sendKey(formula, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1+2");
    sendKey(formula, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1+2");
    sendKey(formula, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1+2");
    EXPECT_EQ(shown(*formula), "");
}

TEST(EstEditCtrl, ContextMenuOfAReadOnlyField)
{
    Window w;
    auto* field = w.add<CEstEditCtrl>();
    field->SetText("abc");
    field->SetReadOnly(true);
    w.show();
    field->selectAll();
    QGuiApplication::clipboard()->setText("paste me");

    std::vector<std::pair<int, bool>> items;
    field->SetMenuChooser([&](QMenu& menu, const QPoint&) {
        for (QAction* a : menu.actions())
            if (!a->isSeparator())
                items.emplace_back(a->data().toInt(), a->isEnabled());
        return CEstEditCtrl::kIdEditClear; // greyed: nothing happens
    });
    field->ShowContextMenuAt(field->mapToGlobal(QPoint(5, 5)));
    const std::vector<std::pair<int, bool>> expected = {
        {CEstEditCtrl::kIdEditUndo, false},  {CEstEditCtrl::kIdEditCut, false},
        {CEstEditCtrl::kIdEditCopy, true},   {CEstEditCtrl::kIdEditPaste, false},
        {CEstEditCtrl::kIdEditClear, false}, {CEstEditCtrl::kIdEditSelectAll, true},
    };
    EXPECT_EQ(items, expected);
    EXPECT_EQ(shown(*field), "abc");
}

TEST(EstEditCtrl, RightButtonDropMenuAnsweredByScript)
{
    Window w;
    auto* field = w.add<HookedField>();
    field->SetAcceptDrop(true);
    field->SetText("abc");
    w.show();

    QMimeData mime;
    mime.setText("XY");
    int answer = CEstEditCtrl::kIdDropOverwrite;
    field->SetMenuChooser([&](QMenu&, const QPoint&) { return answer; });
    const QPoint atStart(1, field->height() / 2);
    auto drop = [&](Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
        QDragEnterEvent enter(atStart, Qt::CopyAction | Qt::MoveAction, &mime, buttons, mods);
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(atStart, Qt::CopyAction | Qt::MoveAction, &mime, buttons, mods);
        QApplication::sendEvent(field, &move);
        QDropEvent dropped(QPointF(atStart), Qt::CopyAction | Qt::MoveAction, &mime, buttons, mods);
        QApplication::sendEvent(field, &dropped);
        return dropped.dropAction();
    };

    drop(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(shown(*field), "XYc"); // typed over the start
    EXPECT_EQ(field->GetEditMode(), 1);

    answer = CEstEditCtrl::kIdDropCancel;
    drop(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(shown(*field), "XYc");
    answer = 0; // dismissed
    drop(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(shown(*field), "XYc");
    EXPECT_EQ(field->GetEditMode(), 1);

    answer = CEstEditCtrl::kIdDropInsert;
    drop(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(shown(*field), "XYXYc");

    EXPECT_EQ(drop(Qt::LeftButton, Qt::ControlModifier), Qt::MoveAction); // a plain drop with Ctrl moves
    EXPECT_EQ(shown(*field), "XYXYXYc");
    EXPECT_EQ(field->changes.back(), "XYXYXYc");

    field->dropAnswer = CEstEditCtrl::kDropEffectNone; // the host asks for the plain drop
    EXPECT_EQ(drop(Qt::RightButton, Qt::NoModifier), Qt::CopyAction);
    EXPECT_EQ(shown(*field), "XYXYXYXYc");
}

TEST(EstEditCtrl, DialogFieldReportsItsModeToTheStatusBar)
{
    RecordingIndicator indicator;
    Window w;
    auto* first = w.add<CEditCtrl>();
    auto* second = w.add<CEditCtrl>();
    second->SetReadOnly(true);
    w.show();

    focus(first); // before the main window exists nothing is reported
    EditModeIndicator::SetMainFrame(&indicator);
    focus(second);
    focus(first);
    sendKey(first, Qt::Key_Insert);
    EditModeIndicator::SetMainFrame(nullptr);
    EXPECT_EQ(indicator.modes, (std::vector<int>{-1, 3, -1, 1, 0}));
    EXPECT_EQ(second->GetEditMode(), 1); // a read-only field keeps its mode
    EstEditModel::SetSharedInsertMode(1);
}

TEST(EstEditCtrl, ImeFollowsTheFieldKindWhenAutomatic)
{
    Window w;
    auto* name = w.add<CEstEditCtrl>();
    auto* quantity = w.add<CEstEditCtrl>();
    name->SetIMEControl(true, 1);
    quantity->SetIMEControl(true, 3);
    w.show();

    CIMECont::SetSettings(false, true);
    focus(quantity);
    EXPECT_TRUE(quantity->testAttribute(Qt::WA_InputMethodEnabled)); // left as the user set it

    CIMECont::SetSettings(true, true);
    focus(name);
    focus(quantity);
    EXPECT_FALSE(quantity->testAttribute(Qt::WA_InputMethodEnabled));
    focus(name);
    EXPECT_TRUE(name->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(CIMECont::RequestedConversionMode(name), CIMECont::kModeHiraganaRoman);
    CIMECont::SetSettings(true, false);
    focus(quantity);
    focus(name);
    EXPECT_EQ(CIMECont::RequestedConversionMode(name), CIMECont::kModeHiraganaKana);
    CIMECont::SetSettings(false, false);
}

// A click into the blank padding of a mask field puts the caret where typing is taken: the typed code
// is what the field holds. (The caret used to stay after the placeholders, where every character was
// refused with nothing but a beep.)
TEST(EstEditCtrl, AClickIntoAMasksPaddingTakesWhatIsTyped)
{
    Window w;
    auto* other = w.add<CEstEditCtrl>();
    auto* code = w.add<CEstEditCtrl>();
    code->SetMaskInput(4, "&&&&", ' ');
    w.show();
    focus(other);
    for (const QPoint& at : {QPoint(code->width() - 4, code->height() / 2), QPoint(code->width() / 2, 4)}) {
        SCOPED_TRACE(at.x());
        code->SetText("");
        focus(other);
        QTest::mouseClick(code, Qt::LeftButton, {}, at);
        ASSERT_TRUE(code->hasFocus());
        EXPECT_EQ(code->Model().Caret(), 0);
        const int beeps = code->Model().BeepCount();
        QTest::keyClicks(code, "x01");
        EXPECT_EQ(shown(*code), "X01 ");
        EXPECT_EQ(code->GetText(), "X01 ");
        EXPECT_EQ(code->Model().BeepCount(), beeps);
        // The next click after the typed part: typing goes on there.
        QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(code->width() - 4, code->height() / 2));
        EXPECT_EQ(code->Model().Caret(), 3);
    }
}

// Home, End and the arrow keys put a mask field's caret where typing is taken, as a click does: End
// after what was typed (not after the blank padding, where the mask refuses every character), Right
// from the end of a group's typing on to the next group, Left from a group's start back to the end of
// the typing before it; Shift keeps its selection.
TEST(EstEditCtrl, TheCaretKeysPutAMasksCaretWhereTypingIsTaken)
{
    Window w;
    auto* date = w.add<CEstEditCtrl>();
    date->SetMaskInput(-1, "9999年99月99日", ' ');
    w.show();
    focus(date);
    date->SetText("20\r12\r1");
    ASSERT_EQ(shown(*date), "20  年12月1 日");
    const struct
    {
        Qt::Key key;
        int caret; // byte position: 年 and 月 take two
    } keys[] = {
        {Qt::Key_End, 11},   // after the last group's "1"
        {Qt::Key_Left, 10},  // before it
        {Qt::Key_Left, 8},   // back over 月: after the full group "12"
        {Qt::Key_Left, 7},   // into that group
        {Qt::Key_Home, 0},   // the first position
        {Qt::Key_Right, 1},  // along "20"
        {Qt::Key_Right, 2},  // after "20"
        {Qt::Key_Right, 6},  // on to the next group, not into the padding
        {Qt::Key_Right, 7},  // along "12"
        {Qt::Key_Right, 10}, // over 月 after the full group
        {Qt::Key_Right, 11}, // after "1"
        {Qt::Key_Right, 11}, // nothing typed beyond: it stays
        {Qt::Key_Left, 10},  // back along the last group
        {Qt::Key_Left, 8},   // over 月
        {Qt::Key_Left, 7},   // along "12"
        {Qt::Key_Left, 6},   // its start
        {Qt::Key_Left, 2},   // back over 年: after "20", not in the padding
    };
    for (const auto& k : keys) {
        QTest::keyClick(date, k.key);
        ASSERT_EQ(date->Model().Caret(), k.caret) << QKeySequence(k.key).toString().toStdString();
    }
    QTest::keyClicks(date, "24");
    EXPECT_EQ(shown(*date), "2024年12月1 日");
    QTest::keyClick(date, Qt::Key_End);
    QTest::keyClicks(date, "3");
    EXPECT_EQ(shown(*date), "2024年12月13日");
    EXPECT_FALSE(date->IsShowingRefusal());
    // Shift+End selects to the end, whatever stands there.
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClick(date, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(date->Model().SelectionStart(), 0);
    EXPECT_EQ(date->Model().SelectionEnd(), 14);
}

// A refused key shows on the field (its frame in red for a moment), not only as a beep a user may never
// hear.
TEST(EstEditCtrl, ARefusedKeyShowsOnTheField)
{
    Window w;
    auto* date = w.add<CEstEditCtrl>();
    date->SetMaskInput(-1, "9999", ' ');
    w.show();
    focus(date);
    date->Model().SetCaret(0);
    EXPECT_FALSE(date->IsShowingRefusal());
    const QColor before = date->grab().toImage().pixelColor(1, date->height() / 2);
    QTest::keyClicks(date, "a");
    EXPECT_EQ(date->Model().BeepCount(), 1);
    EXPECT_TRUE(date->IsShowingRefusal());
    const QColor shownColor = date->grab().toImage().pixelColor(1, date->height() / 2);
    EXPECT_NE(shownColor, before);
    EXPECT_GT(shownColor.red(), 150);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !date->IsShowingRefusal(); }, 5000));
    EXPECT_EQ(date->grab().toImage().pixelColor(1, date->height() / 2), before);
    QTest::keyClicks(date, "1"); // a key taken shows nothing
    EXPECT_EQ(shown(*date), "1   ");
    EXPECT_FALSE(date->IsShowingRefusal());
}

// Ctrl+Z takes back the field's own typing when it holds some; otherwise it is the window's shortcut,
// as the menu shows it: after the typing is taken back, the next Ctrl+Z is the window's too.
TEST(EstEditCtrl, CtrlZIsTheWindowsShortcutWhenTheFieldHasNoTypingToTakeBack)
{
    QMainWindow window;
    auto* field = new CEstEditCtrl(&window);
    window.setCentralWidget(field);
    int windowUndos = 0;
    QAction* undo = window.addAction(QStringLiteral("[行]元に戻す"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(undo, &QAction::triggered, [&] { ++windowUndos; });
    window.show();
    QApplication::setActiveWindow(&window);
    focus(field);
    field->SetText("abc");
    field->ClearUndo();

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(windowUndos, 1);
    EXPECT_EQ(shown(*field), "abc");

    field->Model().SetCaret(3);
    QTest::keyClicks(field, "d");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(*field), "abc"); // the typing first
    EXPECT_EQ(windowUndos, 1);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(windowUndos, 2); // then the window's step
    EXPECT_EQ(shown(*field), "abc");

    // With the window's command off, the key stays the field's own (its second undo types again).
    undo->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(windowUndos, 2);
    EXPECT_EQ(shown(*field), "abcd");
}

TEST(EstEditCtrl, KeepEnterHoldsTheDefaultButton)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* field = new CEstEditCtrl(&dialog);
        auto* ok = new QPushButton("OK", &dialog);
        layout->addWidget(field);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        field->SetWantEnter(keep);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        focus(field);
        sendKey(field, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(dialog.result(), keep ? QDialog::Rejected : QDialog::Accepted);
    }
}

} // namespace
