// DetailPageComposer: the print lines of one page of a work type: its head lines (name line and
// breakdown caption) on the first page, its detail lines in order by the line choice, the carry-over
// to the next page, and its end block (total line, or the grand-total block of the top work type)
// with the blank lines that put the block on the form's last rows.
#pragma once

#include "data/EstItemData.h"
#include "print/model/EstPrtInfo.h"
#include "print/model/PrintSelection.h"
#include "print/model/RunMode.h"
#include "settings/SysSetData.h"

#include <memory>
#include <vector>

namespace estdata {
class ColumnRounding;
}

namespace platform::db {
class Database;
}

namespace print {

class FieldFiller;

class DetailPageComposer
{
public:
    DetailPageComposer(CEstPrtInfo& job, const settings::EstSetData& settings,
                       const PrintSelection& selection, const FieldFiller& values,
                       const estdata::ColumnRounding& rounding, const RunMode& mode, bool customVariant);

    // The page's print lines (into the job). 1 lines were read or the work type's end was reached,
    // 2 the first page of a work type found no line (nothing is printed or counted), 0 nothing composed.
    // Marks the work type finished (node kind 1) when its last line and end block are placed.
    int ComposeDetailLines();
    // The head lines of the work type's first page; returns how many were added (0-2).
    int ComposeWorkTypeHead();
    // The end block: nothing in simple mode or on a master form (1); otherwise the grand total for
    // the top work type (level 0) or the total line of a lower one. 1 placed, 0 no room on this page.
    int ComposeWorkTypeEnd(int linesUsed, const CEstItemData* held);
    int ComposeWorkTypeTotal(int linesUsed, const CEstItemData* held);
    int ComposeGrandTotal(int linesUsed, const CEstItemData* held);
    // Numbers and appends a discount line that was the work type's last line.
    void AddHeldDiscountLine(const CEstItemData& held);

    // Whether any line of the work type leads to a lower work type.
    bool HasLowerWorkTypes(long kosyuId);
    // The work type's lines in print order, all or only the needed ones (lines with an amount or
    // comment lines, never unit-price start or unit-price lines).
    const std::vector<const CEstItemData*>& Lines(long kosyuId, bool neededOnly);
    // Whether the page ends after line `position` of Lines(kosyuId, neededOnly): the next line carries
    // a page break (改ページ, LineFlag2 0x10, a break before its line), or a line left out between the
    // two does. A break on the work type's first line changes nothing.
    bool BreaksAfter(long kosyuId, bool neededOnly, std::size_t position);

    // Line choice filters.
    static bool IsNeededLine(const CEstItemData& line);

private:
    void load(long kosyuId);
    int level() const;
    bool simpleMode() const;
    void fillBlank(int linesUsed, int target);
    // Where a caption goes on its line: Head (name and/or 摘要 column by bits 4 and 8, print
    // text always), Total (the same, print text with each column), Block (name column by bit 4, else the
    // 摘要 column), Final (as Block, print text always).
    enum class CaptionPlace { Head, Total, Block, Final };
    static PrtListData captionLine(const settings::PrintTextRow& caption, CaptionPlace place);
    std::string ownLineCode(long kosyuId);

    CEstPrtInfo& m_job;
    const settings::EstSetData& m_settings;
    const PrintSelection& m_selection;
    const FieldFiller& m_values;
    const estdata::ColumnRounding& m_rounding;
    const RunMode& m_mode;
    bool m_customVariant;

    long m_loadedId = -1;
    std::vector<CEstItemData> m_all;
    std::vector<const CEstItemData*> m_allView;
    std::vector<const CEstItemData*> m_neededView;
    std::vector<bool> m_allBreaks;    // by position in m_allView
    std::vector<bool> m_neededBreaks; // by position in m_neededView
    std::shared_ptr<platform::db::Database> m_db;
};

} // namespace print
