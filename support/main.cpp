// Qvxm5Spt: the support tool. Arguments: folders that stand for the disc (a copy of it, an unpacked
// image, a USB stick or a network share).
#include "res/icons/Icons.h"
#include "support/SupportTool.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qvxm5Spt"));
    QApplication::setWindowIcon(icons::icon(icons::kSupport));
    support::SupportTool tool(QApplication::arguments().mid(1));
    return tool.exec();
}
