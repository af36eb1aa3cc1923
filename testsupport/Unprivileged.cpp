#include "testsupport/Unprivileged.h"

#include "testsupport/ProgramFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kFolderVar = "QVX_UNPRIVILEGED_FOLDER";
// What the parent put where the child can read it: lines of "original<TAB>copy".
constexpr const char* kStagedVar = "QVX_UNPRIVILEGED_STAGED";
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

// Whether a user other than root's owner and group reaches a path: every folder above it lets others
// through, and others may read it (and go through it, for a folder). A path that does not exist is
// reachable: there is nothing of it to hand over.
bool OpenToOthers(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::canonical(path, ec);
    if (ec)
        return true;
    struct stat st
    {
    };
    for (std::filesystem::path up = full.parent_path();; up = up.parent_path()) {
        if (::stat(up.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            return false;
        if (up == up.root_path())
            break;
    }
    if (::stat(full.c_str(), &st) != 0 || (st.st_mode & S_IROTH) == 0)
        return false;
    return !S_ISDIR(st.st_mode) || (st.st_mode & S_IXOTH) != 0;
}

// A hard link where the two paths share a file system (the file's own mode then holds for the link),
// else a copy keeping the mode; a folder is made again with its files handed over the same way.
void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (std::filesystem::is_directory(from)) {
        std::filesystem::create_directories(to);
        std::filesystem::permissions(to, std::filesystem::perms(0755));
        for (const auto& entry : std::filesystem::directory_iterator(from))
            LinkOrCopy(entry.path(), to / entry.path().filename());
        return;
    }
    std::error_code ec;
    std::filesystem::create_hard_link(from, to, ec);
    if (ec)
        std::filesystem::copy_file(from, to);
}

// The place the unprivileged child is run from when it cannot reach what it needs of the build: a
// folder of root's that every user may read, made at the first run of a child in this test process and
// removed with the process. It holds the test program under bin/, the shared libraries of the build
// that the program loaded under lib/ (the child finds them through LD_LIBRARY_PATH), and further files
// and folders under files/, each listed for the child with the path it stands for.
class Stage
{
public:
    static Stage& instance()
    {
        static Stage stage;
        return stage;
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The path the child is to use for `original`: itself where the child reaches it, else its link or
    // copy in the stage.
    std::filesystem::path place(const std::filesystem::path& original, const std::string& under)
    {
        if (OpenToOthers(original))
            return original;
        if (const auto known = m_placed.find(original.string()); known != m_placed.end())
            return known->second;
        std::filesystem::path copy = folder() / under;
        std::filesystem::create_directories(copy);
        std::filesystem::permissions(copy, std::filesystem::perms(0755));
        if (under == "files") { // two files of one name stay apart
            copy /= std::to_string(m_placed.size());
            std::filesystem::create_directory(copy);
            std::filesystem::permissions(copy, std::filesystem::perms(0755));
        }
        copy /= original.filename();
        LinkOrCopy(original, copy);
        m_placed.emplace(original.string(), copy.string());
        return copy;
    }

    // The shared libraries of the build that this program loaded, placed where the child finds them;
    // the folder to name in LD_LIBRARY_PATH, or empty where none had to move.
    std::filesystem::path placeLoadedLibraries()
    {
        std::ifstream maps("/proc/self/maps");
        std::set<std::string> loaded;
        for (std::string line; std::getline(maps, line);) {
            const auto slash = line.find('/');
            if (slash == std::string::npos || line.find(".so", slash) == std::string::npos)
                continue;
            loaded.insert(line.substr(slash));
        }
        std::filesystem::path libraries;
        for (const std::string& library : loaded) {
            const std::filesystem::path placed = place(library, "lib");
            if (placed != library)
                libraries = placed.parent_path();
        }
        return libraries;
    }

    // Lines of "original<TAB>copy" for the child.
    std::string table() const
    {
        std::string text;
        for (const auto& [original, copy] : m_placed)
            text += original + '\t' + copy + '\n';
        return text;
    }

private:
    Stage() = default;
    ~Stage()
    {
        if (!m_folder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
        }
    }

    const std::filesystem::path& folder()
    {
        if (m_folder.empty()) {
            m_folder = MakeTempFolder();
            std::filesystem::permissions(m_folder, std::filesystem::perms(0755));
        }
        return m_folder;
    }

    std::filesystem::path m_folder;
    std::map<std::string, std::string> m_placed;
};

// A sanitizer's options with the suppression files it names placed where the child reads them.
std::string WithPlacedSuppressions(const std::string& options)
{
    std::string result;
    std::istringstream in(options);
    for (std::string option; std::getline(in, option, ':');) {
        constexpr std::string_view key = "suppressions=";
        if (option.rfind(key, 0) == 0)
            option = std::string(key) + Stage::instance().place(option.substr(key.size()), "files").string();
        result += (result.empty() ? "" : ":") + option;
    }
    return result;
}

// The steps of the child before the test program runs, each ending the child with its own status
// when it fails.
enum class ChildStep : int { Groups = 120, Group, User, Dropped, Folder, Exec };

// What the child writes into its report pipe when a step failed.
struct StepFailure
{
    ChildStep step;
    int error;
};

// In the child: the failed step and its errno into the report pipe, then the step's own exit status.
// System calls only, as between fork and exec.
[[noreturn]] void ReportAndExit(int fd, ChildStep step)
{
    const StepFailure failure{step, errno};
    [[maybe_unused]] const ssize_t written = ::write(fd, &failure, sizeof failure);
    ::_exit(static_cast<int>(step));
}

// The permission bits of st that hold for the user pw (owner, group or others).
mode_t BitsFor(const struct stat& st, const passwd& pw)
{
    if (st.st_uid == pw.pw_uid)
        return (st.st_mode >> 6) & 07;
    if (st.st_gid == pw.pw_gid)
        return (st.st_mode >> 3) & 07;
    return st.st_mode & 07;
}

// The first folder on the way to path (path itself included when it is a folder) that the user pw may
// not pass through, with its mode and owner; empty when none is closed.
std::string ClosedOnTheWay(const std::filesystem::path& path, const passwd& pw)
{
    std::vector<std::filesystem::path> way;
    for (std::filesystem::path up = path.lexically_normal(); !up.empty(); up = up.parent_path()) {
        way.push_back(up);
        if (up == up.root_path())
            break;
    }
    for (auto it = way.rbegin(); it != way.rend(); ++it) {
        struct stat st
        {
        };
        if (::stat(it->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (BitsFor(st, pw) & 01) != 0)
            continue;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        const passwd* owner = ::getpwuid(st.st_uid);
        return it->string() + " (mode " + mode + ", owner " +
               (owner ? std::string(owner->pw_name) : std::to_string(st.st_uid)) + ")";
    }
    return {};
}

// What a failed step of the child means, in words: the step, the folder or program concerned, and
// where the way to it is closed to the user.
std::string StepFailureText(const StepFailure& failure, const passwd& pw, const std::filesystem::path& folder,
                            const std::filesystem::path& program)
{
    const std::string user = std::string("the user ") + pw.pw_name;
    const std::string why =
        failure.error != 0 ? std::string(": ") + std::strerror(failure.error) : std::string();
    const auto closed = [&](const std::filesystem::path& path) {
        const std::string where = ClosedOnTheWay(path, pw);
        return where.empty() ? std::string() : "; the folder " + where + " does not let " + user + " through";
    };
    switch (failure.step) {
    case ChildStep::Groups:
        return "could not drop to " + user + ": setgroups failed" + why;
    case ChildStep::Group:
        return "could not drop to " + user + ": setgid(" + std::to_string(pw.pw_gid) + ") failed" + why;
    case ChildStep::User:
        return "could not drop to " + user + ": setuid(" + std::to_string(pw.pw_uid) + ") failed" + why;
    case ChildStep::Dropped:
        return "could not drop to " + user + ": the process kept root's rights";
    case ChildStep::Folder:
        return user + " cannot enter the folder " + folder.string() + why + closed(folder);
    case ChildStep::Exec:
        return user + " cannot run " + program.string() + why + closed(program.parent_path());
    }
    return "the child failed at an unknown step";
}

} // namespace

std::filesystem::path BuildProgramFolder()
{
    const std::filesystem::path built = QVX_BUILD_PROGRAM_FOLDER;
    const char* table = std::getenv(kStagedVar);
    if (!table)
        return built;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos && line.substr(0, tab) == built.string())
            return line.substr(tab + 1);
    }
    return built;
}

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

    // What the child needs of folders closed to it is placed where it can read it (class Stage).
    std::filesystem::path program;
    std::filesystem::path libraries;
    std::map<std::string, std::string> changed; // variables the child gets otherwise than the parent
    try {
        Stage& stage = Stage::instance();
        program = stage.place(self, "bin");
        libraries = stage.placeLoadedLibraries();
        stage.place(QVX_BUILD_PROGRAM_FOLDER, "files");
        for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* options = std::getenv(sanitizer))
                changed[sanitizer] = WithPlacedSuppressions(options);
        if (!libraries.empty()) {
            const char* path = std::getenv("LD_LIBRARY_PATH");
            changed["LD_LIBRARY_PATH"] = libraries.string() + (path && *path ? ":" + std::string(path) : "");
        }
        if (const std::string table = stage.table(); !table.empty())
            changed[kStagedVar] = table;
    } catch (const std::filesystem::filesystem_error& e) {
        ADD_FAILURE() << "cannot place the test program where the user " << kUser
                      << " can run it: " << e.what();
        return;
    }
    changed[kFolderVar] = m_folder.string();

    // Everything the child needs is made before the fork: between fork and exec only system calls.
    const std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> args = {program.string(), filter, "--gtest_also_run_disabled_tests",
                                     "--gtest_color=no"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    // Not the parent's report file or shard: the child runs its one test and only prints its result.
    const auto inherited = [&](const char* e) {
        const std::string_view name(e, std::strcspn(e, "="));
        for (const char* dropped : {"GTEST_OUTPUT", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                    "GTEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE"})
            if (name == dropped)
                return false;
        return changed.count(std::string(name)) == 0;
    };
    for (char** e = environ; *e; ++e)
        if (inherited(*e))
            env.emplace_back(*e);
    for (const auto& [name, value] : changed)
        env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    const std::string folderText = m_folder.string();
    const char* folder = folderText.c_str();

    // A step of the child that fails before the test program runs writes which one and its errno into
    // this pipe and ends with the step's own status; a successful exec closes the pipe unwritten.
    int report[2] = {-1, -1};
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed: " << std::strerror(errno);
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed: " << std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    if (child == 0) {
        ::close(report[0]);
        const auto fail = [fd = report[1]](ChildStep step) { ReportAndExit(fd, step); };
        if (::setgroups(0, nullptr) != 0)
            fail(ChildStep::Groups);
        if (::setgid(gid) != 0)
            fail(ChildStep::Group);
        if (::setuid(uid) != 0)
            fail(ChildStep::User);
        if (::geteuid() != uid || ::setuid(0) == 0) {
            errno = 0;
            fail(ChildStep::Dropped);
        }
        // The parent's working folder may be closed to the user (root's home).
        if (::chdir(folder) != 0)
            fail(ChildStep::Folder);
        ::execve(argv[0], argv.data(), envp.data());
        fail(ChildStep::Exec);
    }
    ::close(report[1]);
    StepFailure failure{};
    std::size_t got = 0;
    while (got < sizeof failure) {
        const ssize_t n = ::read(report[0], reinterpret_cast<char*>(&failure) + got, sizeof failure - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool started = std::filesystem::exists(m_folder / kStartedMark, ec);
    if (got == sizeof failure) {
        ADD_FAILURE() << StepFailureText(failure, *pw, m_folder, program) << " (to run " << test << ")";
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
