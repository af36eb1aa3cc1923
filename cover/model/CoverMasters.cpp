#include "cover/model/CoverMasters.h"

namespace cover {

std::vector<LayoutEntry> ListLayouts(estdata::RecordsetHost&, const std::string&, int, bool)
{
    return {};
}

std::string TypeCaption(int)
{
    return {};
}

NameCheck CheckNewCoverName(estdata::RecordsetHost&, const std::string&, std::string typed, bool)
{
    return {NameProblem::None, typed};
}

bool LayoutExists(estdata::RecordsetHost&, const std::string&, const std::string&)
{
    return false;
}

bool CreateMaster(estdata::RecordsetHost&, const std::string&, const std::string&)
{
    return false;
}

bool DeleteMaster(estdata::RecordsetHost&, const std::string&, const std::string&)
{
    return false;
}

bool RenameMaster(estdata::RecordsetHost&, const std::string&, const std::string&, const std::string&)
{
    return false;
}

std::optional<long> CopyLayout(estdata::RecordsetHost&, const std::string&, const std::string&,
                               const std::string&, const std::string&, CopyLayoutOptions)
{
    return std::nullopt;
}

bool CopyCoverCells(estdata::RecordsetHost&, const std::string&, long, const std::string&, long)
{
    return false;
}

bool IsCoverSource(const CoverClipText&)
{
    return false;
}

} // namespace cover
