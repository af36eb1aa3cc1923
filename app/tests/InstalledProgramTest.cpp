// The program as `cmake --install` lays it out, started as a user starts it: every installed
// executable finds its libraries (libCfgkit.so in the prefix, through the programs' own run path, not
// the build's) and needs nothing of Qt beyond its public interface, the support tool starts, and an
// estimate opened through the installed Qvxm5W opens in
// the installed qvx5, which registers the program for the user from a prefix the desktop does not
// look in. The build is installed into a fresh prefix whose name holds a blank; QVX_INSTALLED_PREFIX
// names an install to check instead (scripts/check-program: the program as a user builds it).
#include "app/tests/ProgramRun.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QVX_CMAKE_COMMAND
#error "QVX_CMAKE_COMMAND must name cmake, QVX_BINARY_DIR the build to install"
#endif

namespace {

namespace fs = std::filesystem;
using programrun::Outcome;
using programrun::UserFolders;

constexpr const char* kPrograms[] = {"qvx5", "Qvxm5Spt", "Qvxm5W", "Pagevu"};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The install under test: the one QVX_INSTALLED_PREFIX names, or this build installed afresh.
class InstalledProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* given = std::getenv("QVX_INSTALLED_PREFIX");
        if (given && *given) {
            m_prefix = given;
            return;
        }
        m_prefix = m_dir.file("opt q/qvx5");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(QVX_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(QVX_BINARY_DIR),
                       QStringLiteral("--prefix"), QString::fromStdString(m_prefix.string())});
        ASSERT_TRUE(install.waitForFinished(600000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    }

    // A user's environment: fresh folders, no printer, the offscreen platform, unattended runs, and
    // desktop data folders that do not hold the prefix.
    QProcessEnvironment userEnvironment(const UserFolders& user) const
    {
        QProcessEnvironment env = programrun::UserEnvironment(user);
        env.insert("XDG_DATA_DIRS", QString::fromStdString(user.root.file("system-share").string()));
        env.insert("XDG_CONFIG_DIRS", QString::fromStdString(user.root.file("system-xdg").string()));
        return env;
    }

    fs::path program(const char* name) const { return m_prefix / "bin" / name; }

    testsupport::TempDir m_dir{"qvx-install"};
    fs::path m_prefix;
};

// Runs program with args and env and reads its standard error, and that of every program it starts,
// to the end: until all of them have closed it.
std::string ErrorsToTheEnd(const fs::path& program, const std::vector<std::string>& args,
                           const QProcessEnvironment& env)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    ::posix_spawn_file_actions_addclose(&actions, fds[0]);
    ::posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const QString& entry : env.toStringList())
        envStrings.push_back(entry.toStdString());
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string text;
    if (error == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        char buffer[4096];
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 1000) < 0 && errno != EINTR)
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the programs did not end";
                break;
            }
            if (p.revents == 0)
                continue;
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    } else {
        ADD_FAILURE() << program << " did not start: " << error;
    }
    ::close(fds[0]);
    return text;
}

// Every program is there and finds every library it needs; ours, libCfgkit.so, in the prefix.
TEST_F(InstalledProgram, EveryProgramFindsItsLibrariesInThePrefix)
{
    std::error_code ec;
    const fs::path lib = fs::canonical(m_prefix / "lib", ec);
    ASSERT_FALSE(ec) << "no " << (m_prefix / "lib");
    for (const char* name : kPrograms) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(program(name)));
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QString::fromStdString(program(name).string())});
        ASSERT_TRUE(ldd.waitForFinished(60000));
        const std::string libraries = ldd.readAllStandardOutput().toStdString();
        EXPECT_EQ(ldd.exitCode(), 0) << libraries;
        EXPECT_EQ(libraries.find("not found"), std::string::npos) << libraries;
        const std::size_t cfgkit = libraries.find("libCfgkit.so => ");
        if (std::string_view(name) == "qvx5" || std::string_view(name) == "Qvxm5Spt") {
            ASSERT_NE(cfgkit, std::string::npos) << libraries;
            const std::size_t start = cfgkit + std::strlen("libCfgkit.so => ");
            const fs::path found = libraries.substr(start, libraries.find(" (", start) - start);
            EXPECT_EQ(fs::canonical(found, ec).string().rfind(lib.string() + "/", 0), 0u) << found;
        }
    }
    // The desktop entries of the program and of the support tool.
    EXPECT_TRUE(fs::is_regular_file(m_prefix / "share/applications/qvx5.desktop"));
    EXPECT_NE(ReadText(m_prefix / "share/applications/qvx5-support.desktop").find("\nName=Quovex サポート\n"),
              std::string::npos);
}

// The names Qt's public headers give its own functions (qt_assert, qt_version_tag, ...): those of the
// modules the programs are built on, not of its test library, whose header declares functions QtGui
// exports for it alone (qt_sendShortcutOverrideEvent).
std::set<QString> PublicQtNames()
{
    static const QRegularExpression name(QStringLiteral("\\bqt_[A-Za-z0-9_]+"));
    std::set<QString> names;
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    for (const char* module : {"QtCore", "QtGui", "QtWidgets", "QtPrintSupport", "QtNetwork"}) {
        const QDir folder(headers.filePath(QString::fromLatin1(module)));
        for (const QString& header : folder.entryList({QStringLiteral("*.h")}, QDir::Files)) {
            const std::string text = ReadText(folder.filePath(header).toStdString());
            for (const QRegularExpressionMatch& m : name.globalMatch(QString::fromStdString(text)))
                names.insert(m.captured());
        }
    }
    return names;
}

// Every program and our library use Qt through its public interface alone: no private API, and no
// function of Qt's own (qt_...) that its public headers do not declare. Either may change or go in a
// Qt update, and the program would not load at all.
TEST_F(InstalledProgram, EveryProgramUsesOnlyQtsPublicInterface)
{
    const std::set<QString> publicNames = PublicQtNames();
    ASSERT_TRUE(publicNames.count(QStringLiteral("qt_assert")))
        << "no Qt headers in " << QLibraryInfo::path(QLibraryInfo::HeadersPath).toStdString();
    std::vector<fs::path> files;
    for (const char* name : kPrograms)
        files.push_back(program(name));
    for (const fs::directory_entry& entry : fs::directory_iterator(m_prefix / "lib/qvx5"))
        if (entry.path().string().find(".so") != std::string::npos && !entry.is_symlink())
            files.push_back(entry.path());
    int fromQt = 0; // symbols read from Qt, in all of them (our library uses none)
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("--dynamic"), QStringLiteral("--undefined-only"),
                                        QStringLiteral("--demangle"), QString::fromStdString(file.string())});
        ASSERT_TRUE(nm.waitForFinished(60000));
        ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
        const QString symbols = QString::fromUtf8(nm.readAllStandardOutput());
        for (const QString& line : symbols.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // "                 U <name>@<version>"
            const QString symbol = line.trimmed().mid(2);
            const qsizetype at = symbol.lastIndexOf(QLatin1Char('@'));
            const QString version = at < 0 ? QString() : symbol.mid(at + 1);
            if (!version.startsWith(QStringLiteral("Qt_")))
                continue;
            ++fromQt;
            EXPECT_FALSE(version.contains(QStringLiteral("PRIVATE"))) << symbol.toStdString();
            if (symbol.startsWith(QStringLiteral("qt_"))) {
                const QString name =
                    symbol.left(symbol.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]"))));
                EXPECT_TRUE(publicNames.count(name))
                    << "not in Qt's public headers: " << symbol.toStdString();
            }
        }
    }
    EXPECT_GT(fromQt, 1000);
}

// The support tool starts on the offscreen platform: its libraries are loaded, its application is
// made (the platform plug-in is loaded) and it is still running.
TEST_F(InstalledProgram, TheSupportToolStarts)
{
    UserFolders user;
    QProcess support;
    support.setProcessEnvironment(userEnvironment(user));
    support.setWorkingDirectory(QString::fromStdString(user.home.string()));
    support.start(QString::fromStdString(program("Qvxm5Spt").string()), {});
    ASSERT_TRUE(support.waitForStarted(60000));
    const fs::path maps = "/proc/" + std::to_string(support.processId()) + "/maps";
    bool started = false;
    std::string mapped;
    for (int i = 0; i < 1200 && support.state() == QProcess::Running && !started; ++i) {
        mapped = ReadText(maps);
        started = mapped.find("libqoffscreen.so") != std::string::npos;
        if (!started)
            support.waitForFinished(100);
    }
    EXPECT_TRUE(started) << support.readAllStandardError().toStdString();
    EXPECT_EQ(support.state(), QProcess::Running);
    EXPECT_NE(mapped.find((m_prefix / "lib").string()), std::string::npos)
        << "libCfgkit.so not from the prefix";
    support.kill();
    support.waitForFinished(60000);
}

// An estimate opened through the installed Qvxm5W, as the desktop opens it: the launcher registers
// the program for the user (the prefix is none of the desktop's folders) and the installed qvx5 opens
// the file.
TEST_F(InstalledProgram, AnEstimateOpensThroughTheLauncher)
{
    UserFolders user;
    const testsupport::BuiltEstimate estimate =
        testsupport::BuildEstimate(user.root.file("見積 A.QV1"), "W 仮設工事\n  L 足場 q=10 p=1200\n");
    const std::string errors = ErrorsToTheEnd(program("Qvxm5W"), {estimate.path}, userEnvironment(user));

    Outcome outcome;
    outcome.errorOutput = QString::fromStdString(errors);
    for (const QString& line : outcome.errorOutput.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("qvx5: ")))
            outcome.said << line.mid(6);
    EXPECT_TRUE(outcome.said.contains(QStringLiteral("exit command"))) << errors;
    programrun::ExpectNoSanitizerReport(outcome);
    platform::RegistryStore store(user.home / ".config" / "Norvane");
    platform::Profile profile(store, "Norvane", "Qvx5L");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), estimate.path) << errors;

    const std::string entry = ReadText(user.home / ".local/share/applications/qvx5.desktop");
    EXPECT_NE(entry.find("\nExec="), std::string::npos) << entry;
    EXPECT_NE(entry.find(program("Qvxm5W").string()), std::string::npos) << entry;
    EXPECT_NE(ReadText(user.home / ".config/mimeapps.list").find("application/x-qvx5-estimate=qvx5.desktop;"),
              std::string::npos);
}

} // namespace
