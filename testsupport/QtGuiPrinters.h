// How GoogleTest shows Qt's window-side value types in a failed comparison (colours, key sequences,
// fonts, images), besides those of testsupport/QtPrinters.h. Every source of a window test program
// gets them before its first line (testsupport/CMakeLists.txt). Two images are compared with
// testsupport::SameImage (testsupport/Images.h), which also says where they differ.
#pragma once

#include "testsupport/QtPrinters.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QKeySequence>
#include <QMetaEnum>
#include <ostream>

namespace testsupport::printers {

// The name of an image's pixel format ("Format_ARGB32").
inline const char* FormatName(QImage::Format format)
{
    const char* name = QMetaEnum::fromType<QImage::Format>().valueToKey(format);
    return name ? name : "Format_?";
}

} // namespace testsupport::printers

// A colour as #AARRGGBB (its own spec when not RGB), "invalid" for an invalid one.
inline void PrintTo(const QColor& value, std::ostream* out)
{
    if (!value.isValid()) {
        *out << "QColor(invalid)";
        return;
    }
    *out << "QColor(" << value.name(QColor::HexArgb).toStdString();
    if (value.spec() != QColor::Rgb && value.spec() != QColor::ExtendedRgb)
        *out << ", spec " << static_cast<int>(value.spec());
    *out << ")";
}

inline void PrintTo(const QKeySequence& value, std::ostream* out)
{
    *out << "QKeySequence(";
    testsupport::printers::QuotedText(value.toString(QKeySequence::PortableText), out);
    *out << ")";
}

inline void PrintTo(const QFont& value, std::ostream* out)
{
    *out << "QFont(";
    testsupport::printers::QuotedText(value.toString(), out);
    *out << ")";
}

// An image by its size and pixel format (testsupport::SameImage tells where two differ).
inline void PrintTo(const QImage& value, std::ostream* out)
{
    if (value.isNull()) {
        *out << "QImage(null)";
        return;
    }
    *out << "QImage(" << value.width() << " x " << value.height() << ", "
         << testsupport::printers::FormatName(value.format()) << ")";
}
