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
// "L1".."L8" whose deepest holds 2,000 more lines (EstimateBuilder text). `times` 5 makes five times as
// many top-level work types and lines in the chain's deepest (about 100,000 lines).
std::string LargeEstimateText(int times = 1);
// The shape of a building estimate: 2,000 work types in up to 8 levels (8 trades of 5 parts of 5
// sections, each of 8 work types, 38 of them heading a chain down to level 8), ten lines to a work type
// (about 20,000 lines): Japanese names, quantities with decimals, estimate and cost prices, annotations,
// sub-subtotal ranges, discounts and typed amounts as estimates have them. `trades` 40 makes five times
// as much (10,000 work types, about 100,000 lines).
std::string BuildingEstimateText(int trades = 8);
// `count` lines "L <prefix><n>" with estimate and cost figures, each line starting with `indent`.
std::string BenchLines(const std::string& indent, const std::string& prefix, int count);

} // namespace testsupport
