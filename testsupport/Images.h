// Comparing two images in a test: EXPECT_TRUE(testsupport::SameImage(shown, expected)) holds where
// QImage's == does (the same size, pixel format and pixels); when it fails it says which differs, and
// where the first pixel differs with both pixels' colours, and writes both images as PNG files into
// the folder the test program was started from (ctest: its build folder), named after the test.
// EXPECT_TRUE(testsupport::DifferentImages(a, b)) is its opposite (it writes the one image when it
// fails); EXPECT_FALSE(SameImage(...)) would write both images whenever it passes.
#pragma once

#include "testsupport/QtGuiPrinters.h"

#include <QImage>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

namespace images {

// The start of the paths of one comparison's images: the folder the test program was started from,
// the running test's name and the comparison's number in the program.
inline std::string OutputStem()
{
    std::string name = "image";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ' ')
            c = '_';
    static int compared = 0;
    return std::string(::testing::UnitTest::GetInstance()->original_working_dir()) + "/" + name + "-" +
           std::to_string(++compared);
}

inline std::string Saved(const QImage& image, const std::string& stem, const char* role)
{
    if (image.isNull())
        return std::string(role) + " is null, not written";
    const std::string path = stem + "-" + role + ".png";
    return image.save(QString::fromStdString(path), "PNG") ? path : "(could not write " + path + ")";
}

inline std::string Pixel(const QImage& image, int x, int y)
{
    char text[32];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(image.pixel(x, y)));
    return text;
}

} // namespace images

inline ::testing::AssertionResult SameImage(const QImage& actual, const QImage& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << "the images differ:\n  actual:   " << ::testing::PrintToString(actual)
           << "\n  expected: " << ::testing::PrintToString(expected);
    if (!actual.isNull() && !expected.isNull() && actual.size() == expected.size()) {
        // The first pixel that differs, compared as the colours they are (their formats may differ).
        const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
        const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
        bool found = false;
        for (int y = 0; y < a.height() && !found; ++y)
            for (int x = 0; x < a.width() && !found; ++x)
                if (a.pixel(x, y) != e.pixel(x, y)) {
                    result << "\n  first differing pixel at (" << x << ", " << y << "): actual "
                           << images::Pixel(a, x, y) << ", expected " << images::Pixel(e, x, y);
                    found = true;
                }
        if (!found)
            result << "\n  every pixel has the same colour; the images differ in their format";
    }
    const std::string stem = images::OutputStem();
    result << "\n  written: " << images::Saved(actual, stem, "actual") << "\n           "
           << images::Saved(expected, stem, "expected");
    return result;
}

inline ::testing::AssertionResult DifferentImages(const QImage& actual, const QImage& other)
{
    if (actual != other)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the images are the same: " << ::testing::PrintToString(actual)
           << "\n  written: " << images::Saved(actual, images::OutputStem(), "actual");
}

} // namespace testsupport
