// How GoogleTest shows Qt's value types in a failed comparison: a string as its text, a point, a size
// or a rectangle by its numbers, a variant by its type and value; without these it shows their bytes
// ("24-byte object <B0-64 6F-B9 ...>"). Every test source gets them before its first line (the
// compiler's -include, testsupport/CMakeLists.txt): a printer a source saw and another did not would
// be two meanings of one template in one test program. Window types: testsupport/QtGuiPrinters.h.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLine>
#include <QLineF>
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QUrl>
#include <QVariant>
#include <cstdio>
#include <ostream>

namespace testsupport::printers {

// A text in double quotes as it reads (Japanese included), with the characters that would not show
// (line breaks, tabs, other control characters) written as escapes.
inline void QuotedText(QStringView text, std::ostream* out)
{
    QString shown;
    shown.reserve(text.size() + 2);
    shown += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            shown += QLatin1String("\\\"");
            break;
        case '\\':
            shown += QLatin1String("\\\\");
            break;
        case '\n':
            shown += QLatin1String("\\n");
            break;
        case '\r':
            shown += QLatin1String("\\r");
            break;
        case '\t':
            shown += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format)
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    shown += QLatin1Char('"');
    *out << shown.toStdString();
}

} // namespace testsupport::printers

inline void PrintTo(const QString& value, std::ostream* out)
{
    if (value.isNull())
        *out << "QString() (null) ";
    testsupport::printers::QuotedText(value, out);
}

inline void PrintTo(QStringView value, std::ostream* out)
{
    testsupport::printers::QuotedText(value, out);
}

inline void PrintTo(const QChar& value, std::ostream* out)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(value.unicode()));
    *out << code;
    testsupport::printers::QuotedText(QStringView(&value, 1), out);
}

// Bytes in double quotes: printable ASCII as it is, every other byte as \xNN; the size before them.
inline void PrintTo(const QByteArray& value, std::ostream* out)
{
    *out << value.size() << " bytes \"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\')
            *out << '\\' << c;
        else if (byte >= 0x20 && byte < 0x7f)
            *out << c;
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(byte));
            *out << code;
        }
    }
    *out << '"';
}

inline void PrintTo(const QPoint& value, std::ostream* out)
{
    *out << "QPoint(" << value.x() << ", " << value.y() << ")";
}

inline void PrintTo(const QPointF& value, std::ostream* out)
{
    *out << "QPointF(" << value.x() << ", " << value.y() << ")";
}

inline void PrintTo(const QSize& value, std::ostream* out)
{
    *out << "QSize(" << value.width() << " x " << value.height() << ")";
}

inline void PrintTo(const QSizeF& value, std::ostream* out)
{
    *out << "QSizeF(" << value.width() << " x " << value.height() << ")";
}

// A rectangle as its corner and size, and its right and bottom edges.
inline void PrintTo(const QRect& value, std::ostream* out)
{
    *out << "QRect(" << value.x() << ", " << value.y() << " " << value.width() << " x " << value.height()
         << "; right " << value.right() << ", bottom " << value.bottom() << ")";
}

inline void PrintTo(const QRectF& value, std::ostream* out)
{
    *out << "QRectF(" << value.x() << ", " << value.y() << " " << value.width() << " x " << value.height()
         << ")";
}

inline void PrintTo(const QLine& value, std::ostream* out)
{
    *out << "QLine(" << value.x1() << ", " << value.y1() << " - " << value.x2() << ", " << value.y2() << ")";
}

inline void PrintTo(const QLineF& value, std::ostream* out)
{
    *out << "QLineF(" << value.x1() << ", " << value.y1() << " - " << value.x2() << ", " << value.y2() << ")";
}

inline void PrintTo(const QMargins& value, std::ostream* out)
{
    *out << "QMargins(left " << value.left() << ", top " << value.top() << ", right " << value.right()
         << ", bottom " << value.bottom() << ")";
}

inline void PrintTo(const QDate& value, std::ostream* out)
{
    *out << "QDate(" << (value.isValid() ? value.toString(Qt::ISODate).toStdString() : "invalid") << ")";
}

inline void PrintTo(const QTime& value, std::ostream* out)
{
    *out << "QTime(" << (value.isValid() ? value.toString(Qt::ISODateWithMs).toStdString() : "invalid")
         << ")";
}

inline void PrintTo(const QDateTime& value, std::ostream* out)
{
    *out << "QDateTime(" << (value.isValid() ? value.toString(Qt::ISODateWithMs).toStdString() : "invalid")
         << ")";
}

inline void PrintTo(const QUrl& value, std::ostream* out)
{
    *out << "QUrl(";
    testsupport::printers::QuotedText(value.toString(), out);
    *out << ")";
}

// A variant by its type and its value as text (a string in quotes).
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (!value.isValid()) {
        *out << "QVariant(invalid)";
        return;
    }
    *out << "QVariant(" << value.metaType().name() << ", ";
    if (value.isNull())
        *out << "null";
    else if (value.metaType().id() == QMetaType::QString)
        testsupport::printers::QuotedText(value.toString(), out);
    else if (value.canConvert<QString>())
        *out << value.toString().toStdString();
    else
        *out << "...";
    *out << ")";
}
