// Byte limits of input fields.
#include "files/ByteLimit.h"

#include "platform/text/Cp932.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace files {

namespace {

// Keeps a field within its limit by measuring the text after a change and putting back a shortened
// copy if it is too long. Putting it back triggers the handler again, which then finds a fitting
// text and stops.
QString cut(const QString& text, int maxBytes)
{
    const std::string utf8 = text.toStdString();
    if (platform::cp932::byteLength(utf8) <= static_cast<std::size_t>(maxBytes))
        return text;
    return QString::fromStdString(platform::cp932::left(utf8, static_cast<std::size_t>(maxBytes)));
}

} // namespace

void LimitBytes(QLineEdit* edit, int maxBytes)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, maxBytes](const QString& text) {
        const QString limited = cut(text, maxBytes);
        if (limited != text) {
            // setText() moves the cursor to the end, so its place is noted first and held within
            // the shortened text.
            const int position = std::min(edit->cursorPosition(), static_cast<int>(limited.size()));
            edit->setText(limited);
            edit->setCursorPosition(position);
        }
    });
}

void LimitBytes(QPlainTextEdit* edit, int maxBytes)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxBytes] {
        const QString text = edit->toPlainText();
        const QString limited = cut(text, maxBytes);
        if (limited != text) {
            // setPlainText() leaves the cursor at the start, hence the move to the end.
            edit->setPlainText(limited);
            edit->moveCursor(QTextCursor::End);
        }
    });
}

} // namespace files
