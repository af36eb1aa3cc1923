// The forms of the start-up command line.
#include "app/core/StartupCommandLine.h"

#include <gtest/gtest.h>

namespace {

// Checks the parser, the merging with Qt's leftovers and the message on unknown switches, using
// plain argument lists and no running application. The parser is driven by a table whose rows give
// the arguments and every expected field. A new form of the command line therefore needs a new
// row, not new code.
TEST(StartupCommandLine, ParsesEachForm)
{
    // The members stand in the order in which the rows below fill them, so a member added in the
    // middle shifts the values of every row.
    struct Case
    {
        std::vector<std::string> args;
        bool fileGiven;
        std::string fileText;
        bool crashReopen;
        std::optional<framework::FileKind> newFileKind;
        bool developer;
        std::vector<std::string> unknown;
    };
    // Neighbouring rows mark the borders between forms. The crash marker in capitals is cut off
    // and leaves "/w/5f_a.QV1", while in small letters it stays part of the name; the new-file
    // markers match in either case. "-EDIT" alone turns the developer mode on, with "x" beside it
    // it does not, and after "--" it is a name.
    const Case cases[] = {
        {{}, false, "", false, std::nullopt, false, {}},
        {{"/home/u/見積 A.QV1"}, true, "/home/u/見積 A.QV1", false, std::nullopt, false, {}},
        // A name arrives whole: its quotes belong to it.
        {{"\"/home/u/a.QV1\""}, true, "\"/home/u/a.QV1\"", false, std::nullopt, false, {}},
        {{"/home/u/a.QV1\""}, true, "/home/u/a.QV1\"", false, std::nullopt, false, {}},
        {{"/home/u/a", "b.QV1"}, true, "/home/u/a b.QV1", false, std::nullopt, false, {}},
        {{"ERR_FILE_OPEN_FILE.QV1_DMY/w/5f_a.QV1"}, true, "/w/5f_a.QV1", true, std::nullopt, false, {}},
        {{"err_file_open_file.qv1_dmy/w/a.QV1"},
         true,
         "err_file_open_file.qv1_dmy/w/a.QV1",
         false,
         std::nullopt,
         false,
         {}},
        {{"new_make_est_file.qv1_dmy"},
         true,
         "new_make_est_file.qv1_dmy",
         false,
         framework::FileKind::Estimate,
         false,
         {}},
        {{"NEW_MAKE_MST_FILE.QV1_DMY"},
         true,
         "NEW_MAKE_MST_FILE.QV1_DMY",
         false,
         framework::FileKind::Master,
         false,
         {}},
        {{"-EDIT"}, false, "", false, std::nullopt, true, {}},
        {{"-edit"}, false, "", false, std::nullopt, false, {"-edit"}},
        {{"-EDIT", "x"}, true, "x", false, std::nullopt, false, {}},
        {{"-EDITX"}, false, "", false, std::nullopt, false, {"-EDITX"}},
        // A switch is never a name; after "--" everything is.
        {{"-x.QV1"}, false, "", false, std::nullopt, false, {"-x.QV1"}},
        {{"-a", "./-x.QV1", "-b"}, true, "./-x.QV1", false, std::nullopt, false, {"-a", "-b"}},
        {{"--", "-x.QV1"}, true, "-x.QV1", false, std::nullopt, false, {}},
        {{"--", "-EDIT"}, true, "-EDIT", false, std::nullopt, false, {}},
        {{"--", "--"}, true, "--", false, std::nullopt, false, {}},
        {{"-"}, true, "-", false, std::nullopt, false, {}},
        {{""}, false, "", false, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        const app::StartupCommandLine p = app::StartupCommandLine::Parse(c.args);
        // The arguments in brackets are added to each failure message, since the rows share the
        // same checks; {"-EDIT", "x"} shows as "[-EDIT][x]", and an empty argument stays visible
        // as "[]".
        std::string trace;
        for (const std::string& a : c.args)
            trace += "[" + a + "]";
        SCOPED_TRACE(trace);
        EXPECT_EQ(p.fileGiven, c.fileGiven);
        EXPECT_EQ(p.fileText, c.fileText);
        EXPECT_EQ(p.crashReopen, c.crashReopen);
        EXPECT_EQ(p.newFileKind, c.newFileKind);
        EXPECT_EQ(p.developerMode, c.developer);
        EXPECT_EQ(p.unknownSwitches, c.unknown);
    }
}

// Qt takes its own options out of the command line, also after "--"; the names after it are the
// original ones.
TEST(StartupCommandLine, TheNamesAfterTheEndOfSwitchesAreTheOriginalOnes)
{
    using Args = std::vector<std::string>;
    // Without "--" the result is just what Qt left, so "-reverse" does not come back.
    EXPECT_EQ(app::StartupCommandLine::ProgramArguments({"-reverse", "a.QV1"}, {"a.QV1"}), Args{"a.QV1"});
    // Qt has taken "-reverse" although it follows "--"; it returns from the original list, and
    // "--" is not doubled.
    EXPECT_EQ(app::StartupCommandLine::ProgramArguments({"-x", "--", "-reverse"}, {"-x", "--"}),
              (Args{"-x", "--", "-reverse"}));
    // An option with a value comes back whole, both "-style" and "b".
    EXPECT_EQ(app::StartupCommandLine::ProgramArguments({"--", "-style", "b"}, {"--"}),
              (Args{"--", "-style", "b"}));
    // Two empty lists are valid input and give an empty list.
    EXPECT_EQ(app::StartupCommandLine::ProgramArguments({}, {}), Args{});
}

TEST(StartupCommandLine, UnknownSwitchesAreNamedWithTheWayToOpenSuchAName)
{
    // With no unknown switch the text is empty, so a caller can test it for emptiness.
    EXPECT_EQ(app::StartupCommandLine::Parse({"a.QV1"}).UnknownSwitchText(), "");
    // Both switches are listed in their order, but the advice on opening such a file uses only the
    // first as its example.
    EXPECT_EQ(
        app::StartupCommandLine::Parse({"-x.QV1", "-q"}).UnknownSwitchText(),
        "コマンドラインの 「-x.QV1」「-q」 は使えないスイッチです。無視して起動します。\n"
        "名前が「-」で始まるファイルを開くときは、「./-x.QV1」または「-- -x.QV1」のように指定してください。");
}

} // namespace
