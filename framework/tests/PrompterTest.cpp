// Message boxes: the scripted prompter used by tests and the button semantics of the real one.
#include "framework/QtPrompter.h"
#include "framework/core/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace framework;

TEST(ScriptedPrompter, answersInOrderAndRecordsEveryBox)
{
    ScriptedPrompter prompter;
    prompter.answer({IDYES, IDCANCEL});
    prompter.answer(IDOK);
    EXPECT_EQ(prompter.MessageBox("保存しますか?", "保存の確認", MB_YESNOCANCEL | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(prompter.MessageBox("ｷｬﾝｾﾙしますか?", {}, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(prompter.MessageBox("完了"), IDOK);
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[0].text, "保存しますか?");
    EXPECT_EQ(prompter.shown()[0].caption, "保存の確認");
    EXPECT_EQ(prompter.shown()[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(prompter.shown()[2].flags, MB_OK);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST(ScriptedPrompter, unexpectedBoxOrImpossibleAnswerFails)
{
    std::vector<std::string> failures;
    ScriptedPrompter prompter([&failures](const std::string& what) { failures.push_back(what); });
    EXPECT_EQ(prompter.MessageBox("思いがけない質問", "確認", MB_YESNOCANCEL), IDCANCEL);
    prompter.answer(IDYES);
    EXPECT_EQ(prompter.MessageBox("了解", {}, MB_OK), IDOK); // Yes is no button of an OK box
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("思いがけない質問"), std::string::npos);
}

TEST(ScriptedPrompterDeathTest, abortsByDefaultWhenNoAnswerIsQueued)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ScriptedPrompter prompter;
            prompter.MessageBox("誰も答えない");
        },
        "unexpected message box");
}

// Clicks the button with text `click` as soon as the box shows, and reads the box.
struct Clicker
{
    QString click;
    QStringList texts;
    QString defaultText;
    QString title;
    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            texts.clear();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                texts << button->text();
                if (button->text() == click)
                    target = button;
            }
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            title = box->windowTitle();
            if (target)
                target->click();
            else {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
            }
        });
    }
};

TEST(QtPrompter, buttonSetsAnswerWithTheWindowsIds)
{
    struct Case
    {
        unsigned flags;
        QStringList texts; // in Windows order
        int click;
        int expected;
        int defaultIndex;
    };
    const Case cases[] = {
        {MB_OK, {"OK"}, 0, IDOK, 0},
        {MB_OKCANCEL | MB_DEFBUTTON2, {"OK", "ｷｬﾝｾﾙ"}, 1, IDCANCEL, 1},
        {MB_YESNO | MB_ICONQUESTION, {"はい(&Y)", "いいえ(&N)"}, 1, IDNO, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"はい(&Y)", "いいえ(&N)", "ｷｬﾝｾﾙ"}, 0, IDYES, 2},
        {MB_ABORTRETRYIGNORE, {"中止(&A)", "再試行(&R)", "無視(&I)"}, 2, IDIGNORE, 0},
        {MB_RETRYCANCEL | MB_ICONERROR, {"再試行(&R)", "ｷｬﾝｾﾙ"}, 0, IDRETRY, 0},
    };
    QtPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Clicker clicker{c.texts.at(c.click), {}, {}, {}};
        clicker.arm();
        EXPECT_EQ(prompter.MessageBox("本文", "見出し", c.flags), c.expected);
        QStringList shown = clicker.texts;
        QStringList expected = c.texts;
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(clicker.defaultText, c.texts.at(c.defaultIndex));
        EXPECT_EQ(clicker.title, QStringLiteral("見出し"));
    }

    // Escape answers Cancel where there is one.
    Clicker escape{QStringLiteral("none"), {}, {}, {}};
    escape.arm();
    EXPECT_EQ(prompter.MessageBox("本文", {}, MB_YESNOCANCEL), IDCANCEL);
}

namespace {

// A box asked while a splash window is the active window, and the splash's timer deleting the splash
// while the box is open (as at the first start without a printer): the box must not belong to the
// splash, and it keeps its answer.
TEST(QtPrompter, aBoxOutlivesTheTransientWindowThatWasActive)
{
    auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->resize(200, 100);
    splash->show();
    splash->activateWindow();
    QApplication::processEvents();
    QPointer<QWidget> alive(splash);
    QWidget* parentSeen = splash;
    QTimer::singleShot(20, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            parentSeen = box->parentWidget();
        delete alive.data(); // the splash's timer
    });
    QTimer::singleShot(200, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("いいえ(&N)"))
                button->click();
    });
    QtPrompter prompter;
    EXPECT_EQ(prompter.MessageBox("通常使うﾌﾟﾘﾝﾀｰが設定されていません。", {}, MB_YESNO), IDNO);
    EXPECT_FALSE(alive);
    EXPECT_EQ(parentSeen, nullptr);
}

} // namespace

namespace {

TEST(QtPrompter, aBoxWithoutACaptionCarriesTheProgramsName)
{
    QtPrompter prompter(nullptr, "Quovex ライト版");
    Clicker clicker{QStringLiteral("OK"), {}, {}, {}};
    clicker.arm();
    EXPECT_EQ(prompter.MessageBox("本文"), IDOK);
    EXPECT_EQ(clicker.title, QStringLiteral("Quovex ライト版"));
    clicker.arm();
    EXPECT_EQ(prompter.MessageBox("本文", "初期設定"), IDOK);
    EXPECT_EQ(clicker.title, QStringLiteral("初期設定"));
}

} // namespace

namespace {

// The pieces between the places where a line of text may break, as Qt finds them, joined by "|".
std::string LinePieces(const QString& text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            pieces << text.mid(start, end - start).remove(QChar(0x2060));
        start = end;
    }
    return pieces.join(u'|').toStdString();
}

// A long line of a box breaks between phrases, never inside a word such as "ﾌﾟﾘﾝﾀｰ" (the start-up's
// note without a printer ended a line with "ﾌﾟﾘﾝﾀ"); the box reads as the text asked.
TEST(QtPrompter, aLongLineBreaksBetweenPhrasesNeverInsideAWord)
{
    const QString text = QString::fromUtf8("ﾌﾟﾘﾝﾀｰを追加して通常使うﾌﾟﾘﾝﾀｰを選ぶには、[既定のﾌﾟﾘﾝﾀｰ] "
                                           "にしてください。(ABC 123)");
    EXPECT_EQ(LinePieces(KeepPhrasesTogether(text)),
              "ﾌﾟﾘﾝﾀｰを|追加して|通常使う|ﾌﾟﾘﾝﾀｰを|選ぶには、|[既定の|ﾌﾟﾘﾝﾀｰ] |にしてください。|(ABC |123)");
    EXPECT_EQ(KeepPhrasesTogether(text).remove(QChar(0x2060)), text);

    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        box->buttons().front()->click();
    });
    QtPrompter prompter;
    EXPECT_EQ(prompter.MessageBox(text.toStdString()), IDOK);
    EXPECT_EQ(shown, KeepPhrasesTogether(text));
    EXPECT_EQ(PlainBoxText(shown), text);
}

} // namespace
