// PrintSession: the print state of one estimate file: at most one print or preview job at a time,
// and the certainty that the state is idle again once a job has ended, however it ended.
#pragma once

#include <string>

namespace framework {
class ProgressSink;
}

namespace print {

class PageComposer;
class PageSink;

class PrintSession
{
public:
    enum class Kind { Idle, Printing, Preview };

    Kind kind() const { return m_kind; }
    // The message for a second request while a job runs ("現在他のｳｲﾝﾄﾞｳで…"); empty while idle.
    std::string BusyMessage() const;

    // Holds the session busy while it lives; the destructor makes it idle again (also when the job
    // ended by an exception). Obtained from Begin.
    class ScopedJob
    {
    public:
        explicit ScopedJob(PrintSession* session) : m_session(session) {}
        ScopedJob(ScopedJob&& other) noexcept : m_session(other.m_session) { other.m_session = nullptr; }
        ScopedJob(const ScopedJob&) = delete;
        ScopedJob& operator=(const ScopedJob&) = delete;
        ScopedJob& operator=(ScopedJob&&) = delete;
        ~ScopedJob();
        // False when the session was busy and no job began.
        explicit operator bool() const { return m_session != nullptr; }

    private:
        PrintSession* m_session;
    };

    // Begins a job of that kind (Printing or Preview); an empty guard when one already runs.
    ScopedJob Begin(Kind kind);

    // Begins a job, runs every page of the composer into the sink and ends the job: the number of pages
    // output, or -1 when the session was busy. Nothing that goes wrong in the job leaves the session
    // busy: an exception that escapes the composition ends the job.
    int Run(Kind kind, PageComposer& composer, PageSink& sink, framework::ProgressSink* progress = nullptr);

private:
    Kind m_kind = Kind::Idle;
};

} // namespace print
