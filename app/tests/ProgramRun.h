// Runs the real qvx5 as a user starts it, on the offscreen platform with fresh folders and no printer,
// unattended (app/AutomatedRun.h answers its boxes; app/MainRoadWalk.h can walk its windows), and
// collects what it said. The program is the build's own qvx5, or the one QVX_PROGRAM_UNDER_TEST names
// (scripts/check-program: the program as scripts/run builds it).
#pragma once

#include "settings/AppPaths.h"
#include "testsupport/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>

#ifndef QVX5_EXECUTABLE
#error "QVX5_EXECUTABLE must name the program under test"
#endif

namespace programrun {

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
        return settings::AppPaths::WorkFolderOf(dataFolder(), settings::AppPaths::SafeUserName());
    }
};

struct Outcome
{
    int exitCode = -1;
    bool normalExit = false;
    QStringList said;    // the program's own "qvx5: " lines
    QString errorOutput; // everything on standard error
};

inline QString ProgramUnderTest()
{
    const char* other = std::getenv("QVX_PROGRAM_UNDER_TEST");
    return other && *other ? QString::fromLocal8Bit(other) : QStringLiteral(QVX5_EXECUTABLE);
}

// A user's environment for an unattended run: user's folders, no printer, the offscreen platform; the
// boxes are answered after answerMs, the exit command runs exitMs after the start-up (none when
// negative).
inline QProcessEnvironment UserEnvironment(const UserFolders& user, int answerMs = 1500, int exitMs = 300)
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
    env.insert("QVX_AUTOTEST_ANSWER_MS", QString::number(answerMs));
    if (exitMs >= 0)
        env.insert("QVX_AUTOTEST_EXIT_MS", QString::number(exitMs));
    return env;
}

// Starts the program with args in UserEnvironment(user, answerMs, exitMs); extra adds variables (the
// walk's).
inline std::unique_ptr<QProcess> StartProgram(const UserFolders& user, const QStringList& args,
                                              const std::map<QString, QString>& extra = {},
                                              int answerMs = 1500, int exitMs = 300)
{
    QProcessEnvironment env = UserEnvironment(user, answerMs, exitMs);
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(QString::fromStdString(user.home.string()));
    process->start(ProgramUnderTest(), args);
    return process;
}

inline Outcome Finish(QProcess& process, int timeoutMs = 180000)
{
    Outcome outcome;
    EXPECT_TRUE(process.waitForFinished(timeoutMs)) << "qvx5 did not end";
    outcome.normalExit = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.errorOutput = QString::fromUtf8(process.readAllStandardError());
    for (const QString& line : outcome.errorOutput.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("qvx5: ")))
            outcome.said << line.mid(6);
    return outcome;
}

// The boxes shown, each as "box: <caption>: <text up to its first 。>" (all of it without one).
inline QStringList BoxesOf(const Outcome& outcome)
{
    QStringList boxes;
    for (const QString& line : outcome.said)
        if (line.startsWith(QStringLiteral("box: "))) {
            const qsizetype end = line.indexOf(QStringLiteral("。"));
            boxes << (end < 0 ? line : line.left(end + 1));
        }
    return boxes;
}

inline void ExpectNoSanitizerReport(const Outcome& outcome)
{
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_FALSE(outcome.errorOutput.contains(QLatin1String(report)))
            << outcome.errorOutput.toStdString();
}

} // namespace programrun
