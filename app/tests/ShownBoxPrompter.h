// A prompter for window tests whose boxes are real windows, as the user meets them: each box is shown as
// the program shows it (framework::QtPrompter, modal, taking the keyboard while it is open and leaving
// no window active when it goes) and answered with a click on the button a scripted prompter names.
#pragma once

#include "framework/QtPrompter.h"
#include "framework/core/Prompter.h"
#include "framework/core/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

class ShownBoxPrompter : public framework::Prompter
{
public:
    // answers: gives each box its answer and records it (an unexpected box fails there).
    explicit ShownBoxPrompter(framework::ScriptedPrompter& answers) : m_answers(answers) {}

    // How long the user reads each box before answering (0: as soon as it has the keyboard). A time the
    // user takes is the input here: the program's own timers that come meanwhile run while the box is
    // open.
    void setReadingMs(int ms) { m_readingMs = ms; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        const int answer = m_answers.MessageBox(text, caption, flags);
        const QString label = QString::fromUtf8(buttonText(answer));
        bool clicked = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || QApplication::activeWindow() != box || clicked)
                return;
            clicked = true;
            QTimer::singleShot(m_readingMs, box, [box, label] {
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == label) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                ADD_FAILURE() << "no button " << label.toStdString() << " on the box";
                box->reject();
            });
        });
        poll.start();
        framework::QtPrompter shown;
        return shown.MessageBox(text, caption, flags);
    }

private:
    static const char* buttonText(int id)
    {
        switch (id) {
        case framework::IDOK:
            return "OK";
        case framework::IDCANCEL:
            return "ｷｬﾝｾﾙ";
        case framework::IDABORT:
            return "中止(&A)";
        case framework::IDRETRY:
            return "再試行(&R)";
        case framework::IDIGNORE:
            return "無視(&I)";
        case framework::IDYES:
            return "はい(&Y)";
        default:
            return "いいえ(&N)";
        }
    }

    framework::ScriptedPrompter& m_answers;
    int m_readingMs = 0;
};
