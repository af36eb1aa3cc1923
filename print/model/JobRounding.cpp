#include "print/model/JobRounding.h"

#include "data/RecordsetHost.h"

namespace print {

estdata::ColumnRounding JobRounding(const settings::EstSetData& settings, estdata::RecordsetHost& host)
{
    return estdata::ColumnRounding(settings, [&host](estdata::Column column) {
        host.prompter().MessageBox(estdata::ColumnRounding::overflowMessage(column), {},
                                   framework::MB_ICONERROR);
    });
}

} // namespace print
