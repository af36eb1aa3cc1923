// The line commands of the detail view that may run long show the program's progress window once they
// have taken longer than a moment, with their own text and a Cancel that stops them: the command is
// rolled back and the list is as it was. A short command shows no window at all.
#include "data/CopyBuffer.h"
#include "data/EstUndoBuf.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "detail/tests/DetailWindowFixture.h"
#include "framework/ProgressWindow.h"
#include "framework/core/Prompter.h"
#include "platform/db/Database.h"
#include "services/EditBuffers.h"
#include "testsupport/EstimateChecker.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kEstimate = R"(
W A
  L a1 q=1 p=10
  L a2 q=2 p=20
  L a3 q=3 p=30
W B
  L b1 q=1 p=100
)";

using Texts = std::vector<std::string>;

// Every progress window the program shows: its message and whether it offers Cancel, which the watch
// presses at once when asked to.
class ProgressWatch : public QObject
{
public:
    explicit ProgressWatch(bool pressCancel) : m_pressCancel(pressCancel) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    struct Shown
    {
        std::string text;
        bool cancel;
    };
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* window = dynamic_cast<framework::ProgressWindow*>(watched)) {
                shown.push_back({window->messageText().toStdString(), !window->cancelButton()->isHidden()});
                if (m_pressCancel)
                    window->cancelButton()->click();
            }
        return false;
    }

private:
    bool m_pressCancel;
};

class LineProgressWindowTest : public DetailEditFixture
{
protected:
    LineProgressWindowTest() : DetailEditFixture(kEstimate, "estimate.qvl") { activateMain(); }

    Texts names(const std::string& node)
    {
        auto db = platform::db::Database::open(m_path);
        auto statement = db->prepare("SELECT Name1 FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
        statement.bind(0, platform::db::Value(static_cast<std::int64_t>(m_est.id(node))));
        Texts out;
        while (statement.step())
            out.push_back(statement.isNull(0) ? std::string() : statement.columnText(0));
        return out;
    }

    // Selects lines first..last in the click column and runs the entry of the line menu.
    static void runFromLineMenu(CEstView* view, long first, long last, const QString& entry)
    {
        QTest::mouseClick(grid(view), Qt::LeftButton, {}, at(view, detail::kColClick, first));
        QTest::mouseClick(grid(view), Qt::LeftButton, Qt::ShiftModifier, at(view, detail::kColClick, last));
        chooseInNextPopup(entry);
        QTest::mouseClick(grid(view), Qt::RightButton, {}, at(view, detail::kColClick, first));
        settle();
    }
};

// Each command, its window shown at once (as after a long run): the command's text and Cancel; Cancel
// confirmed stops it, says so, and leaves the list as it was.
TEST_F(LineProgressWindowTest, ALongLineCommandShowsItsProgressAndItsCancelLeavesTheListAsItWas)
{
    struct Case
    {
        const char* entry;
        const char* text;
        bool linesOnClipboard;
    };
    const Case cases[] = {
        {"行削除(&D)", "行削除中です。", false},        {"行切取り(&K)", "行切取り中です。", false},
        {"行挿入(&I)", "行挿入中です。", false},        {"行消去(&L)", "行消去中です", false},
        {"行貼り付け(&V)", "行貼り付け中です。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        if (c.linesOnClipboard) {
            CEstView* source = open("B");
            ASSERT_NE(source, nullptr);
            runFromLineMenu(source, 0, 0, QStringLiteral("行コピー(&Y)"));
            m_ts.templates.CloseAllDocuments();
            settle();
        }
        CEstView* view = open("A");
        ASSERT_NE(view, nullptr);
        view->setProgressDelay(0);
        const std::size_t boxes = m_ts.prompter.shown().size();
        m_ts.prompter.answer({framework::IDYES, framework::IDOK}); // ｷｬﾝｾﾙしますか? and its outcome
        ProgressWatch watch(true);
        runFromLineMenu(view, 0, 1, QString::fromUtf8(c.entry));
        ASSERT_EQ(watch.shown.size(), 1u);
        EXPECT_EQ(watch.shown[0].text, c.text);
        EXPECT_TRUE(watch.shown[0].cancel);
        ASSERT_EQ(m_ts.prompter.shown().size(), boxes + 2);
        EXPECT_EQ(m_ts.prompter.shown()[boxes].text, "ｷｬﾝｾﾙしますか?");
        EXPECT_EQ(m_ts.prompter.shown()[boxes + 1].text, "処理がｷｬﾝｾﾙされました。");
        EXPECT_EQ(names("A"), (Texts{"a1", "a2", "a3"}));
        EXPECT_EQ(names("B"), (Texts{"b1"}));
        EXPECT_EQ(view->lineCount(), 3);
        EXPECT_EQ(m_ts.progress.window(), nullptr);
        EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
        m_ts.templates.CloseAllDocuments();
        settle();
    }
}

// A command over before the moment has passed shows no window; declining the cancel lets it finish.
TEST_F(LineProgressWindowTest, AShortCommandShowsNoWindowAndADeclinedCancelLetsItFinish)
{
    CEstView* view = open("A");
    ASSERT_NE(view, nullptr);
    {
        // The moment longer than the command takes on any machine, loaded or not (the program's own
        // moment is a fraction of a second, which a busy machine's command outlasts).
        view->setProgressDelay(600000);
        ProgressWatch watch(false);
        runFromLineMenu(view, 2, 2, QStringLiteral("行削除(&D)"));
        EXPECT_TRUE(watch.shown.empty());
    }
    EXPECT_EQ(names("A"), (Texts{"a1", "a2"}));

    view->setProgressDelay(0);
    m_ts.prompter.answer(framework::IDNO);
    ProgressWatch watch(true);
    runFromLineMenu(view, 0, 0, QStringLiteral("行削除(&D)"));
    ASSERT_EQ(watch.shown.size(), 1u);
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].text, "ｷｬﾝｾﾙしますか?");
    EXPECT_EQ(names("A"), (Texts{"a2"}));
    EXPECT_ESTIMATE_CONSISTENT(m_path, m_settings.Est);
}

} // namespace
