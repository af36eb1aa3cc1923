// The launchers' message box.
#include "launchers/Failure.h"

#include "launchers/ShellMessages.h"
#include "res/icons/Icons.h"

#include <QApplication>
#include <QMessageBox>

namespace launchers {

void ShowFailure(int code, int argc, char** argv, const char* title)
{
    const char* text = ShellMessage(code);
    if (!text)
        return;
    QApplication application(argc, argv);
    QApplication::setWindowIcon(icons::icon(icons::kApplication));
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok);
    box.setWindowIcon(icons::icon(icons::kApplication));
    box.exec();
}

} // namespace launchers
