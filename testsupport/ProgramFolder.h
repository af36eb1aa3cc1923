// The build's program folder (key tables, first-run profile, help documents) as a test reads it: the
// folder the build fills, or in a test run again as an ordinary user (Unprivileged.h), the copy its
// root parent made where that user can read it.
#pragma once

#include <filesystem>

namespace testsupport {

std::filesystem::path BuildProgramFolder();

} // namespace testsupport
