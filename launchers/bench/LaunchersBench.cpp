// Start-up of the launchers: Qvxm5W from exec to its exit right after qvx5 was spawned (the file
// types already registered), Pagevu from exec to the end of xdg-open. Both with stand-ins that do
// nothing (/bin/true), so the times are the launchers' own.
#include "launchers/Spawn.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path installed(const char* built, const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path copy = folder / fs::path(built).filename();
    fs::copy_file(built, copy, fs::copy_options::overwrite_existing);
    return copy;
}

void BM_Qvxm5WToQvx5Spawned(benchmark::State& state)
{
    testsupport::TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", dir.file("none").c_str(), 1);
    const fs::path launcher = installed(QVXM5W_EXECUTABLE, dir.file("bin"));
    fs::copy_file("/bin/true", dir.file("bin/qvx5"));
    launchers::Spawn(launcher.string(), {"/tmp/a b.qv1"}, true); // registers the types
    for (auto _ : state)
        launchers::Spawn(launcher.string(), {"/tmp/a b.qv1"}, true);
}
BENCHMARK(BM_Qvxm5WToQvx5Spawned)->Unit(benchmark::kMillisecond);

void BM_PagevuToXdgOpen(benchmark::State& state)
{
    testsupport::TempDir dir;
    const fs::path launcher = installed(PAGEVU_EXECUTABLE, dir.file("prefix/bin"));
    fs::create_directories(dir.file("prefix/share/qvx5"));
    fs::create_directories(dir.file("fakebin"));
    fs::copy_file("/bin/true", dir.file("fakebin/xdg-open"));
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (dir.file("fakebin").string() + ":" + (path ? path : "")).c_str(), 1);
    for (auto _ : state)
        launchers::Spawn(launcher.string(), {"qvx5_help.pdf"}, true);
}
BENCHMARK(BM_PagevuToXdgOpen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
