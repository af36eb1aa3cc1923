// The floor of the start-up measurement: a main window with one label, built with the same flags as
// qvx5, to its first paint (FirstPaint.h).
#include "app/bench/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    FirstPaint probe;
    qt.installEventFilter(&probe);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("見積")));
    window.show();
    return QApplication::exec();
}
