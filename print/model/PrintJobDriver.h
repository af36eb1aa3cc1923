// PrintJobDriver: a print job from its first sheet to its last: the copies (collated or not), the
// page range (the composer's), cancel between sheets, and the error path. Headless: the sheets go to
// a sink, which draws them on a QPrinter in the program and records them in tests.
#pragma once

#include "print/model/PageComposer.h"

namespace framework {
class ProgressSink;
}

namespace print {

// How many copies of a job are printed and how. The driver's loop is the one copies mechanism: the
// device is always asked for one copy (kDeviceCopies), so a printer never multiplies the copies the
// loop already made.
struct CopyPlan
{
    static constexpr int kDeviceCopies = 1;

    int copies = 1;       // 1 to 32767
    bool collated = true; // collated: the whole job once per copy; otherwise each sheet `copies` times

    // Paper: PrintCnt copies, collated when Collate is set (estimates and masters alike). Every other
    // output (preview, PDF, CSV, count): one copy.
    static CopyPlan For(const settings::PrtParamData& params, const RunMode& mode);
};

class PrintJobDriver
{
public:
    enum class State { Ready, Running, Done, Failed, Cancelled };

    // The composer has been set up for copy 1 (its constructor does that) and must outlive the driver.
    PrintJobDriver(PageComposer& composer, CopyPlan plan);

    // Outputs every sheet: collated, the composer's pass again for every further copy (each copy starts
    // at the first page and its first page number again); uncollated, one pass that hands every page to
    // the sink `copies` times in a row. Polls progress after every sheet: a cancel ends the job (state
    // Cancelled, the composer's error -5). A composition error ends it (state Failed, the composer's
    // error tells why). Returns the sheets output. Runs once; a second call outputs nothing.
    int Run(PageSink& sink, framework::ProgressSink* progress = nullptr);

    State state() const { return m_state; }
    int sheets() const { return m_sheets; }
    const CopyPlan& plan() const { return m_plan; }
    const JobError& error() const { return m_composer.Error(); }

private:
    PageComposer& m_composer;
    CopyPlan m_plan;
    State m_state = State::Ready;
    int m_sheets = 0;
};

} // namespace print
