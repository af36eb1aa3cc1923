// Default tree colours, with the highlight colours taken from the application palette.
#include "app/dialogs/TreeColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace app {

namespace {
std::uint32_t colorRef(const QColor& c)
{
    return TreeColors::Rgb(c.red(), c.green(), c.blue());
}
} // namespace

TreeColors::TreeColors()
{
    const QPalette palette = QGuiApplication::palette();
    const std::uint32_t highlight = colorRef(palette.color(QPalette::Active, QPalette::Highlight));
    const std::uint32_t highlightText = colorRef(palette.color(QPalette::Active, QPalette::HighlightedText));
    color = {Rgb(0, 0, 0), highlight,     Rgb(255, 255, 255), highlightText,      highlightText,
             highlight,    highlightText, highlight,          Rgb(192, 192, 192), Rgb(0, 0, 0)};
}

} // namespace app
