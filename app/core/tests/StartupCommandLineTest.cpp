// The forms of the start-up command line.
#include "app/core/StartupCommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupCommandLine, ParsesEachForm)
{
    struct Case
    {
        std::vector<std::string> args;
        bool fileGiven;
        std::string fileText;
        bool crashReopen;
        std::optional<framework::FileKind> newFileKind;
        bool developer;
    };
    const Case cases[] = {
        {{}, false, "", false, std::nullopt, false},
        {{"/home/u/見積 A.QV1"}, true, "/home/u/見積 A.QV1", false, std::nullopt, false},
        {{"\"/home/u/a.QV1\""}, true, "/home/u/a.QV1", false, std::nullopt, false}, // quoted = unquoted
        {{"ERR_FILE_OPEN_FILE.QV1_DMY/w/5f_a.QV1"}, true, "/w/5f_a.QV1", true, std::nullopt, false},
        {{"err_file_open_file.qv1_dmy/w/a.QV1"},
         true,
         "err_file_open_file.qv1_dmy/w/a.QV1",
         false,
         std::nullopt,
         false},
        {{"new_make_est_file.qv1_dmy"},
         true,
         "new_make_est_file.qv1_dmy",
         false,
         framework::FileKind::Estimate,
         false},
        {{"NEW_MAKE_MST_FILE.QV1_DMY"},
         true,
         "NEW_MAKE_MST_FILE.QV1_DMY",
         false,
         framework::FileKind::Master,
         false},
        {{"-EDIT"}, false, "", false, std::nullopt, true},
        {{"-edit"}, false, "", false, std::nullopt, false},
        {{"-EDIT", "x"}, true, "-EDIT x", false, std::nullopt, false},
        {{"-EDITX"}, false, "", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const app::StartupCommandLine p = app::StartupCommandLine::Parse(c.args);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
        EXPECT_EQ(p.fileGiven, c.fileGiven);
        EXPECT_EQ(p.fileText, c.fileText);
        EXPECT_EQ(p.crashReopen, c.crashReopen);
        EXPECT_EQ(p.newFileKind, c.newFileKind);
        EXPECT_EQ(p.developerMode, c.developer);
    }
}

} // namespace
