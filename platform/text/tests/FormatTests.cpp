// printf-style Format, also under a process locale with a decimal comma.
#include "platform/text/Format.h"
#include "platform/text/Number.h"
#include "testsupport/TempDir.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>
#include <string>

using platform::Format;

namespace {

TEST(Format, FollowsPrintfForTheFormatsInUse)
{
    EXPECT_EQ(Format("%s_%s", "1A2B", "見積.QV1"), "1A2B_見積.QV1");
    EXPECT_EQ(Format("%.6f", 1234.5), "1234.500000");
    EXPECT_EQ(Format("%ld", -9876543210L), "-9876543210");
    EXPECT_EQ(Format("%d", 1234567), "1234567");
    EXPECT_EQ(Format("%08lX", 0xBEEFUL), "0000BEEF");
    EXPECT_EQ(Format("%s No.%d", "ディスクがいっぱいです。", 3026), "ディスクがいっぱいです。 No.3026");
    EXPECT_EQ(Format("%*.*Lf", 20, 12, 0.25L), "      0.250000000000");
    EXPECT_EQ(Format("%%"), "%");
    EXPECT_EQ(Format("%s", ""), "");
    // Longer than the first buffer: the result is complete and the argument list is reused safely.
    const std::string longText(1000, 'x');
    EXPECT_EQ(Format("[%s]%d", longText.c_str(), 7), "[" + longText + "]7");
}

// A locale with a decimal comma: an installed one, or one built into a temporary folder.
bool useCommaLocale(const testsupport::TempDir& dir)
{
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_ALL, name))
            return true;
    const std::string target = (dir.path() / "de_DE.utf8").string();
    const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", dir.path().c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(Format, IgnoresTheProcessLocale)
{
    testsupport::TempDir dir("qvx-locale");
    if (!useCommaLocale(dir))
        GTEST_SKIP() << "no locale with a decimal comma available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale should use a decimal comma";

    EXPECT_EQ(Format("%.6f", 1.5), "1.500000");
    EXPECT_EQ(platform::number::parseDouble("1.5"), 1.5);
    EXPECT_FALSE(platform::number::parseDouble("1,5").has_value());
    EXPECT_EQ(platform::number::leadingDouble("2.25円"), 2.25);
    EXPECT_EQ(platform::number::toFixed(1.5, 2), "1.50");
    EXPECT_EQ(platform::number::toString(0.1), "0.1");
    // The thread's own locale is back after each call.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");
    std::setlocale(LC_ALL, "C");
}

} // namespace
