// The kind table, the classification of chosen names, the open dispatch and the backup names.
#include "files/model/FileNameRules.h"

#include "settings/FileKinds.h"
#include "settings/HelperFunctions.h"

#include <gtest/gtest.h>

namespace {

using files::ChosenKind;
using files::OpenAction;
using files::OpenCommand;
using framework::FileKind;

// A kind is looked up in two ways, from the kind to its row and from an extension back to the
// kind. The lookup back knows fewer names than the rows hold, so both ways are checked.
TEST(FileNameRules, TheKindTableIsTheOneEveryPartReads)
{
    // The fields are C strings, so EXPECT_STREQ compares their characters; EXPECT_EQ would compare
    // the pointers.
    EXPECT_STREQ(settings::FileKindTable(framework::FileKind::Estimate).extension, ".QV1");
    EXPECT_STREQ(settings::FileKindTable(framework::FileKind::Master).extension, ".QM2");
    EXPECT_STREQ(settings::FileKindTable(framework::FileKind::Estimate).reducedExtension, ".QVL");
    EXPECT_STREQ(settings::FileKindTable(framework::FileKind::Master).name, "原本");
    // The rows spell extensions in upper case but the lookup ignores case, so ".qv1" and ".Qm2"
    // both find their kind.
    EXPECT_EQ(settings::FileKindOfExtension(".qv1"), framework::FileKind::Estimate);
    EXPECT_EQ(settings::FileKindOfExtension(".Qm2"), framework::FileKind::Master);
    // ".QVL" stands in the estimate's row, yet the lookup gives no kind for it. Code that accepts
    // a reduced file has to test for it separately.
    EXPECT_EQ(settings::FileKindOfExtension(".QVL"), std::nullopt);
    // The suffix goes after the full name, so the backup still carries ".QV1" inside it.
    // Classification depends on that to tell an estimate's backup from a master's.
    EXPECT_EQ(settings::BackupFileName("/e/A.QV1", 3), "/e/A.QV1.Bak3");
    // The copy buffer and the engine read the same table through GetEstFileType.
    EXPECT_EQ(settings::GetEstFileType("/e/a.qv1"), framework::FileKind::Estimate);
    EXPECT_EQ(settings::GetEstFileType("/e/a.QVL"), std::nullopt);
}

// A name that already fits the requested kind is returned as typed. Otherwise the last extension,
// known or not, gives way to that kind's own: "/e/ABC.QM2.Bak1" asked for as an estimate loses
// just ".Bak1" and becomes "/e/ABC.QM2.QV1".
TEST(FileNameRules, ChosenNamesAreClassifiedAndRebuilt)
{
    using enum FileKind;
    const struct
    {
        const char* chosen;
        FileKind kind;
        // Backup needs the requested kind's extension before the ".BakN" part, in any case.
        // "/e/ABC.BAK2" has none, so it counts as a current name and ".BAK2" is replaced.
        ChosenKind expectedKind;
        const char* expectedPath;
    } cases[] = {
        {"/e/abc", Estimate, ChosenKind::Current, "/e/abc.QV1"},
        {"/e/abc.txt", Estimate, ChosenKind::Current, "/e/abc.QV1"},
        {"/e/abc.qv1", Estimate, ChosenKind::Current, "/e/abc.qv1"}, // the spelling on disk is kept
        {"/e/abc.QV1", Master, ChosenKind::Current, "/e/abc.QM2"},   // the master dialog asks for masters
        {"/e/abc", Master, ChosenKind::Current, "/e/abc.QM2"},
        {"/e/ABC.QV1.BAK2", Estimate, ChosenKind::Backup, "/e/ABC.QV1.BAK2"},
        {"/e/ABC.qv1.bak2", Estimate, ChosenKind::Backup, "/e/ABC.qv1.bak2"},
        {"/e/ABC.QM2.Bak1", Master, ChosenKind::Backup, "/e/ABC.QM2.Bak1"},
        {"/e/ABC.QM2.Bak1", Estimate, ChosenKind::Current,
         "/e/ABC.QM2.QV1"}, // a master's backup is no estimate's
        {"/e/ABC.BAK2", Estimate, ChosenKind::Current, "/e/ABC.QV1"},
        {"/e/軽.QVL", Estimate, ChosenKind::Reduced, "/e/軽.QVL"},
        {"/e/軽.qvl", Estimate, ChosenKind::Reduced, "/e/軽.qvl"},
        {"/e/軽.QVL", Master, ChosenKind::Current, "/e/軽.QM2"}, // no reduced edition of masters
        {"/e/old.QVO", Estimate, ChosenKind::OldForm1, "/e/old.QVO"},
        {"/e/old.QVS", Estimate, ChosenKind::OldForm2, "/e/old.QVS"},
        {"/e/old.qms", Master, ChosenKind::OldForm2, "/e/old.qms"},
        {"/e/工事.v2", Estimate, ChosenKind::Current, "/e/工事.QV1"},
    };
    for (const auto& c : cases) {
        const files::ChosenName chosen = files::ClassifyChosenName(c.chosen, c.kind);
        // The kind is in the message because the same name, such as "/e/軽.QVL", is tried under
        // both kinds with different results.
        EXPECT_EQ(chosen.kind, c.expectedKind) << c.chosen << " kind " << static_cast<int>(c.kind);
        EXPECT_EQ(chosen.path, c.expectedPath) << c.chosen << " kind " << static_cast<int>(c.kind);
    }
}

// The same path can lead to different actions, depending on the command: "/e/A.QM2" does nothing
// from the estimate dialog but opens a master from the shell.
TEST(FileNameRules, OpenCommandsDispatchByExtension)
{
    using enum FileKind;
    const struct
    {
        const char* path;
        OpenCommand command;
        OpenAction action;
        // Empty exactly where the action is Nothing, so a caller must look at the action before it
        // reads the kind.
        std::optional<FileKind> kind;
        // Filled for conversions alone. A backup gives its stem, an underscore and its suffix as
        // spelled, so "ABC.QV1.Bak2" becomes "ABC_Bak2"; a reduced file gives its stem.
        const char* suggested;
    } cases[] = {
        {"/e/A.QV1", OpenCommand::DialogEstimate, OpenAction::OpenEstimate, Estimate, ""},
        {"/e/A.qv1", OpenCommand::DialogEstimate, OpenAction::OpenEstimate, Estimate, ""},
        {"/e/A.QV1", OpenCommand::DialogMaster, OpenAction::Nothing, std::nullopt, ""},
        {"/e/A.QM2", OpenCommand::DialogMaster, OpenAction::OpenMaster, Master, ""},
        {"/e/A.QM2", OpenCommand::DialogEstimate, OpenAction::Nothing, std::nullopt, ""},
        {"/e/ABC.QV1.BAK2", OpenCommand::DialogEstimate, OpenAction::ConvertBackup, Estimate, "ABC_BAK2"},
        {"/e/ABC.QV1.Bak2", OpenCommand::DialogEstimate, OpenAction::ConvertBackup, Estimate, "ABC_Bak2"},
        {"/e/M.QM2.Bak1", OpenCommand::DialogMaster, OpenAction::ConvertBackup, Master, "M_Bak1"},
        {"/e/軽い.QVL", OpenCommand::DialogEstimate, OpenAction::ConvertReduced, Estimate, "軽い"},
        {"/e/軽い.QVL", OpenCommand::DialogMaster, OpenAction::Nothing, std::nullopt, ""},
        {"/e/old.QVO", OpenCommand::DialogEstimate, OpenAction::ConvertOldForm1, Estimate, "C1_N1"},
        {"/e/old.QMS", OpenCommand::DialogMaster, OpenAction::ConvertOldForm2, Master, "C1_N1"},
        // Start-up, restore and File New: current files and old versions only.
        {"/e/A.QV1", OpenCommand::NewOrOpen, OpenAction::OpenEstimate, Estimate, ""},
        {"/e/A.QM2", OpenCommand::NewOrOpen, OpenAction::OpenMaster, Master, ""},
        {"/e/old.QMO", OpenCommand::NewOrOpen, OpenAction::ConvertOldForm1, Master, "_"},
        {"/e/A.QV1.Bak1", OpenCommand::NewOrOpen, OpenAction::Nothing, std::nullopt, ""},
        {"/e/A.QVL", OpenCommand::NewOrOpen, OpenAction::Nothing, std::nullopt, ""},
        {"/e/A.txt", OpenCommand::DialogEstimate, OpenAction::Nothing, std::nullopt, ""},
        // A path from outside: either kind; a backup is of the kind its own extension names.
        {"/e/A.QV1", OpenCommand::Shell, OpenAction::OpenEstimate, Estimate, ""},
        {"/e/A.QM2", OpenCommand::Shell, OpenAction::OpenMaster, Master, ""},
        {"/e/A.QVL", OpenCommand::Shell, OpenAction::ConvertReduced, Estimate, "A"},
        {"/e/M.QM2.Bak3", OpenCommand::Shell, OpenAction::ConvertBackup, Master, "M_Bak3"},
        {"/e/E.qv1.bak1", OpenCommand::Shell, OpenAction::ConvertBackup, Estimate, "E_bak1"},
        {"/e/x.txt.Bak1", OpenCommand::Shell, OpenAction::Nothing, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Each row passes "C1" and "N1", but they show up just for old forms chosen in a dialog,
        // joined as "C1_N1". Under NewOrOpen an old form leaves them out and suggests the bare
        // "_".
        const files::OpenDecision d = files::DecideOpen(c.path, c.command, "C1", "N1");
        EXPECT_EQ(d.action, c.action) << c.path << " " << static_cast<int>(c.command);
        EXPECT_EQ(d.kind, c.kind) << c.path << " " << static_cast<int>(c.command);
        EXPECT_EQ(d.suggestedName, c.suggested) << c.path;
    }
}

// The backup's name is built from "[新規]", the estimate's name, an underscore and the work file's
// stem up to its first underscore, with the work file's extension. Estimates of the same name thus
// stay apart when their work files begin differently. Dots and slashes in the name turn into
// full-width forms, and a line break into an underscore.
TEST(FileNameRules, ANeverSavedEstimateIsBackedUpUnderASafeName)
{
    // The stem "5f1a2b3c_2a_0_" is cut at its first underscore, leaving "5f1a2b3c"; a stem without
    // one is used whole.
    EXPECT_EQ(files::NeverSavedBackupPath("/home/u/見積書", "工事A", "/w/5f1a2b3c_2a_0_.QV1"),
              "/home/u/見積書/[新規]工事A_5f1a2b3c.QV1");
    // The folder is joined whether or not it ends with a separator.
    EXPECT_EQ(files::NeverSavedBackupPath("/home/u/見積書/", "工事A", "/w/5f1a2b3c.QV1"),
              "/home/u/見積書/[新規]工事A_5f1a2b3c.QV1");
    // A name cannot reach another folder or hold control characters.
    EXPECT_EQ(files::NeverSavedBackupPath("/d", "../../etc/x\ny", "/w/1_2.QM2"),
              "/d/[新規]．．／．．／etc／x_y_1.QM2");
    // An empty name still gives a usable file name, since the prefix and the work file's part
    // remain.
    EXPECT_EQ(files::NeverSavedBackupPath("/d", "", "/w/1_2.QV1"), "/d/[新規]_1.QV1");
}

} // namespace
