// The start-up smoke test: the real qvx5 on the offscreen platform with fresh folders and no printer,
// unattended (it answers its boxes with their default buttons after 1.5 s, so the splash's timer
// fires while a box is open, and it runs its exit command once idle): a first start opening an
// estimate from the command line, a second start on the same folders, two instances started at
// once. Each must end with exit status 0, without a sanitizer report, showing only the boxes a
// user should see.
#include "platform/instances/OpenFileTable.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "settings/AppPaths.h"
#include "settings/CrashRecoveryList.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

#ifndef QVX5_EXECUTABLE
#error "QVX5_EXECUTABLE must name the program under test"
#endif

namespace {

constexpr const char* kPrinterNote = "box: Quovex ライト版: 通常使うﾌﾟﾘﾝﾀｰが設定されていません。";
constexpr const char* kSettingsRequest = "box: 初期設定: システム設定を行ってください。";
constexpr const char* kPanesShown = "panes: 単位台帳, 工種階層"; // the tree in front of the master ledger

// A user's fresh folders: home, the XDG folders inside it, a private runtime folder.
struct UserFolders
{
    testsupport::TempDir root{"qvx-smoke"};
    std::filesystem::path home = root.file("home");
    std::filesystem::path runtime = root.file("run");

    UserFolders()
    {
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
    std::filesystem::path dataFolder() const { return home / ".local/share/Norvane/Qvx5L"; }
    std::filesystem::path workFolder() const
    {
        return AppPaths::WorkFolderOf(dataFolder(), AppPaths::SafeUserName());
    }
};

struct Outcome
{
    int exitCode = -1;
    bool normalExit = false;
    QStringList said;    // the program's own "qvx5: " lines
    QString errorOutput; // everything on standard error
};

std::unique_ptr<QProcess> startProgram(const UserFolders& user, const QStringList& args)
{
    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const char* keep : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LANG"})
        if (mine.contains(keep))
            env.insert(keep, mine.value(keep));
    env.insert("HOME", QString::fromStdString(user.home.string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(user.runtime.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CUPS_SERVER", "/nonexistent/cups.sock"); // no printer, whatever the machine has
    env.insert("QVX_AUTOTEST_ANSWER_MS", "1500");
    env.insert("QVX_AUTOTEST_EXIT_MS", "300");
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(QString::fromStdString(user.home.string()));
    process->start(QStringLiteral(QVX5_EXECUTABLE), args);
    return process;
}

Outcome finish(QProcess& process)
{
    Outcome outcome;
    EXPECT_TRUE(process.waitForFinished(180000)) << "qvx5 did not end";
    outcome.normalExit = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.errorOutput = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : outcome.errorOutput.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("qvx5: ")))
            outcome.said << line.mid(6);
    return outcome;
}

QStringList boxesOf(const Outcome& outcome)
{
    QStringList boxes;
    for (const QString& line : outcome.said)
        if (line.startsWith(QStringLiteral("box: ")))
            boxes << line.left(line.indexOf(QStringLiteral("。")) + 1);
    return boxes;
}

void expectCleanEnd(const Outcome& outcome)
{
    EXPECT_TRUE(outcome.normalExit);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.said.contains(QStringLiteral("idle"))) << outcome.errorOutput.toStdString();
    EXPECT_TRUE(outcome.said.contains(QStringLiteral("exit command")));
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_FALSE(outcome.errorOutput.contains(QLatin1String(report)))
            << outcome.errorOutput.toStdString();
}

// Nothing of an ended instance is left in the shared table, the crash list or the work folder's
// undo databases.
void expectNothingLeft(const UserFolders& user)
{
    EXPECT_EQ(platform::OpenFileTable(user.runtime / "Norvane-Qvx5L" / "open-estimates").count(), 0);
    std::error_code ec;
    EXPECT_TRUE(CrashRecoveryList(user.workFolder()).Entries(ec).empty());
    for (const auto& e : std::filesystem::directory_iterator(user.workFolder(), ec))
        EXPECT_FALSE(e.path().filename().string().ends_with("UnDoDt.$$$")) << e.path();
}

TEST(Smoke, FirstStartWithAnEstimateThenASecondStart)
{
    UserFolders user;
    const testsupport::BuiltEstimate estimate =
        testsupport::BuildEstimate(user.root.file("見積 A.QV1"), "W 仮設工事\n  L 足場 q=10 p=1200\n");

    auto first = startProgram(user, {QString::fromStdString(estimate.path)});
    const Outcome one = finish(*first);
    expectCleanEnd(one);
    EXPECT_EQ(boxesOf(one), (QStringList{kPrinterNote, kSettingsRequest}));
    EXPECT_TRUE(one.said.contains(QString::fromUtf8(kPanesShown))) << one.said.join('\n').toStdString();
    expectNothingLeft(user);
    platform::RegistryStore store(user.home / ".config" / "Norvane");
    platform::Profile profile(store, "Norvane", "Qvx5L");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), estimate.path); // it was opened
    for (const char* unasked : {"見積書", "原本"})
        EXPECT_FALSE(std::filesystem::exists(user.home / unasked)) << unasked;

    auto second = startProgram(user, {});
    const Outcome two = finish(*second);
    expectCleanEnd(two);
    EXPECT_EQ(boxesOf(two), QStringList{kPrinterNote});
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
    auto run = startProgram(user, {QString::fromStdString(text.string())});
    const Outcome outcome = finish(*run);
    EXPECT_TRUE(outcome.normalExit);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(boxesOf(outcome),
              QStringList{QStringLiteral("box: Quovex ライト版: エラーのため[") +
                          QString::fromStdString(text.string()) + QStringLiteral("]が開けませんでした。")});
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_FALSE(outcome.errorOutput.contains(QLatin1String(report)))
            << outcome.errorOutput.toStdString();
    expectNothingLeft(user);
}

TEST(Smoke, TwoInstancesStartedAtOnceOnFreshFolders)
{
    UserFolders user;
    auto a = startProgram(user, {});
    auto b = startProgram(user, {});
    const Outcome first = finish(*a);
    const Outcome second = finish(*b);
    for (const Outcome* outcome : {&first, &second}) {
        expectCleanEnd(*outcome);
        for (const QString& box : boxesOf(*outcome))
            EXPECT_TRUE(box == QString::fromUtf8(kPrinterNote) || box == QString::fromUtf8(kSettingsRequest))
                << box.toStdString();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(user.dataFolder() / "Printer.mdb"));
    EXPECT_TRUE(std::filesystem::is_regular_file(user.dataFolder() / "CorpName.mdb"));
    expectNothingLeft(user);
}

} // namespace
