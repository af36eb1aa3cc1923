#include "testsupport/Unprivileged.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kFolderVar = "QVX_UNPRIVILEGED_FOLDER";
constexpr const char* kUser = "nobody";
constexpr const char* kStartedMark = ".child-started";

std::filesystem::path MakeTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvx-user-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    return buf.data();
}

std::string CurrentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return {};
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace

UnprivilegedRun::UnprivilegedRun()
{
    if (::geteuid() == 0) {
        m_root = true;
        m_owned = true;
        m_folder = MakeTempFolder();
        const passwd* pw = ::getpwnam(kUser);
        if (!pw) {
            ADD_FAILURE() << "the suite runs as root but there is no user \"" << kUser
                          << "\" to run this test as an ordinary user";
            return;
        }
        if (::chown(m_folder.c_str(), pw->pw_uid, pw->pw_gid) != 0 || ::chmod(m_folder.c_str(), 0755) != 0)
            ADD_FAILURE() << "cannot hand " << m_folder << " to the user " << kUser << ": "
                          << std::strerror(errno);
        return;
    }
    if (const char* shared = std::getenv(kFolderVar); shared && *shared) {
        m_child = true;
        m_folder = shared;
        std::ofstream(m_folder / kStartedMark) << ::getpid() << '\n';
        return;
    }
    m_owned = true;
    m_folder = MakeTempFolder();
}

UnprivilegedRun::~UnprivilegedRun()
{
    if (m_owned && !m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

void UnprivilegedRun::runChild()
{
    if (!m_root) {
        ADD_FAILURE() << "runChild() is for the process that runs as root";
        return;
    }
    const passwd* pw = ::getpwnam(kUser);
    if (!pw) {
        ADD_FAILURE() << "no user \"" << kUser << "\" to run the test as";
        return;
    }
    const std::string test = CurrentTestName();
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (test.empty() || ec) {
        ADD_FAILURE() << "cannot tell which test program and test to run again as " << kUser;
        return;
    }

    // Everything the child needs is made before the fork: between fork and exec only system calls.
    const std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> args = {self.string(), filter, "--gtest_also_run_disabled_tests",
                                     "--gtest_color=no"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    const std::string prefix = std::string(kFolderVar) + "=";
    // Not the parent's report file or shard: the child runs its one test and only prints its result.
    const auto inherited = [&](const char* e) {
        for (const char* name : {kFolderVar, "GTEST_OUTPUT", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                 "GTEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE"})
            if (std::strncmp(e, name, std::strlen(name)) == 0 && e[std::strlen(name)] == '=')
                return false;
        return true;
    };
    for (char** e = environ; *e; ++e)
        if (inherited(*e))
            env.emplace_back(*e);
    env.push_back(prefix + m_folder.string());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    const std::string folderText = m_folder.string();
    const char* folder = folderText.c_str();

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed: " << std::strerror(errno);
        return;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() != uid ||
            ::setuid(0) == 0)
            ::_exit(125);
        // The parent's working folder may be closed to the user (root's home).
        if (::chdir(folder) != 0)
            ::_exit(125);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool started = std::filesystem::exists(m_folder / kStartedMark, ec);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125) {
        ADD_FAILURE() << "could not drop to the user " << kUser << " to run " << test;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        ADD_FAILURE() << "the user " << kUser << " cannot run " << self
                      << " (the build folder must be readable by every user)";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << test << " failed as the user " << kUser << " ("
                      << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                            : "signal " + std::to_string(WTERMSIG(status)))
                      << "); its output is above";
    } else if (!started) {
        ADD_FAILURE() << "the run as the user " << kUser << " did not reach " << test;
    }
}

} // namespace testsupport
