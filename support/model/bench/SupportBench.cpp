// The support tool's install run against cp: 200 files of 2.5 MB (500 MB) from a local folder that
// stands in for the disc, and the list parser on 10,000 lines. QVX_SUPPORT_BENCH_MB sets the total
// (default 500). Peak memory is reported as the counter maxrss_mb.
#include "framework/core/Prompter.h"
#include "support/model/CopyList.h"
#include "support/model/InstallRun.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;

// The shift by 20 turns megabytes into bytes: 500 gives 524,288,000. Text that is no number counts
// as 0 and makes empty files.
std::uint64_t totalBytes()
{
    const char* mb = std::getenv("QVX_SUPPORT_BENCH_MB");
    return static_cast<std::uint64_t>(mb ? std::atoi(mb) : 500) << 20;
}

class YesPrompter : public framework::Prompter
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned flags) override
    {
        // The type bits are masked out first, since flags may also carry an icon such as
        // MB_ICONEXCLAMATION.
        return (flags & framework::MB_TYPEMASK) == framework::MB_YESNO ? framework::IDYES : framework::IDOK;
    }
};

class NoProgress : public support::InstallProgressHost
{
public:
    std::unique_ptr<framework::ProgressSink> openProgress(const std::string&, int) override
    {
        struct Forward : framework::ProgressSink
        {
            void setText(std::string_view) override {}
            void setRange(int, int) override {}
            void addRange(int) override {}
            void step() override {}
            // The run polls this after each file; false lets it go through the whole list.
            bool isCancelled() override { return false; }
        };
        return std::make_unique<Forward>();
    }
};

class OneVolume : public support::VolumeSource
{
public:
    explicit OneVolume(fs::path root) : m_root(std::move(root)) {}
    std::vector<fs::path> volumes() override { return {m_root}; }

private:
    fs::path m_root;
};

// The disc: Mst/CopyFile.Lst and kFiles files of random bytes.
fs::path makeDisc(const testsupport::TempDir& dir)
{
    const fs::path mst = dir.file("disc/Mst");
    fs::create_directories(mst);
    std::string list = "#CD1,Mst\\CopyFile.Lst\r\n";
    const std::uint64_t size = totalBytes() / kFiles;
    // One block is filled from a fixed seed and all files are cut from it, so each disc built has
    // the same bytes. The unsigned arithmetic wraps by definition.
    std::string block(1 << 20, '\0');
    unsigned seed = 1;
    for (char& c : block)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "M" + std::to_string(i) + ".QM2";
        std::ofstream out(mst / name, std::ios::binary);
        // The last write is cut to what is left: by default a file has 2,621,440 bytes, written as
        // two blocks of 1,048,576 and one of 524,288.
        for (std::uint64_t done = 0; done < size; done += block.size())
            out.write(block.data(),
                      static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), size - done)));
        list += name + "\r\n";
    }
    // The temporary stream closes at the end of this statement, so the list is written out before
    // the disc is used.
    std::ofstream(mst / "CopyFile.Lst", std::ios::binary) << list << "-\r\n";
    return dir.file("disc");
}

void BM_InstallRun(benchmark::State& state)
{
    testsupport::TempDir dir("qvx-support-bench");
    const fs::path disc = makeDisc(dir);
    for (auto _ : state) {
        fs::remove_all(dir.file("dest"));
        OneVolume volume(disc);
        support::DiscFolders discs(volume);
        support::LocalFiles files;
        YesPrompter prompter;
        NoProgress progress;
        support::InstallRun run(support::kMasterKind, dir.file("dest"), discs, files, prompter, progress);
        run.Run();
        // A run that stopped early would look fast, so the count decides whether the timing
        // stands.
        if (run.copiedCount() != kFiles)
            state.SkipWithError("not every file was copied");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes()));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, makeDisc
    // included.
    state.counters["maxrss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_InstallRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CpOfTheSameFiles(benchmark::State& state)
{
    testsupport::TempDir dir("qvx-support-bench");
    const fs::path disc = makeDisc(dir);
    for (auto _ : state) {
        // With dest gone, cp -r makes it the copy of Mst itself; were it still there, the files
        // would land in dest/Mst.
        fs::remove_all(dir.file("dest"));
        std::string src = (disc / "Mst").string();
        std::string dst = dir.file("dest").string();
        // posix_spawnp takes pointers to non-const characters, so the arguments live in named
        // strings that outlast the call.
        std::string cp = "cp", r = "-r";
        char* argv[] = {cp.data(), r.data(), src.data(), dst.data(), nullptr};
        pid_t pid = 0;
        ::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes()));
}
BENCHMARK(BM_CpOfTheSameFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseCopyList10000Lines(benchmark::State& state)
{
    std::string list = "*標準原本\r\n#CD1,Mst\\CopyFile.Lst\r\n";
    for (int i = 0; i < 10000; ++i)
        list += "Sub" + std::to_string(i % 10) + "\\Master" + std::to_string(i) + ".QM2\r\n";
    // DoNotOptimize keeps the result in use, so the parse cannot be dropped as dead code.
    for (auto _ : state)
        benchmark::DoNotOptimize(support::ParseCopyList(list));
}
BENCHMARK(BM_ParseCopyList10000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
