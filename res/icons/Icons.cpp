// Drawing the embedded SVG icons.
#include "res/icons/Icons.h"

#include "res/icons/IconFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

namespace icons {

std::string_view svgText(std::string_view name)
{
    return embeddedFile(name);
}

QIcon icon(std::string_view name)
{
    const std::string_view svg = svgText(name);
    QIcon result;
    if (svg.empty())
        return result;
    const QByteArray data(svg.data(), static_cast<qsizetype>(svg.size()));
    // A new buffer and reader are made for each size because reading moves the device position;
    // rendering the SVG at each size keeps the edges sharp.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        // One failed size drops those already added, so callers get all seven sizes or a null
        // icon.
        if (image.isNull())
            return QIcon();
        result.addPixmap(QPixmap::fromImage(image));
    }
    return result;
}

} // namespace icons
