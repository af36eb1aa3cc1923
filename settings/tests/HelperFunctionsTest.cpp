// Window-free global helpers.
#include "settings/HelperFunctions.h"

#include "settings/FileErrorCause.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(HelperFunctions, FileTypes)
{
    // The extension is matched without regard to case, so "QV1" and "qV1" both give Estimate.
    EXPECT_EQ(settings::GetEstFileType("/a/b.QV1"), framework::FileKind::Estimate);
    EXPECT_EQ(settings::GetEstFileType("/a/b.qV1"), framework::FileKind::Estimate);
    EXPECT_EQ(settings::GetEstFileType("/a/b.QM2"), framework::FileKind::Master);
    EXPECT_EQ(settings::GetEstFileType("/a/b.qm2"), framework::FileKind::Master);
    // The reduced edition's files and backups are converted before they open: no kind of their own.
    EXPECT_EQ(settings::GetEstFileType("/a/b.QVL"), std::nullopt);
    EXPECT_EQ(settings::GetEstFileType("/a/b.QV1.Bak1"), std::nullopt);
    EXPECT_EQ(settings::GetEstFileType("/a/b.txt"), std::nullopt);
    // A name that merely equals the extension, with no dot before it, has no kind.
    EXPECT_EQ(settings::GetEstFileType("/a/QV1"), std::nullopt);
    // Stands in for the lookup of the copy buffer's record. It returns a .qm2 path whatever it is
    // asked, so the buffer file takes the kind of that path, Master, and not one from its own
    // ".$$$" ending.
    const settings::CopyBufferSource source = [](const std::string&) {
        return std::optional<std::string>("/x/m.qm2");
    };
    EXPECT_EQ(settings::GetEstFileType("/w/ESTCPYDT.$$$", source), framework::FileKind::Master);
    EXPECT_EQ(settings::GetEstFileType("/w/EstCpyDt.$$$"),
              std::nullopt); // the buffer's record cannot be read
}

TEST(HelperFunctions, TextHelpers)
{
    // The width is the digits plus the separators: 13 digits need 4 commas, giving 17. With 2
    // decimals, 11 digits leave 9 before the point, so 2 commas and the point give 14. Two digits
    // that are both decimals add just the point, giving 3.
    EXPECT_EQ(settings::CalcGroupedNumberWidth(13, 0), 17);
    EXPECT_EQ(settings::CalcGroupedNumberWidth(11, 2), 14);
    EXPECT_EQ(settings::CalcGroupedNumberWidth(2, 2), 3);

    EXPECT_EQ(settings::MakeSafeFileName("a/b.c\\d:e;f*g?h\"i<j>k|l'm"),
              "a／b．c￥d：e；f＊g？h”i＜j＞k｜l’m");
    // In CP932 the second byte of both 表 and ソ is 0x5C, the backslash. A replacement working byte
    // by byte on that encoding would break them.
    EXPECT_EQ(settings::MakeSafeFileName("表ソ.x"), "表ソ．x");

    std::string s = "  ab  ";
    settings::CenterStringInWidth(s, 6);
    EXPECT_EQ(s, "  ab  ");
    s = "見積書";
    settings::CenterStringInWidth(s, 5); // 6 bytes: cut without splitting a character
    EXPECT_EQ(s, "見積");

    // Half-width letters change, while the double-byte characters between them must come through
    // whole.
    std::string upper = "abcＡ表z";
    settings::MakeUpperMbcs(upper);
    EXPECT_EQ(upper, "ABCＡ表Z");
    std::string full;
    EXPECT_EQ(settings::ToFullWidth("-1,234 ", full), 0);
    EXPECT_EQ(full, "－１，２３４　");

    std::string name, orient;
    EXPECT_TRUE(settings::GetPaperSizeName(13, 2, name, orient));
    EXPECT_EQ(name + orient, "B5横");
    // An unknown size returns false but still fills both outputs, the orientation included.
    EXPECT_FALSE(settings::GetPaperSizeName(8, 1, name, orient));
    EXPECT_EQ(name + orient, "該当無し縦");
    EXPECT_TRUE(settings::HasDetailColumn(5, 0));
    EXPECT_FALSE(settings::HasDetailColumn(5, 1));
    EXPECT_FALSE(settings::HasDetailColumn(0, 2));
}

TEST(FileErrorCause, MapsErrorsAndGivesBothTextTables)
{
    EXPECT_EQ(settings::FileErrorCauseFromErrno(ENOENT), settings::FileErrorCause::FileNotFound);
    EXPECT_EQ(settings::FileErrorCauseFromErrno(EACCES), settings::FileErrorCause::AccessDenied);
    EXPECT_EQ(settings::FileErrorCauseFromErrno(ENOSPC), settings::FileErrorCause::DiskFull);
    EXPECT_EQ(settings::FileErrorCauseFromErrno(EINVAL), settings::FileErrorCause::Generic);
    // Code 4 gives its cause with no errno at all, while code 5 takes the cause from the errno
    // passed beside it.
    EXPECT_EQ(settings::FileErrorCauseFromQt(4, 0), settings::FileErrorCause::DiskFull);
    EXPECT_EQ(settings::FileErrorCauseFromQt(5, ENOENT), settings::FileErrorCause::FileNotFound);
    EXPECT_EQ(settings::FileErrorCauseText(11), "SHARE.EXE 未ロードまたは共有領域ロック済み");
    EXPECT_EQ(settings::FileErrorRetryText(11), "SHARE.EXE が読み込まれていない、または共有領域ロック済み");
    // A cause without a text gives an empty string.
    EXPECT_EQ(settings::FileErrorCauseText(15), "");
}

} // namespace
