// Characters typed into the detail view's editor while the grid moves under it: a scroll takes the
// editor down with the cursor cell it stood on, and it keeps the keyboard's focus; the next character,
// typed or committed by an input method, brings the cell back and goes into it, whether the grid's own
// check after the scroll came first or not.
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "testsupport/Waiting.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

// A work type with more lines than the window shows.
std::string LongList()
{
    std::string text = "W A\n";
    for (int i = 0; i < 60; ++i)
        text += "  L line" + std::to_string(i) + " q=1 p=10\n";
    return text;
}

class EditorTypingTest : public DetailEditFixture
{
protected:
    EditorTypingTest() : DetailEditFixture(LongList().c_str(), "typing.QV1") {}

    std::string storedName(long line)
    {
        CEstItemSet set(m_ts.records);
        set.SetDefaultDBName(m_path);
        set.m_strFilter = "[ListID] = " + std::to_string(m_est.id("line" + std::to_string(line)));
        set.Open();
        CEstItemData data;
        data.LoadFromSet(&set);
        return data.m_Name1;
    }
};

TEST_F(EditorTypingTest, ACharacterTypedAfterAScrollTookTheEditorDownGoesIntoTheCursorCell)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    activateMain();
    struct Case
    {
        const char* name;
        bool afterCheck;  // the grid's check after the scroll was delivered before the character
        bool inputMethod; // committed by an input method rather than typed as a key
        const char* text;
    };
    const Case cases[] = {
        {"a key before the grid's check", false, false, "P"},
        {"a key after the grid's check", true, false, "Q"},
        {"an input method's text after the grid's check", true, true, "足場"},
    };
    long line = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColName, line));
        ASSERT_EQ(view->cursor().line, line);
        ASSERT_EQ(QApplication::focusWidget(), view->editor());
        // The list scrolled down with its scroll bar: the cursor line leaves the screen.
        view->gridArea()->verticalScrollBar()->setValue(static_cast<int>(line) + 30);
        ASSERT_TRUE(view->editor()->isHidden());
        if (c.afterCheck) {
            ASSERT_TRUE(testsupport::DeliverPostedEvents());
        }
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (c.inputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(c.text));
            QApplication::sendEvent(focused, &commit);
        } else {
            QTest::keyClicks(focused, QString::fromUtf8(c.text));
        }
        EXPECT_TRUE(view->editor()->isVisible());
        EXPECT_EQ(view->cursor().line, line);
        EXPECT_EQ(view->editor()->GetText(), c.text) << "the character replaces the cell's selected text";
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(storedName(line), c.text);
        ++line;
    }
}

} // namespace
