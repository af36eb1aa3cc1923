// Shared pieces of the engine benchmarks: a record-set host that answers every question with OK, and
// the text of the ~20,000-line estimate in 8 levels they measure on.
#pragma once

#include "data/ModifiedFlags.h"
#include "data/RecordsetHost.h"

#include <filesystem>
#include <string>

namespace testsupport {

struct BenchRecordsetHost : estdata::RecordsetHost, framework::Prompter
{
    explicit BenchRecordsetHost(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    void markModified(const std::string& path) override { m_flags.raise(path); }
    // The host is its own prompter; the fake is never const, so the cast only undoes the signature's const.
    framework::Prompter& prompter() const override { return const_cast<BenchRecordsetHost&>(*this); }
    int MessageBox(const std::string&, const std::string&, unsigned) override { return framework::IDOK; }
    void sendToFileFrames(const std::string&, const EstUpdateData&) override {}
    std::filesystem::path dataFolder() const override { return m_folder; }
    void fatalExit(const std::string&) override {}

    std::filesystem::path m_folder;
    estdata::ModifiedFlags m_flags;
};

// Nine top-level work types "T0".."T8" of 2,000 lines each, and a chain of eight nested work types
// "L1".."L8" whose deepest holds 2,000 more lines (EstimateBuilder text).
std::string LargeEstimateText();
// `count` lines "L <prefix><n>" with estimate and cost figures, each line starting with `indent`.
std::string BenchLines(const std::string& indent, const std::string& prefix, int count);

} // namespace testsupport
