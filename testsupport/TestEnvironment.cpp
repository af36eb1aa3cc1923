/*
 * Creates each folder under one temporary root before exporting its path, overwriting an inherited
 * value. The object must outlive the code that uses these variables, since the root is deleted
 * with it.
 */
#include "testsupport/TestEnvironment.h"

#include <cstdlib>
#include <sys/stat.h>

namespace testsupport {

TestEnvironment::TestEnvironment() : m_root("qvx-env")
{
    const struct
    {
        const char* var;
        const char* sub;
    } dirs[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& d : dirs) {
        auto p = m_root.path() / d.sub;
        std::filesystem::create_directories(p);
        ::setenv(d.var, p.c_str(), 1);
    }
    ::chmod((m_root.path() / "runtime").c_str(), 0700);
}

} // namespace testsupport
