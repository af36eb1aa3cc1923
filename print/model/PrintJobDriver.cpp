// PrintJobDriver: copies, cancel and the end of a print job.
#include "print/model/PrintJobDriver.h"

#include "framework/core/ProgressSink.h"

#include <algorithm>

namespace print {

namespace {

// Hands every page on `times` times, each within the one outputPage call of the composer (the
// page's itemValue is valid only there).
class RepeatingSink : public PageSink
{
public:
    // Drives a composer through all copies of a job and counts the sheets handed on. CopyPlan
    // settles number and order of copies, Run loops over the composer's passes, and this wrapper
    // repeats pages and polls for cancel between the composer and the real sink. One wrapper
    // serves the whole run, so its count and its cancel flag span all passes.
    RepeatingSink(PageSink& inner, int times, framework::ProgressSink* progress)
        : m_inner(inner), m_times(times), m_progress(progress)
    {
    }
    bool wantsCells() const override { return m_inner.wantsCells(); }
    bool wantsLines() const override { return m_inner.wantsLines(); }
    void outputPage(const ComposedPage& page) override
    {
        // The flag is tested before each repeat: with three copies and a cancel after the second,
        // the third is not output and two sheets are counted.
        for (int i = 0; i < m_times && !m_cancelled; ++i) {
            m_inner.outputPage(page);
            ++m_sheets;
            if (m_progress && !m_progress->stepProgress())
                m_cancelled = true;
        }
    }
    int sheets() const { return m_sheets; }
    bool cancelled() const { return m_cancelled; }

private:
    PageSink& m_inner;
    int m_times;
    framework::ProgressSink* m_progress;
    int m_sheets = 0;
    bool m_cancelled = false;
};

} // namespace

CopyPlan CopyPlan::For(const settings::PrtParamData& params, const RunMode& mode)
{
    CopyPlan plan;
    if (mode.output != RunMode::Output::Paper)
        return plan;
    plan.copies = std::clamp(params.PrintCnt, 1, 32767);
    plan.collated = params.Collate != 0;
    return plan;
}

PrintJobDriver::PrintJobDriver(PageComposer& composer, CopyPlan plan) : m_composer(composer), m_plan(plan)
{
    // Clamped again because a plan can be filled in by hand without going through For; a count of
    // 0 becomes 1.
    m_plan.copies = std::clamp(m_plan.copies, 1, 32767);
}

int PrintJobDriver::Run(PageSink& sink, framework::ProgressSink* progress)
{
    if (m_state != State::Ready)
        return 0;
    m_state = State::Running;
    // Three collated copies give three passes with each page once; uncollated, one pass with each
    // page three times.
    const int passes = m_plan.collated ? m_plan.copies : 1;
    RepeatingSink out(sink, m_plan.collated ? 1 : m_plan.copies, progress);
    for (int copy = 1; copy <= passes; ++copy) {
        // The composer already stands at copy 1, so only further copies restart it.
        if (copy > 1)
            m_composer.Start(copy);
        while (!out.cancelled() && m_composer.NextPage(out)) {
        }
        // Checked before the composer's error, so a cancelled job ends as Cancelled, not Failed.
        if (out.cancelled()) {
            m_composer.Cancel();
            m_state = State::Cancelled;
            m_sheets = out.sheets();
            return m_sheets;
        }
        if (m_composer.Error().code != 0) {
            m_state = State::Failed;
            m_sheets = out.sheets();
            return m_sheets;
        }
    }
    m_state = State::Done;
    m_sheets = out.sheets();
    return m_sheets;
}

} // namespace print
