// Start-up to the painted main window on a later start (the profile and data folder already made by a
// first start), beside its floor: a main window with one label built with the same flags. Each run is
// a new process (startup_probe_qvx5, startup_probe_window) in the same temporary home, alternating.
#include "testsupport/SideBySide.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Seconds from starting the program to the first paint it reports.
double timeToFirstPaint(const char* program)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const long long start = monotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error(std::string("cannot start ") + program);
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long painted = std::atoll(text.c_str());
    if (painted <= start)
        throw std::runtime_error(std::string(program) + " reported no paint");
    return static_cast<double>(painted - start) / 1e9;
}

void StartupToPaintedMainWindow(benchmark::State& state)
{
    testsupport::TempDir home("qvx-startup");
    for (const char* sub : {"config", "data", "runtime", "cache"})
        std::filesystem::create_directories(home.path() / sub);
    std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home.path() / "runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    timeToFirstPaint(QVX_STARTUP_PROBE); // the first start makes the profile and the shared files
    const testsupport::TimedRun program = [] { return timeToFirstPaint(QVX_STARTUP_PROBE); };
    const testsupport::TimedRun window = [] { return timeToFirstPaint(QVX_WINDOW_PROBE); };
    testsupport::RunSideBySide(state, program, window);
}
BENCHMARK(StartupToPaintedMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

BENCHMARK_MAIN();
