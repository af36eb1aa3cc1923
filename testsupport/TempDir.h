// A temporary folder that is removed with everything in it when the object goes; a process id that
// no process has, for the leftovers of a killed writer.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir
{
public:
    explicit TempDir(const std::string& prefix = "qvx-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Path of a file or folder inside the temporary folder (not created).
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// The id of a child that has ended and been reaped: no process has it now (until the system hands
// it out again, which takes a full round of ids).
long DeadProcessId();

} // namespace testsupport
