// CEstPrtData: the composition position.
#include "print/model/EstPrtData.h"

#include "platform/text/Cp932.h"

// Keeps the position of the composition between pages: Reset puts it before the first item, with
// -1 for both item and work type, and the setters shorten the texts carried along with it.
void CEstPrtData::Reset()
{
    m_item = -1;
    m_nodeKind = kCover;
    m_workTypeId = -1;
    m_nextOrder = 0;
    m_pageKind = kRootFirstPage;
    m_formType = 0;
    m_pageInWorkType = 0;
    m_composedPages = 0;
    m_printedPages = 0;
    m_done = 0;
    m_printFlags = 0;
    m_formName.clear();
    m_markStyle = 0;
    m_markFormat.clear();
    m_markCounter1 = 0;
    m_markCounter2 = 0;
    m_carriedText.clear();
    m_shortText1.clear();
    m_shortText2.clear();
    m_carriedValue = 0;
}

void CEstPrtData::SetCarriedText(const std::string& text)
{
    // The limit counts CP932 bytes, so a double-byte character uses two of them.
    m_carriedText = platform::cp932::left(text, kCarriedTextBytes);
}

void CEstPrtData::SetShortText1(const std::string& text)
{
    m_shortText1 = platform::cp932::left(text, kShortTextBytes);
}

void CEstPrtData::SetShortText2(const std::string& text)
{
    m_shortText2 = platform::cp932::left(text, kShortTextBytes);
}
