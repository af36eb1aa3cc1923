// The reduced-edition conversion: the space rule and a copy that fails.
#include "support/model/LiteConversion.h"

#include "support/model/tests/FakeInstallFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace supporttest;

TEST(LiteConversionTest, SpaceRuleCountsTheReplacedFileAndRefusesEquality)
{
    const struct
    {
        std::uint64_t free;
        bool existingTarget;
        bool converted;
    } cases[] = {
        {11, false, true},  // more than the 10 bytes of the source
        {10, false, false}, // exactly the source's size: refused
        {6, true, false},   // 6 free + 4 of the old target = 10: refused
        // 7 + 4 passes the rule, but the new copy is made beside the old one before it replaces it,
        // which needs the whole size: the copy says there is no space.
        {7, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        FakeFiles files;
        files.addFile("/d/a.QVL", "0123456789");
        if (c.existingTarget)
            files.addFile("/d/a.QV1", "old!");
        files.free = c.free;
        HookedPrompter prompter;
        prompter.script.answer(framework::IDOK);
        EXPECT_EQ(support::ConvertLiteFile("/d/a.QVL", "/d/a.QV1", files, prompter.script, "Qvxm5Spt"),
                  c.converted);
        ASSERT_EQ(prompter.texts().size(), 1u);
        if (c.converted) {
            EXPECT_EQ(prompter.texts().back(),
                      "フォルダー[ /d/ ] に見積書ファイル[ a ] を変換保存しました\n正常終了しました");
            EXPECT_EQ(prompter.script.shown().back().caption, "正常終了");
            EXPECT_EQ(files.files["/d/a.QV1"], "0123456789");
        } else {
            EXPECT_EQ(prompter.texts().back(), "ﾃﾞｨｽｸの残量不足のため変換作業ができませんでした。");
            EXPECT_EQ(prompter.script.shown().back().caption, "変換操作");
            EXPECT_EQ(files.files.count("/d/a.QV1"), c.existingTarget ? 1u : 0u);
        }
    }
}

TEST(LiteConversionTest, AMissingSourceAndAFailedCopyAreReportedAndNoSuccessFollows)
{
    FakeFiles files;
    HookedPrompter prompter;
    prompter.script.answer(framework::IDOK);
    EXPECT_FALSE(support::ConvertLiteFile("/d/none.QVL", "/d/none.QV1", files, prompter.script, "Qvxm5Spt"));
    EXPECT_EQ(prompter.texts().back(), "ライト版見積書 [/d/none.QVL] が見つかりませんでした");
    EXPECT_EQ(prompter.script.shown().back().caption, "Qvxm5Spt");

    files.addFile("/d/a.QVL", "0123456789");
    files.failingCopies.insert("/d/a.QV1");
    prompter.script.answer(framework::IDOK);
    EXPECT_FALSE(support::ConvertLiteFile("/d/a.QVL", "/d/a.QV1", files, prompter.script, "Qvxm5Spt"));
    EXPECT_EQ(prompter.texts().back(), "ファイル[/d/a.QV1]のコピーに失敗しました。");
    EXPECT_EQ(prompter.texts().size(), 2u);
}

} // namespace
