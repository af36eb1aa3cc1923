// CEstPrtInfo: the job record.
#include "print/model/EstPrtInfo.h"

// Passes the host to the line set, then lets Reset give the members their start values.
CEstPrtInfo::CEstPrtInfo(estdata::RecordsetHost& host) : m_lineSet(host)
{
    Reset();
}

// Leaves m_currentForm and m_loadedFormLines as they were, besides what the header lists as kept.
void CEstPrtInfo::Reset()
{
    m_formLines = 0;
    m_page.Reset();
    ClearPrtLines();
    m_pageWorkType = -1;
    m_pageFirstOrder = -1;
    m_lastDrawnPage = -1;
    m_copy = 1;
    m_headCoverPending = 0;
    m_headCoverName.clear();
    m_errorCode = 0;
    m_errorText.clear();
    m_savedFormLines = -1;
    m_lastItemReached = 0;
}

// The returned count is also the number GetPrtLine takes to find this line again.
int CEstPrtInfo::AddPrtLine(const CEstItemData& line, const platform::Currency& profitAmount,
                            const platform::Currency& profitRate, int markPlacement)
{
    m_lines.push_back(PrtListData::FromLine(line, profitAmount, profitRate, markPlacement));
    return static_cast<int>(m_lines.size());
}

int CEstPrtInfo::AddPrtLineCopy(const PrtListData& line)
{
    m_lines.push_back(line);
    return static_cast<int>(m_lines.size());
}

const PrtListData* CEstPrtInfo::GetPrtLine(int n) const
{
    // The check comes before the cast, since n = 0 would otherwise become a huge index.
    if (n < 1 || n > static_cast<int>(m_lines.size()))
        return nullptr;
    return &m_lines[static_cast<std::size_t>(n - 1)];
}
