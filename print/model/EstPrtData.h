// CEstPrtData: the composition position of a print job (which node, which page of it, the counters
// and the texts carried from page to page). Copied whole at every page start: a preview recomposes a
// page from that copy.
#pragma once

#include <cstdint>
#include <string>

// Plain value type. Texts are UTF-8; the fixed buffers of the stored record are kept as limits in code
// page 932 bytes (SetCarriedText and friends cut without splitting a character).
struct CEstPrtData
{
    // Node kinds.
    enum : int { kComposing = 0, kWorkType = 1, kCover = 2 };
    // Page kinds: first page of the estimate root (all-top form), first page of a work type with lower
    // work types (top form), any other page (continuation form).
    enum : int { kRootFirstPage = 1, kWorkTypeFirstPage = 2, kContinuationPage = 3 };

    static constexpr std::size_t kFormNameBytes = 51;
    static constexpr std::size_t kMarkFormatBytes = 6;
    static constexpr std::size_t kCarriedTextBytes = 49;
    static constexpr std::size_t kShortTextBytes = 8;

    // The start values of a job (CEstPrtInfo::Reset); the line owner, the lower-type flag and the spare
    // value are kept.
    void Reset();
    void SetCarriedText(const std::string& text);
    void SetShortText1(const std::string& text);
    void SetShortText2(const std::string& text);

    int m_item = -1;      // index of the current node in the print selection; -1 none
    int m_lineOwner = -1; // node whose detail lines are being printed
    int m_nodeKind = 0;
    long m_workTypeId = 0; // KosyuID of the current work type
    long m_nextOrder = -1; // Order1 of the next detail line; 0 at the start of a work type
    int m_pageKind = 0;
    int m_formType = 0; // 0 estimate, 1 cost, 2 and 3 their simple forms, 4 master
    int m_pageInWorkType = 0;
    int m_spare = 0;
    int m_composedPages = 0; // pages composed so far, including pages of work types not printed
    int m_printedPages = 0;  // pages composed for printed work types
    int m_done = 0;
    long m_printFlags = 0;         // PrintFlag of the work type
    std::string m_formName;        // key of the current form (for messages)
    int m_lowerTypeFlag = 0;       // 1: a work type below the root none of whose lines leads to a lower one
    std::uint16_t m_markStyle = 0; // LineNoFlag of the work type: low byte kind, high byte placement
    std::string m_markFormat;      // the first 6 bytes of the work type's LineNoStr
    int m_markCounter1 = 0;        // marks of lines that lead to a lower work type
    int m_markCounter2 = 0;        // plain numbers of the other lines
    std::string m_carriedText;     // the work type's name (link item 50)
    std::string m_shortText1;      // the work type's code (link item 49)
    std::string m_shortText2;      // the work type's mark (link item 48)
    int m_carriedValue = 0;        // the mark's placement

    bool operator==(const CEstPrtData&) const = default;
};
