// Running a test as an ordinary user. Root may write any file, so a test of what happens with a file or
// folder the user may not write means nothing when the suite runs as root, as CI does: such a test
// runs its body again in a child process of the same test program that has dropped to the user
// "nobody" before it starts, and takes that child's result as its own.
//
//     TEST(Files, AnotherUsersFileOpensReadOnly)
//     {
//         testsupport::UnprivilegedRun run;
//         if (run.asRoot()) {
//             // root's own files, made here in run.folder(), which the child sees
//             return run.runChild();
//         }
//         // from here on the test runs as an ordinary user
//     }
//
// Run by an ordinary user the body runs at once in the test's own process; a case that needs a file
// of another user (only root can make one) says it is left out there, with GTEST_SKIP() where
// canHaveAnotherUsersFiles() is false.
//
// The child may not reach the build folder (one of mode 0700, or one in root's home): its parent then
// runs it from a folder every user may read, holding links to (or copies of) the test program, the
// program's own shared libraries, the sanitizers' suppression files and the build's program folder.
#pragma once

#include <filesystem>

namespace testsupport {

// Why a case that needs a file of another user is left out of a run by an ordinary user.
inline constexpr const char* kNoFileOfAnotherUser = "only root can give the test a file of another user";

class UnprivilegedRun
{
public:
    // In a root process: a fresh folder owned by the unprivileged user, for the files the parent makes
    // for the child. In the child: the folder its parent made. Otherwise a fresh temporary folder.
    UnprivilegedRun();
    ~UnprivilegedRun();
    UnprivilegedRun(const UnprivilegedRun&) = delete;
    UnprivilegedRun& operator=(const UnprivilegedRun&) = delete;

    // True in a process that runs as root: make root's files, then runChild() and return.
    bool asRoot() const { return m_root; }
    // True in the child that runChild() started.
    bool isChild() const { return m_child; }
    // The folder both processes see; owned by the unprivileged user.
    const std::filesystem::path& folder() const { return m_folder; }

    // Root only: runs the current test again as the unprivileged user and waits for it. A child that
    // fails, or one that cannot be started as that user, fails the current test (its output is
    // written above the failure).
    void runChild();

    // False (and the test is to skip) where no file of another user can be made: a run that is
    // neither root nor the child of a root run.
    bool canHaveAnotherUsersFiles() const { return m_root || m_child; }

private:
    bool m_root = false;
    bool m_child = false;
    bool m_owned = false; // the folder is removed with this object
    std::filesystem::path m_folder;
};

} // namespace testsupport
