// Points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and HOME at fresh temporary folders,
// so that no test reads or writes a real user's files.
#pragma once

#include "testsupport/TempDir.h"

#include <filesystem>

namespace testsupport {

class TestEnvironment
{
public:
    TestEnvironment();
    const std::filesystem::path& root() const { return m_root.path(); }

private:
    TempDir m_root;
};

} // namespace testsupport
