// RepeatPaste: one text pasted into the same cell (column and sub-row) of several consecutive lines,
// counting the cursor line, upward or downward: the run behind 貼り付け[回数指定]. All cells are
// stored as one undo step "貼り付け(回数指定)" in one transaction; a failure or a cancel leaves the
// list exactly as it was. Window-free: the view hands in the progress window and the question of
// the amount column.
#pragma once

#include "data/EditRunner.h"
#include "data/EstUpdateData.h"

#include <string>
#include <vector>

class CEstDoc;
class CEstItemData;

namespace framework {
class ProgressSink;
}

namespace detail {

class CommitQuestions;

inline constexpr int kUndoRepeatPaste = 12; // 貼り付け(回数指定)

struct RepeatPasteRequest
{
    std::string text;
    int columnId = -1;
    int sub = 0;
    long line = 0; // the cursor line
    int count = 1; // lines counting the cursor line; 0 and 1 fill the cursor cell only
    bool downward = true;
    bool newLines = false; // downward: lines past the last one are made
};

class RepeatPaste
{
public:
    using Result = estdata::EditRunner::Result;

    // chain and level: the view's level record and level (for the notice of a renamed work type).
    RepeatPaste(CEstDoc& doc, CommitQuestions& questions, const EstUpdateData& chain, int level);

    // The lines the request fills, in order from the cursor line; lineCount is the list's length.
    // Without new lines nothing is filled from at or after the end of the list.
    static std::vector<long> TargetLines(const RepeatPasteRequest& request, long lineCount);

    // Pastes; cells that take no input (IsCellReadOnly) are passed over. progress may be null; a cancel
    // there rolls everything back. The amount column's question is asked at most once per run.
    Result Run(const RepeatPasteRequest& request, framework::ProgressSink* progress);
    // Cells the last run stored.
    int storedCells() const { return m_stored; }

private:
    CEstDoc& m_doc;
    CommitQuestions& m_questions;
    const EstUpdateData& m_chain;
    int m_level;
    int m_stored = 0;
};

} // namespace detail
