// What a window manager's title bar needs to show a window's title whole, for window tests.
#pragma once

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <string>

namespace testsupport {

// The title as a window manager shows it: Qt follows it with " — " and the application's display name
// where the application has one of its own that the title does not end with.
inline QString ShownTitle(const QWidget& window)
{
    const QString title = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (name == QCoreApplication::applicationName() || title.endsWith(name))
        return title;
    return title + QStringLiteral(" \u2014 ") + name;
}

// The least width a title bar needs for the shown title: the title in a bold face of the window's font
// beside the window's icon and three buttons, each about as wide as the bar is high.
inline int TitleBarNeeds(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(ShownTitle(window)) + 4 * (metrics.height() + 8);
}

// "" when the window is as wide as its title bar needs, else what is cut.
inline std::string CutTitleFault(const QWidget& window)
{
    if (window.windowTitle().isEmpty() || window.width() >= TitleBarNeeds(window))
        return {};
    return "title \"" + ShownTitle(window).toStdString() + "\" cut: " + std::to_string(window.width()) +
           " px wide, its title bar needs " + std::to_string(TitleBarNeeds(window));
}

} // namespace testsupport
