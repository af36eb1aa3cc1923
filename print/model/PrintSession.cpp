// PrintSession: one job at a time per file.
#include "print/model/PrintSession.h"

#include "print/model/PageComposer.h"

namespace print {

// Keeps a file to one job at a time through a guard object: Begin sets the kind and the guard's
// destructor resets it, on a normal return and on an exception alike. A moved-from or refused
// guard holds null and resets nothing. The session must outlive its guard.
PrintSession::ScopedJob::~ScopedJob()
{
    if (m_session)
        m_session->m_kind = Kind::Idle;
}

std::string PrintSession::BusyMessage() const
{
    switch (m_kind) {
    case Kind::Printing:
        return "現在他のｳｲﾝﾄﾞｳで印刷中なので印刷できません。";
    case Kind::Preview:
        return "現在他のｳｲﾝﾄﾞｳでﾌﾟﾚﾋﾞｭｰ中なのでﾌﾟﾚﾋﾞｭｰできません。";
    case Kind::Idle:
        break;
    }
    return {};
}

PrintSession::ScopedJob PrintSession::Begin(Kind kind)
{
    if (m_kind != Kind::Idle || kind == Kind::Idle)
        return ScopedJob(nullptr);
    m_kind = kind;
    return ScopedJob(this);
}

int PrintSession::Run(Kind kind, PageComposer& composer, PageSink& sink, framework::ProgressSink* progress)
{
    // Must stay a named local: a temporary would release the session before RunJob starts.
    ScopedJob job = Begin(kind);
    if (!job)
        return -1;
    return RunJob(composer, sink, progress);
}

} // namespace print
