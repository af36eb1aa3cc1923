// Reading a PDF the program wrote, from a test: its page count, page size and text, through the
// command-line tools of poppler-utils and qpdf (scripts/install-deps).
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// The number of pages; -1 when qpdf cannot tell.
inline int PdfPages(const std::filesystem::path& file)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--show-npages"), QString::fromStdString(file.string())});
    if (!qpdf.waitForFinished(60000))
        return -1;
    return qpdf.readAllStandardOutput().trimmed().toInt();
}

// The "Page size" line of pdfinfo for the first page ("729 x 516 pts": JIS B5 landscape; a page of
// fractional points keeps its fraction: "728.5 x 515.9 pts").
inline std::string PdfPageSize(const std::filesystem::path& file)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(file.string())});
    if (!info.waitForFinished(60000))
        return {};
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Page size:"))
            return line.mid(10).trimmed().toStdString();
    return {};
}

// The first page's size in whole points, "<width> x <height>" ("729 x 516"), whether the writer gave
// it in whole points (Qt) or not (libharu): the paper, without the rounding of one writer.
inline std::string PdfPagePoints(const std::filesystem::path& file)
{
    double width = 0, height = 0;
    if (std::sscanf(PdfPageSize(file).c_str(), "%lf x %lf", &width, &height) != 2)
        return {};
    return std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height));
}

// The text of the whole PDF, or of page `page` alone (from 1), as pdftotext -layout gives it.
inline QString PdfText(const std::filesystem::path& pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << QString::fromStdString(pdf.string()) << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace testsupport
