// helpgen: writes a help document from its Markdown as an A4 PDF in the program's Japanese fonts.
// Usage: helpgen <in.md> <out.pdf> <title>
#include "print/model/FontTable.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: helpgen <in.md> <out.pdf> <title>\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "helpgen: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QTextDocument document;
    QFont body(
        QString::fromUtf8(print::FontTable::Lookup("ＭＳ Ｐゴシック").family.data(),
                          static_cast<qsizetype>(print::FontTable::Lookup("ＭＳ Ｐゴシック").family.size())));
    body.setPointSizeF(10.5);
    document.setDefaultFont(body);
    document.setMarkdown(QString::fromUtf8(in.readAll()));
    document.setMetaInformation(QTextDocument::DocumentTitle, args[3]);

    // Written beside the target and renamed into place, so a failed run leaves no half document.
    const QString tmp = args[2] + QStringLiteral(".tmp");
    {
        QPdfWriter writer(tmp);
        writer.setTitle(args[3]);
        writer.setCreator(QStringLiteral("Quovex"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        writer.setResolution(300);
        // Laid out on the writer itself, so that point sizes are measured at its resolution.
        document.documentLayout()->setPaintDevice(&writer);
        document.setDefaultFont(body);
        document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        document.print(&writer);
    }
    QFile::remove(args[2]);
    if (!QFile::rename(tmp, args[2])) {
        std::fprintf(stderr, "helpgen: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
