#include "cover/model/CoverLayoutRepository.h"

#include <utility>

namespace cover {

CoverLayoutRepository::CoverLayoutRepository(estdata::RecordsetHost& host, framework::Prompter& prompter,
                                             std::string formDatabasePath)
    : m_host(host), m_prompter(prompter), m_formDb(std::move(formDatabasePath))
{
}

CoverLayout CoverLayoutRepository::LoadEstimateCover(const std::string&, const std::string& cover,
                                                     const settings::EstSetData&, const CoverFieldSnapshot*)
{
    CoverLayout layout;
    layout.name = cover;
    return layout;
}

CoverLayout CoverLayoutRepository::LoadStoredLayout(const std::string&, const std::string& cover)
{
    CoverLayout layout;
    layout.name = cover;
    return layout;
}

void CoverLayoutRepository::SaveLayout(const std::string&, CoverLayout&)
{
}

bool CoverLayoutRepository::SaveItem(const std::string&, long, const HCtrlData&)
{
    return false;
}

int CoverLayoutRepository::ApplyInputTextToMasters(const std::string&, const std::string&,
                                                   const std::optional<std::string>&, bool, int)
{
    return 0;
}

} // namespace cover
