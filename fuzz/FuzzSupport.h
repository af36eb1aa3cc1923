// Shared helpers of the fuzz targets: a check that stops the run, a private scratch folder, and the
// reading of parameters from the front of an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// Stops the run with a report when an expected property does not hold: libFuzzer saves the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// A scratch folder of this process, removed with everything in it when the process exits. It is
// made in QVX_FUZZ_SCRATCH when that is set (scripts/fuzz checks that folder is empty after each
// run), else in /dev/shm when it exists (in memory, so the SQLite syncs cost nothing), else in the
// temporary folder.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::error_code ec;
        const char* given = std::getenv("QVX_FUZZ_SCRATCH");
        const std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                           : std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "qvx-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The scratch folder, made at the first call. The folder object owns its path and removes the folder
// in its own destructor: a clean-up registered apart from it (atexit) would run after the static
// was destroyed and read a freed path. Statics that use the folder are made after it and so are
// destroyed before it (a fixture's database is closed before its file goes).
inline const std::filesystem::path& scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path();
}

// Takes parameters from the front of the input; past its end they read as 0.
class InputReader
{
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // A value in [low, high].
    int between(int low, int high)
    {
        return low + static_cast<int>(byte() % static_cast<unsigned>(high - low + 1));
    }
    std::string_view rest() const { return {reinterpret_cast<const char*>(m_data) + m_pos, m_size - m_pos}; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace fuzz
