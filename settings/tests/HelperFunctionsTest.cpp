// Window-free global helpers.
#include "settings/HelperFunctions.h"

#include "settings/FileErrorCause.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(HelperFunctions, FileTypes)
{
    EXPECT_EQ(GetEstFileType("/a/b.QV1"), 0);
    EXPECT_EQ(GetEstFileType("/a/b.qV1"), 0);
    EXPECT_EQ(GetEstFileType("/a/b.QM2"), 1);
    EXPECT_EQ(GetEstFileType("/a/b.qm2"), 1);
    // The reduced edition's files and backups are converted before they open: no kind of their own.
    EXPECT_EQ(GetEstFileType("/a/b.QVL"), -1);
    EXPECT_EQ(GetEstFileType("/a/b.QV1.Bak1"), -1);
    EXPECT_EQ(GetEstFileType("/a/b.txt"), -1);
    EXPECT_EQ(GetEstFileType("/a/QV1"), -1);
    const CopyBufferSource source = [](const std::string&) { return std::optional<std::string>("/x/m.qm2"); };
    EXPECT_EQ(GetEstFileType("/w/ESTCPYDT.$$$", source), 1);
    EXPECT_EQ(GetEstFileType("/w/EstCpyDt.$$$"), -1); // the buffer's record cannot be read
}

TEST(HelperFunctions, TextHelpers)
{
    EXPECT_EQ(CalcGroupedNumberWidth(13, 0), 17);
    EXPECT_EQ(CalcGroupedNumberWidth(11, 2), 14);
    EXPECT_EQ(CalcGroupedNumberWidth(2, 2), 3);

    EXPECT_EQ(MakeSafeFileName("a/b.c\\d:e;f*g?h\"i<j>k|l'm"), "a／b．c￥d：e；f＊g？h”i＜j＞k｜l’m");
    EXPECT_EQ(MakeSafeFileName("表ソ.x"), "表ソ．x");

    std::string s = "  ab  ";
    CenterStringInWidth(s, 6);
    EXPECT_EQ(s, "  ab  ");
    s = "見積書";
    CenterStringInWidth(s, 5); // 6 bytes: cut without splitting a character
    EXPECT_EQ(s, "見積");

    std::string upper = "abcＡ表z";
    MakeUpperMbcs(upper);
    EXPECT_EQ(upper, "ABCＡ表Z");
    std::string full;
    EXPECT_EQ(ToFullWidth("-1,234 ", full), 0);
    EXPECT_EQ(full, "－１，２３４　");

    std::string name, orient;
    EXPECT_TRUE(GetPaperSizeName(13, 2, name, orient));
    EXPECT_EQ(name + orient, "B5横");
    EXPECT_FALSE(GetPaperSizeName(8, 1, name, orient));
    EXPECT_EQ(name + orient, "該当無し縦");
    EXPECT_TRUE(HasDetailColumn(5, 0));
    EXPECT_FALSE(HasDetailColumn(5, 1));
    EXPECT_FALSE(HasDetailColumn(0, 2));
}

TEST(FileErrorCause, MapsErrorsAndGivesBothTextTables)
{
    EXPECT_EQ(FileErrorCauseFromErrno(ENOENT), FileErrorCause::FileNotFound);
    EXPECT_EQ(FileErrorCauseFromErrno(EACCES), FileErrorCause::AccessDenied);
    EXPECT_EQ(FileErrorCauseFromErrno(ENOSPC), FileErrorCause::DiskFull);
    EXPECT_EQ(FileErrorCauseFromErrno(EINVAL), FileErrorCause::Generic);
    EXPECT_EQ(FileErrorCauseFromQt(4, 0), FileErrorCause::DiskFull);
    EXPECT_EQ(FileErrorCauseFromQt(5, ENOENT), FileErrorCause::FileNotFound);
    EXPECT_EQ(FileErrorCauseText(11), "SHARE.EXE 未ロードまたは共有領域ロック済み");
    EXPECT_EQ(FileErrorRetryText(11), "SHARE.EXE が読み込まれていない、または共有領域ロック済み");
    EXPECT_EQ(FileErrorCauseText(15), "");
}

} // namespace
