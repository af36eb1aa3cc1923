// Checks the invariants of an estimate file after any engine operation: dense line order, every
// amount, range end, work-type line and the "_Top" total against an independent recomputation,
// range links that match the marks, and a tree row for every work type, the work types of a list in
// the tree's order (TreeData Order1) as in the list's.
#pragma once

#include "settings/SysSetData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Reads the committed (or, on a connection with an open transaction, the current) state of the file
// and returns one text per broken invariant; empty when the file is consistent. `settings` gives the
// rounding that amounts are recomputed with.
std::vector<std::string> CheckEstimate(const std::filesystem::path& path,
                                       const settings::EstSetData& settings = settings::EstSetData());

// All problems on one line each, for a test's failure message.
std::string JoinProblems(const std::vector<std::string>& problems);

} // namespace testsupport

// In a GoogleTest test: EXPECT_ESTIMATE_CONSISTENT(path, settings);
#define EXPECT_ESTIMATE_CONSISTENT(path, settings)                                                           \
    do {                                                                                                     \
        const auto qvxProblems = ::testsupport::CheckEstimate((path), (settings));                           \
        EXPECT_TRUE(qvxProblems.empty()) << ::testsupport::JoinProblems(qvxProblems);                        \
    } while (0)
