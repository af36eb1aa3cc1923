/*
 * Writes one text into the same cell of a run of lines, as one edit that is kept whole or not at
 * all. The request first becomes a list of line numbers; inside the runner's callback missing
 * lines are appended and then each cell is stored through one committer and one shared buffer.
 * Exceptions thrown in that callback are the way to abandon the edit. The list is requeried
 * whatever the outcome, while the stored count and the modified mark follow a commit only.
 */
#include "detail/model/RepeatPaste.h"

#include "data/CalcException.h"
#include "data/EstDoc.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "detail/model/CellCommit.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/DbException.h"

#include <algorithm>
#include <optional>

namespace detail {

namespace {

// The amount column's question, asked once and answered alike for every later line of the run.
class AskOnce : public CommitQuestions
{
public:
    explicit AskOnce(CommitQuestions& questions) : m_questions(questions) {}
    bool askUnitPriceFromAmount() override
    {
        // The optional tells "not asked yet" from an answer of false, so a no is remembered as
        // well as a yes.
        if (!m_answer)
            m_answer = m_questions.askUnitPriceFromAmount();
        return *m_answer;
    }

private:
    CommitQuestions& m_questions;
    std::optional<bool> m_answer;
};

} // namespace

RepeatPaste::RepeatPaste(CEstDoc& doc, CommitQuestions& questions, const EstUpdateData& chain, int level)
    : m_doc(doc), m_questions(questions), m_chain(chain), m_level(level)
{
}

std::vector<long> RepeatPaste::TargetLines(const RepeatPasteRequest& r, long lineCount)
{
    std::vector<long> lines;
    if (r.line < 0 || (!r.newLines && r.line >= lineCount))
        return lines;
    const long count = std::max(1, r.count);
    for (long k = 0; k < count; ++k) {
        const long line = r.downward ? r.line + k : r.line - k;
        if (line < 0 || (r.downward && !r.newLines && line >= lineCount))
            break;
        lines.push_back(line);
    }
    return lines;
}

RepeatPaste::Result RepeatPaste::Run(const RepeatPasteRequest& r, framework::ProgressSink* progress)
{
    m_stored = 0;
    const std::vector<long> lines = TargetLines(r, m_doc.CountItems());
    if (lines.empty())
        return {};
    CEstItemSet& set = *m_doc.GetFileItemSet();
    estdata::EditRunner runner(m_doc.GetEngine(), set);
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(m_doc.GetListID()), kUndoRepeatPaste};
    edit.quiet = true;
    AskOnce questions(m_questions);
    int stored = 0;
    if (progress) {
        progress->setText("貼り付け中です");
        progress->setRange(0, static_cast<int>(lines.size()));
    }
    // A run that changed nothing (every target cell closed to input or already holding the text)
    // keeps no undo step and leaves the file unmodified: it ends through this, which the runner
    // answers by rolling back and dropping the step.
    struct NothingStored
    {
    };
    Result result;
    try {
        result = runner.run(edit, [&](AmountDelta*) {
            // Upward the cursor line comes first and is the largest, so the last entry cannot be
            // used.
            const long last = *std::max_element(lines.begin(), lines.end());
            const bool appended = last >= m_doc.CountItems();
            if (appended)
                m_doc.AppendEmptyLines(last);
            CEstItemData buffer;
            CellCommitter committer(m_doc, buffer, questions, true);
            for (const long line : lines) {
                // Thrown, not a break: leaving the loop normally would commit the cells stored so
                // far.
                if (progress && !progress->stepProgress())
                    throw CCalcException(CCalcException::Cancelled);
                m_doc.FetchLine(&buffer, line, true);
                if (IsCellReadOnly(buffer, r.columnId))
                    continue;
                if (committer.Store(r.columnId, r.sub, line, r.text, m_chain, m_level).outcome ==
                    CellCommitter::Outcome::Stored)
                    ++stored;
            }
            // Appended lines are a change in themselves and are kept even if no cell was stored.
            if (stored == 0 && !appended)
                throw NothingStored{};
        });
    } catch (const NothingStored&) {
        result = Result{};
    }
    try {
        // A failed requery is swallowed, since the edit's outcome is already settled and must
        // still reach the caller.
        m_doc.RequeryAll();
    } catch (const platform::db::DbException&) {
    }
    if (result.committed) {
        m_stored = stored;
        set.host().markModified(m_doc.GetPath());
    }
    return result;
}

} // namespace detail
