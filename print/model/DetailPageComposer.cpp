// DetailPageComposer: the detail lines of a page and the head lines of a work type.
#include "print/model/DetailPageComposer.h"

#include "data/BoundRecordset.h"
#include "data/CurrencyHelpers.h"
#include "data/EstItemSet.h"
#include "data/LineMarkTable.h"
#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/text/Cp932.h"
#include "print/model/FieldFiller.h"
#include "print/model/LineNumbering.h"
#include "settings/HelperFunctions.h"

#include <algorithm>
#include <array>

using platform::Currency;

namespace print {

// Fills the job's print lines one page at a time, keeping the position in m_job.m_page between
// calls. ComposeDetailLines adds the head on a work type's first page, finds the line whose Order1
// is m_nextOrder, and appends lines until the form is full, a page break comes or the lines run
// out; in the last case it asks ComposeWorkTypeEnd for the end block. The lines come from load,
// which holds one work type in memory with its breaks worked out for both line choices. The
// constructor's reference arguments are kept as references, so those objects must outlive the
// composer.
DetailPageComposer::DetailPageComposer(CEstPrtInfo& job, const settings::EstSetData& settings,
                                       const PrintSelection& selection, const FieldFiller& values,
                                       const estdata::ColumnRounding& rounding, const RunMode& mode,
                                       bool customVariant)
    : m_job(job), m_settings(settings), m_selection(selection), m_values(values), m_rounding(rounding),
      m_mode(mode), m_customVariant(customVariant)
{
}

// The unit-price marks are refused even when the line has an amount. Only the sign is tested, so a
// line with m_Kingaku1 zero and m_Kingaku2 -500 is kept.
bool DetailPageComposer::IsNeededLine(const CEstItemData& l)
{
    const bool figure = CurrencySign(l.m_Kingaku1) != 0 || CurrencySign(l.m_Kingaku2) != 0;
    return (figure || l.m_LineFlag1 == kMarkAnnotation) && l.m_LineFlag1 != kMarkUnitPriceStart &&
           l.m_LineFlag1 != kMarkUnitPriceLine;
}

// Does nothing when the work type is already in memory. Loading another one rebuilds m_all and the
// views, so line pointers obtained from Lines must not be kept across a change of work type.
void DetailPageComposer::load(long kosyuId)
{
    if (m_loadedId == kosyuId)
        return;
    m_all.clear();
    m_allView.clear();
    m_neededView.clear();
    // The lines in the order of the work type's record set (Order1, Order2, then as stored), read as
    // it reads them, through statements kept prepared for every work type of the job. The line index
    // (UpperID, Order1) gives them by Order1 and then as stored without a sort; only a work type whose
    // lines of one Order1 differ in Order2 (the program writes 0 into every Order2) is read again
    // sorted by Order2 too.
    static const auto select = [](const char* order) {
        std::string fields;
        for (const char* name : CEstItemData::FieldNames())
            fields += (fields.empty() ? "" : ", ") + platform::db::quotedName(name);
        return "SELECT " + fields + " FROM \"EstItem\" WHERE \"UpperID\" = ?1 ORDER BY " + order;
    };
    static const std::string byIndex = select("\"Order1\", rowid");
    static const std::string sorted = select("\"Order1\", \"Order2\", rowid");
    // A field's position in FieldNames is also its column in the SELECT, because the field list is
    // built from the same names in the same order.
    static const auto fieldIndex = [](std::string_view name) {
        const auto& names = CEstItemData::FieldNames();
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    static const std::size_t order1 = fieldIndex("Order1"), order2 = fieldIndex("Order2");
    if (!m_db)
        m_db = estdata::BoundRecordset::openDatabase(m_job.m_estimatePath, true);
    // Returns false when two neighbouring lines share Order1 but differ in Order2. Clearing m_all
    // first lets the sorted read replace the first one instead of adding to it.
    const auto read = [&](const std::string& sql) {
        m_all.clear();
        auto statement = m_db->cached(sql);
        statement->bind(0, platform::db::Value(static_cast<std::int64_t>(kosyuId)));
        std::array<platform::db::Value, CEstItemData::kFieldCount> values, previous;
        bool ordered = true;
        while (statement->step()) {
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = statement->column(static_cast<int>(i));
            if (!m_all.empty() && platform::db::Value::compareAsSql(values[order1], previous[order1]) == 0 &&
                platform::db::Value::compareAsSql(values[order2], previous[order2]) != 0)
                ordered = false;
            m_all.emplace_back().LoadFromValues(values);
            previous[order1] = values[order1];
            previous[order2] = values[order2];
        }
        return ordered;
    };
    if (!read(byIndex))
        read(sorted);
    // A line's page break comes before the line: the page ends after the line printed before it.
    // A break on a line that is left out holds before the next line printed.
    m_allBreaks.clear();
    m_neededBreaks.clear();
    bool pending = false;
    // With lines A, B and C, where B carries the break and is not needed, m_allBreaks becomes
    // true, false, false and m_neededBreaks true, false: both end the page after A. pending
    // carries B's break on to C.
    for (const CEstItemData& line : m_all) {
        const bool pageBreak = (line.m_LineFlag2 & kMarkPageBreak) != 0;
        if (pageBreak && !m_allBreaks.empty())
            m_allBreaks.back() = true;
        // Pointers are taken only now that reading is finished, since a growing m_all could move
        // its elements.
        m_allView.push_back(&line);
        m_allBreaks.push_back(false);
        pending = pending || pageBreak;
        if (IsNeededLine(line)) {
            if (pending && !m_neededBreaks.empty())
                m_neededBreaks.back() = true;
            pending = false;
            m_neededView.push_back(&line);
            m_neededBreaks.push_back(false);
        }
    }
    m_loadedId = kosyuId;
}

bool DetailPageComposer::BreaksAfter(long kosyuId, bool neededOnly, std::size_t position)
{
    load(kosyuId);
    const std::vector<bool>& breaks = neededOnly ? m_neededBreaks : m_allBreaks;
    // The size test comes first, so the last line, a position past it and an empty work type all
    // give false without an index being used.
    return position + 1 < breaks.size() && breaks[position];
}

const std::vector<const CEstItemData*>& DetailPageComposer::Lines(long kosyuId, bool neededOnly)
{
    load(kosyuId);
    return neededOnly ? m_neededView : m_allView;
}

bool DetailPageComposer::HasLowerWorkTypes(long kosyuId)
{
    load(kosyuId);
    return std::any_of(m_all.begin(), m_all.end(),
                       [](const CEstItemData& l) { return l.m_LowerCode == "Yes"; });
}

// An item outside the selection, such as the -1 set by Reset, counts as level 0, which
// ComposeWorkTypeEnd treats as the top work type.
int DetailPageComposer::level() const
{
    const int item = m_job.m_page.m_item;
    return item >= 0 && item < m_selection.size() ? m_selection.node(item).level : 0;
}

bool DetailPageComposer::simpleMode() const
{
    return m_settings.AllPrint != 0 || m_job.m_page.m_formType == 4;
}

int DetailPageComposer::ComposeDetailLines()
{
    CEstPrtData& page = m_job.m_page;
    m_job.ClearPrtLines();
    m_job.m_pageWorkType = page.m_workTypeId;
    m_job.m_pageFirstOrder = page.m_nextOrder;
    const bool firstPage = page.m_pageInWorkType == 0;
    const int head = firstPage ? ComposeWorkTypeHead() : 0;

    const int choice = m_job.m_params.PrtChk;
    // PrtChk 1 asks for needed lines everywhere, and 0 leaves it to bit 4 of the page's print
    // flags; with other values all lines are printed.
    const bool needed = choice == 1 || (choice == 0 && (page.m_printFlags & 4) != 0);
    const std::vector<const CEstItemData*>& lines = Lines(page.m_workTypeId, needed);
    if (lines.empty())
        page.m_nodeKind = CEstPrtData::kWorkType;
    else if (firstPage)
        page.m_nextOrder = lines.front()->m_Order1;

    std::size_t pos = 0;
    while (pos < lines.size() && lines[pos]->m_Order1 != page.m_nextOrder)
        ++pos;
    // Reached on a first page without lines, or on a later page whose m_nextOrder matches no line,
    // as with the -1 set below when only the end block is left over.
    if (pos >= lines.size()) {
        ComposeWorkTypeEnd(head, nullptr);
        page.m_nodeKind = CEstPrtData::kWorkType;
        return firstPage ? 2 : 1;
    }

    // Takes one row off the form height, so that ComposeWorkTypeTotal can put a grand-total line
    // under its own total: of 20 rows, filled with blanks, row 19 gets the total and row 20 the
    // grand total. The -1 test prevents a second reduction.
    if (m_customVariant && m_job.m_lastItemReached == 1 && m_job.m_savedFormLines == -1) {
        m_job.m_savedFormLines = m_job.m_formLines;
        m_job.m_formLines -= 1;
    }

    bool readOrEnded = false;
    int n = 0;
    for (int i = head; i < m_job.m_loadedFormLines; ++i) {
        // Simple mode skips NumberPrintLine and passes -1 instead of its result. It has no end
        // block, so the work type is finished with its last line.
        if (simpleMode()) {
            const CEstItemData& line = *lines[pos];
            Currency amount, rate;
            m_values.ComputeGrossProfit(line.m_Kingaku1, line.m_Kingaku2, Currency(), &amount, &rate,
                                        m_job.m_params.PrtDiscount == 1);
            m_job.AddPrtLine(line, amount, rate, -1);
            ++n;
            readOrEnded = true;
            if (++pos >= lines.size()) {
                page.m_nodeKind = CEstPrtData::kWorkType;
                break;
            }
            page.m_nextOrder = lines[pos]->m_Order1;
            if (BreaksAfter(page.m_workTypeId, needed, pos - 1))
                break; // the next line's page break: it starts the next page
            continue;
        }
        std::optional<CEstItemData> held;
        // A copy, so that changes made to the line for printing do not reach the cached one in
        // m_all.
        CEstItemData line = *lines[pos++];
        readOrEnded = true;
        // A discount that is the last line is held back, because it goes below the blank lines,
        // directly above the total. Its numbering waits too; otherwise a page without room for the
        // end block would number it and the next page would do so again.
        if (pos >= lines.size() && line.m_LineFlag1 == kMarkDiscount) {
            held = line;
        } else {
            const int value =
                LineNumbering::NumberPrintLine(page, m_settings, level(), line, m_job.m_nodeMarks);
            Currency amount, rate;
            m_values.ComputeGrossProfit(line.m_Kingaku1, line.m_Kingaku2, Currency(), &amount, &rate,
                                        m_job.m_params.PrtDiscount == 1);
            m_job.AddPrtLine(line, amount, rate, value);
            ++n;
        }
        // Still the Order1 of the line just read, since m_nextOrder moves on only after this. It
        // is the way back to a held line.
        const long previous = page.m_nextOrder;
        if (pos < lines.size()) {
            page.m_nextOrder = lines[pos]->m_Order1;
            if (BreaksAfter(page.m_workTypeId, needed, pos - 1))
                break; // the next line's page break: it starts the next page
            continue;
        }
        // The count covers head and detail lines but not a held line, for which the end block
        // methods reserve a row themselves.
        if (ComposeWorkTypeEnd(head + n, held ? &*held : nullptr) == 1)
            page.m_nodeKind = CEstPrtData::kWorkType;
        else
            // No room for the end block: the next page takes it (with the held line read again).
            page.m_nextOrder = held ? previous : -1;
        break;
    }

    // Restores the full form height for the next page. When ComposeGrandTotal has already done
    // this it has cleared the flag, so the height is not overwritten with -1 here.
    if (m_customVariant && m_job.m_lastItemReached == 1) {
        m_job.m_formLines = m_job.m_savedFormLines;
        m_job.m_savedFormLines = -1;
        m_job.m_lastItemReached = 0;
    }
    // 0 means that the head lines left no row for the loop, so no line was read.
    return readOrEnded ? 1 : 0;
}

// Shares the database handle with load and opens it if load has not. Without a matching EstItem
// row the code is empty.
std::string DetailPageComposer::ownLineCode(long kosyuId)
{
    if (!m_db)
        m_db = estdata::BoundRecordset::openDatabase(m_job.m_estimatePath, true);
    auto code = m_db->queryValue("SELECT Code FROM EstItem WHERE ListID = ?1", {kosyuId});
    return code ? code->toText() : std::string();
}

int DetailPageComposer::ComposeWorkTypeHead()
{
    CEstPrtData& page = m_job.m_page;
    const int L = level();
    const auto rowIt = m_job.m_tree.find(page.m_workTypeId);
    // Counts CP932 bytes, not characters: "A-10025" gives "0025", and a code of four bytes or
    // fewer is kept whole.
    const auto lastFour = [](const std::string& code) {
        const std::size_t length = platform::cp932::byteLength(code);
        return length <= 4 ? code : platform::cp932::mid(code, length - 4);
    };
    PrintNodeMark mark;
    if (auto it = m_job.m_nodeMarks.find(page.m_workTypeId); it != m_job.m_nodeMarks.end())
        mark = it->second;

    // The page texts are set here although no line is added. Trimming comes after the cut, so the
    // code may end up shorter than four bytes.
    if (simpleMode()) {
        if (L > 0 && rowIt != m_job.m_tree.end()) {
            std::string code = lastFour(rowIt->second.m_Code);
            settings::TrimString(code);
            page.SetCarriedText(rowIt->second.m_Name1 + rowIt->second.m_Name2);
            page.SetShortText1(code);
            page.SetShortText2(mark.m_mark);
            page.m_carriedValue = mark.m_placement;
        }
        return 0;
    }
    if (rowIt == m_job.m_tree.end())
        return 0;
    const PrintTreeRow& row = rowIt->second;

    std::optional<settings::PrintTextRow> caption;
    // With bit 0x10 the work type's own setting decides alone: 0x15 prints its own caption in the
    // name column, while 0x10 without bit 1 prints none and does not fall back to the settings.
    if (row.m_UchiwakeStrFlag & 0x10) {
        if (row.m_UchiwakeStrFlag & 1) {
            settings::PrintTextRow own;
            own.Text = row.m_UchiwakeStr;
            own.Flag = row.m_UchiwakeStrFlag;
            caption = own;
        }
    } else if (page.m_lowerTypeFlag == 0 && L >= 0 && L < static_cast<int>(m_settings.UchiwakeStr.size()) &&
               (m_settings.UchiwakeStr[static_cast<std::size_t>(L)].Flag & 1)) {
        caption = m_settings.UchiwakeStr[static_cast<std::size_t>(L)];
    }

    int count = 0;
    // The top work type gets no name line and leaves the carried texts as they are.
    if (L > 0) {
        PrtListData name;
        name.m_Kigou = mark.m_mark;
        name.m_markPlacement = mark.m_placement;
        name.m_Name1 = row.m_Name1;
        name.m_Name2 = row.m_Name2;
        m_job.AddPrtLineCopy(name);
        ++count;
        page.SetCarriedText(row.m_Name1 + row.m_Name2);
        page.SetShortText1(lastFour(ownLineCode(page.m_workTypeId)));
        page.SetShortText2(mark.m_mark);
        page.m_carriedValue = mark.m_placement;
    }
    if (caption) {
        m_job.AddPrtLineCopy(captionLine(*caption, CaptionPlace::Head));
        ++count;
    }
    return count;
}

// Flag 12 (bits 4 and 8) fills both columns for Head and Total, but only the name column for Block
// and Final. With neither bit, a Total line stays without its text, while Block and Final use
// m_Type1.
PrtListData DetailPageComposer::captionLine(const settings::PrintTextRow& caption, CaptionPlace place)
{
    PrtListData line;
    const std::string& text = caption.Text.str();
    switch (place) {
    case CaptionPlace::Head:
    case CaptionPlace::Total:
        if (caption.Flag & 4)
            line.m_Name1 = line.m_printText = text;
        if (caption.Flag & 8)
            line.m_Type1 = line.m_printText = text;
        if (place == CaptionPlace::Head)
            line.m_printText = text;
        break;
    case CaptionPlace::Block:
    case CaptionPlace::Final:
        (caption.Flag & 4 ? line.m_Name1 : line.m_Type1) = text;
        if (place == CaptionPlace::Final)
            line.m_printText = text;
        break;
    }
    return line;
}

// With fillBeforeEndBlock off, one blank line is added and the target is ignored. With it on, 7
// used lines and a target of 17 give 10 blanks, and a target already reached gives none.
void DetailPageComposer::fillBlank(int linesUsed, int target)
{
    if (!m_mode.fillBeforeEndBlock) {
        m_job.AddPrtLineCopy(PrtListData{});
        return;
    }
    for (int used = linesUsed; used < target; ++used)
        m_job.AddPrtLineCopy(PrtListData{});
}

void DetailPageComposer::AddHeldDiscountLine(const CEstItemData& heldLine)
{
    CEstItemData held = heldLine;
    CEstPrtData& page = m_job.m_page;
    // The line was not numbered when it was read, so this has to happen before its symbol is
    // looked at below.
    const int value = LineNumbering::NumberPrintLine(page, m_settings, level(), held, m_job.m_nodeMarks);
    const long flags = LineNumbering::FlagsInForce(page, m_settings);
    int placement = -1;
    if ((flags & LineNumbering::kMarkLowerLines) && (flags & LineNumbering::kNumberOtherLines)) {
        held.m_Kigou.clear();
        placement = value;
    }
    // Only a discount that leads to a lower work type shows gross profit; for others the profit
    // figures are null and the placement worked out above is not used.
    if (held.m_LowerCode == "Yes") {
        Currency amount, rate;
        m_values.ComputeGrossProfit(held.m_Kingaku1, held.m_Kingaku2, Currency(), &amount, &rate,
                                    m_job.m_params.PrtDiscount == 1);
        m_job.AddPrtLine(held, amount, rate, placement);
    } else {
        m_job.AddPrtLine(held, Currency::null(), Currency::null(), 0);
    }
}

} // namespace print
