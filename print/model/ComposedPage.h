// ComposedPage: one page as the composer hands it to a sink: the form's cells with their texts filled
// in, the print lines of its detail area, and what the drawing needs to know about the job.
#pragma once

#include "print/model/FormCObList.h"
#include "print/model/PrtListData.h"
#include "settings/SysSetData.h"

#include <functional>
#include <string>
#include <vector>

namespace print {

// What the drawing of a page takes from the job besides the page's cells.
struct PageStyle
{
    int paperSize = 13; // the estimate's form paper (DEVMODE code) and orientation (1 portrait, 2 landscape)
    int orientation = 2;
    bool continuousGroup = false; // the form group is "専用連続用紙ﾌｫｰﾑ"
    int hideMask = 0;             // cell kinds left out (PrtParamData::HideMask)
    int printOffsetX = 0;         // 0.1 mm, positive to the right
    int printOffsetY = 0;         // 0.1 mm, positive downward
    bool fitToPaper = false;
    settings::DigitSpec suryo; // digits of the digit separators of quantity, unit-price and amount cells
    settings::DigitSpec tanka;
    settings::DigitSpec kingaku;
};

struct ComposedPage
{
    int sequence = 0;     // 1 for the first page output in this copy of the job
    int copy = 1;         // collated copy, from 1
    bool cover = false;   // a cover sheet (filled whole; fit to paper also on the continuous group)
    int number = 0;       // the page number its page-number cells show (also for pages without them)
    int formType = 0;     // 0 estimate, 1 cost, 2 and 3 simple forms, 4 master
    long workTypeId = -1; // KosyuID of the work type whose lines the page shows (-1 cover)
    long firstOrder = -1; // Order1 of the page's first line
    std::string formKey;  // the form's name in its database (the cover's name for covers)
    FormCObList form;     // the cells with their texts: filled only for sinks that want them
    std::vector<PrtListData> lines; // the detail area's rows, row 1 first
    PageStyle style;
    // The page holds the last lines of its work type (the job moves on to the next work type or ends).
    bool endsWorkType = false;
    // For sinks that want lines: the text a detail cell linked to linkItemNo shows for row `row` of
    // this page (from 1; row 0 the totals of the estimate and the work type), as the form's cells
    // would show it on paper. Valid only inside PageSink::outputPage.
    std::function<std::string(int linkItemNo, int row)> itemValue;
};

// Where composed pages go. A sink that does not draw (page counting) says so, and the composer then
// skips filling the cells; what it composes, and so the count, is the same.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual bool wantsCells() const { return true; }
    virtual bool wantsLines() const { return true; }
    virtual void outputPage(const ComposedPage& page) = 0;
};

// Counts the pages.
class CountSink : public PageSink
{
public:
    bool wantsCells() const override { return false; }
    bool wantsLines() const override { return false; }
    void outputPage(const ComposedPage&) override { ++m_pages; }
    int pages() const { return m_pages; }

private:
    int m_pages = 0;
};

} // namespace print
