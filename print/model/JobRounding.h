// The rounding of a print or export job: the estimate's column rounding, whose overflow shows its
// message through the job's host before CCalcException ends the page.
#pragma once

#include "data/ColumnRounding.h"

namespace estdata {
class RecordsetHost;
}

namespace print {

// The host must outlive the result.
estdata::ColumnRounding JobRounding(const settings::EstSetData& settings, estdata::RecordsetHost& host);

} // namespace print
