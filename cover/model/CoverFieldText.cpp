#include "cover/model/CoverFieldText.h"

namespace cover {

CoverFieldSnapshot LoadFieldSnapshot(estdata::RecordsetHost&, const std::string&,
                                     const settings::EstSetData& settings, const settings::PrtParamData&,
                                     int coverType, bool fillFlag)
{
    CoverFieldSnapshot snapshot;
    snapshot.settings = settings;
    snapshot.coverType = coverType;
    snapshot.fillFlag = fillFlag;
    return snapshot;
}

bool FillCoverField(HCtrlData&, const CoverFieldSnapshot&, const estdata::ColumnRounding&,
                    const std::function<void(const std::string&)>&)
{
    return false;
}

std::string ApplyMask(std::string_view, std::string_view value)
{
    return std::string(value);
}

std::string DateCaption(const HCtrlData& item, const settings::EstSetData&)
{
    return item.m_Name;
}

} // namespace cover
