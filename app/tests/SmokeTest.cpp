// The start-up smoke test: the real qvx5 on the offscreen platform with fresh folders and no printer,
// unattended (it answers its boxes with their default buttons after 1.5 s, so the splash's timer
// fires while a box is open, and it runs its exit command once idle): a first start opening an
// estimate from the command line, a second start on the same folders, two instances started at
// once. Each must end with exit status 0, without a sanitizer report, showing only the boxes a
// user should see.
#include "app/tests/ProgramRun.h"
#include "platform/instances/OpenFileTable.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "settings/AppPaths.h"
#include "settings/CrashRecoveryList.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr const char* kPrinterNote = "box: Quovex ライト版: 通常使うﾌﾟﾘﾝﾀｰが設定されていません。";
constexpr const char* kSettingsRequest = "box: 初期設定: システム設定を行ってください。";
constexpr const char* kPanesShown = "panes: 単位台帳, 工種階層"; // the tree in front of the master ledger

using programrun::Outcome;
using programrun::UserFolders;

void expectCleanEnd(const Outcome& outcome)
{
    EXPECT_TRUE(outcome.normalExit);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.said.contains(QStringLiteral("idle"))) << outcome.errorOutput.toStdString();
    EXPECT_TRUE(outcome.said.contains(QStringLiteral("exit command")));
    programrun::ExpectNoSanitizerReport(outcome);
}

// Nothing of an ended instance is left in the shared table, the crash list or the work folder's
// undo databases.
void expectNothingLeft(const UserFolders& user)
{
    EXPECT_EQ(platform::OpenFileTable(user.runtime / "Norvane-Qvx5L" / "open-estimates").count(), 0);
    std::error_code ec;
    EXPECT_TRUE(settings::CrashRecoveryList(user.workFolder()).Entries(ec).empty());
    for (const auto& e : std::filesystem::directory_iterator(user.workFolder(), ec))
        EXPECT_FALSE(e.path().filename().string().ends_with("UnDoDt.$$$")) << e.path();
}

TEST(Smoke, FirstStartWithAnEstimateThenASecondStart)
{
    UserFolders user;
    const testsupport::BuiltEstimate estimate =
        testsupport::BuildEstimate(user.root.file("見積 A.QV1"), "W 仮設工事\n  L 足場 q=10 p=1200\n");

    auto first = programrun::StartProgram(user, {QString::fromStdString(estimate.path)});
    const Outcome one = programrun::Finish(*first);
    expectCleanEnd(one);
    EXPECT_EQ(programrun::BoxesOf(one), (QStringList{kPrinterNote, kSettingsRequest}));
    EXPECT_TRUE(one.said.contains(QString::fromUtf8(kPanesShown))) << one.said.join('\n').toStdString();
    expectNothingLeft(user);
    platform::RegistryStore store(user.home / ".config" / "Norvane");
    platform::Profile profile(store, "Norvane", "Qvx5L");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), estimate.path); // it was opened
    for (const char* unasked : {"見積書", "原本"})
        EXPECT_FALSE(std::filesystem::exists(user.home / unasked)) << unasked;

    auto second = programrun::StartProgram(user, {});
    const Outcome two = programrun::Finish(*second);
    expectCleanEnd(two);
    EXPECT_EQ(programrun::BoxesOf(two), QStringList{kPrinterNote});
    EXPECT_TRUE(two.said.contains(QString::fromUtf8(kPanesShown))) << two.said.join('\n').toStdString();
    expectNothingLeft(user);
}

// What a file manager's double-click on a file that is no estimate does: one message saying why, then
// a clean end with status 1 and nothing left behind.
TEST(Smoke, AFileThatIsNoEstimateEndsTheStartWithOneMessage)
{
    UserFolders user;
    const auto text = user.root.file("メモ.QV1");
    std::ofstream(text) << "これは見積書ではありません";
    auto run = programrun::StartProgram(user, {QString::fromStdString(text.string())});
    const Outcome outcome = programrun::Finish(*run);
    EXPECT_TRUE(outcome.normalExit);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(programrun::BoxesOf(outcome),
              QStringList{QStringLiteral("box: Quovex ライト版: エラーのため[") +
                          QString::fromStdString(text.string()) + QStringLiteral("]が開けませんでした。")});
    programrun::ExpectNoSanitizerReport(outcome);
    expectNothingLeft(user);
}

TEST(Smoke, TwoInstancesStartedAtOnceOnFreshFolders)
{
    UserFolders user;
    auto a = programrun::StartProgram(user, {});
    auto b = programrun::StartProgram(user, {});
    const Outcome first = programrun::Finish(*a);
    const Outcome second = programrun::Finish(*b);
    for (const Outcome* outcome : {&first, &second}) {
        expectCleanEnd(*outcome);
        for (const QString& box : programrun::BoxesOf(*outcome))
            EXPECT_TRUE(box == QString::fromUtf8(kPrinterNote) || box == QString::fromUtf8(kSettingsRequest))
                << box.toStdString();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(user.dataFolder() / "Printer.mdb"));
    EXPECT_TRUE(std::filesystem::is_regular_file(user.dataFolder() / "CorpName.mdb"));
    expectNothingLeft(user);
}

} // namespace
