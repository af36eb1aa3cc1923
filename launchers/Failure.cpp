// The launchers' message box.
#include "launchers/Failure.h"

#include "launchers/ShellMessages.h"
#include "res/icons/Icons.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace launchers {

void ShowFailure(int code, int argc, char** argv, const char* title)
{
    if (const char* text = ShellMessage(code))
        ShowMessage(text, argc, argv, title);
}

void ShowMessage(const std::string& text, int argc, char** argv, const char* title)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(icons::icon(icons::kApplication));
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(title), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setWindowIcon(icons::icon(icons::kApplication));
    // An unattended run (the tests; qvx5 reads the same variable) says the box on standard error, line
    // breaks shown as "\n", and answers it after that many milliseconds.
    const char* answer = std::getenv("QVX_AUTOTEST_ANSWER_MS");
    if (answer && *answer) {
        char* end = nullptr;
        const long ms = std::strtol(answer, &end, 10);
        if (*end == '\0' && ms >= 0) {
            std::string line = text;
            for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 2))
                line.replace(at, 1, "\\n");
            std::fprintf(stderr, "%s: box: %s\n", title, line.c_str());
            QTimer::singleShot(static_cast<int>(ms), &box, [&box] { box.done(QMessageBox::Ok); });
        }
    }
    box.exec();
}

} // namespace launchers
