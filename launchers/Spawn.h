// Starting a program without a shell: its path and arguments go to it as they are, one argv element
// each, so spaces and quotes in them need no quoting.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace launchers {

struct SpawnResult
{
    int error = 0;                 // errno of posix_spawn (the exec's error included); 0 when it started
    std::optional<int> exitStatus; // with wait: the exit status (nothing when it ended on a signal)
};

// program: a path (with a '/') or a name looked up on PATH. With wait, waits for the program's end.
SpawnResult Spawn(const std::string& program, const std::vector<std::string>& arguments, bool wait);

// The folder of the running executable (/proc/self/exe); empty when it cannot be read.
std::string OwnFolder();

} // namespace launchers
