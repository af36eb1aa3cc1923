// LineMarks: the special-line marks and page breaks of the selected lines of a detail list over the
// engine's mark setters, each in one transaction with the change carried up to "_Top"; no undo step.
#pragma once

#include "data/EditRunner.h"

class CEstDoc;

namespace framework {
class Prompter;
}

namespace detail {

enum class MarkCommand {
    Note,           // 注釈行 on the range
    SubtotalStart,  // 小小計開始 on one line
    SubtotalEnd,    // 小小計終了 on one line
    SubtotalRange,  // 小小計設定 from first to last
    UnitPriceStart, // 単価開始 on one line
    UnitPriceEnd,   // 単価終了 on one line
    UnitPriceRange, // 単価設定 from first to last
    Discount,       // 値引き行 on the range
    ClearMarks,     // 設定取消 (marks) on the range
    PageBreak,      // 改ページ on the range
    ClearPageBreak, // 設定取消 (page breaks) on the range
};

class LineMarks
{
public:
    using Result = estdata::EditRunner::Result;

    LineMarks(CEstDoc& doc, framework::Prompter& prompter) : m_doc(doc), m_prompter(prompter) {}

    // first..last: the selected lines (selected: a selection is made), or the cursor line twice.
    // A single-line command with more than one line selected changes nothing. A refusal shows its
    // message and changes nothing (the result is a CalcError with code 4 and the message).
    Result Apply(MarkCommand command, long first, long last, bool selected);

private:
    bool hasDetails(long order1);
    Result refuse(const char* text, const char* caption);

    CEstDoc& m_doc;
    framework::Prompter& m_prompter;
};

} // namespace detail
