// PreviewJob: on-demand pages of a preview with a bounded cache.
#include "print/model/PreviewJob.h"

#include "framework/core/ProgressSink.h"
#include "platform/text/Format.h"

#include <algorithm>

namespace print {

// Keeps a copy of the page the composer outputs (without the page's itemValue, valid only inside the
// call).
class PreviewJob::Keeper : public PageSink
{
public:
    explicit Keeper(PreviewJob& job) : m_job(job) {}
    bool wantsLines() const override { return false; }
    void outputPage(const ComposedPage& page) override
    {
        ++m_job.m_compositions;
        m_job.keep(page);
        m_number = page.sequence;
    }
    int m_number = 0;

private:
    PreviewJob& m_job;
};

PreviewJob::PreviewJob(std::unique_ptr<PageComposer> composer, int countedPages, std::size_t cacheLimit)
    : m_composer(std::move(composer)), m_cacheLimit(std::max<std::size_t>(cacheLimit, 1)),
      m_pageCount(std::max(countedPages, 0))
{
}

PreviewJob::PreviewJob(std::vector<ComposedPage> pages)
    : m_cacheLimit(std::max<std::size_t>(pages.size(), 1)), m_pageCount(static_cast<int>(pages.size())),
      m_reached(m_pageCount), m_position(m_pageCount), m_loadState(LoadState::Complete)
{
    int number = 0;
    for (ComposedPage& page : pages) {
        page.sequence = ++number;
        page.itemValue = nullptr;
        m_pages.insert_or_assign(number, std::move(page));
    }
}

const JobError& PreviewJob::Error() const
{
    static const JobError none;
    return m_composer ? m_composer->Error() : none;
}

void PreviewJob::keep(const ComposedPage& page)
{
    ComposedPage copy = page;
    copy.itemValue = nullptr;
    m_pages.insert_or_assign(page.sequence, std::move(copy));
    touch(page.sequence);
    while (m_pages.size() > m_cacheLimit && !m_recent.empty()) {
        m_pages.erase(m_recent.back());
        m_recent.pop_back();
    }
}

void PreviewJob::touch(int number)
{
    m_recent.remove(number);
    m_recent.push_front(number);
}

bool PreviewJob::composeNext()
{
    if (!m_composer || (m_loadState == LoadState::Complete && m_position >= m_reached))
        return false;
    Keeper keeper(*this);
    if (!m_composer->NextPage(keeper)) {
        // The end of the job (or its error): the count is now what was reached.
        if (!failed()) {
            m_pageCount = m_reached;
            m_loadState = LoadState::Complete;
        }
        return false;
    }
    m_position = keeper.m_number;
    m_reached = std::max(m_reached, m_position);
    if (m_reached > m_pageCount)
        m_pageCount = m_reached;
    return true;
}

bool PreviewJob::recompose(int number)
{
    if (!m_composer)
        return false;
    Keeper keeper(*this);
    if (!m_composer->ComposePage(number, keeper))
        return false;
    m_position = keeper.m_number;
    return keeper.m_number == number;
}

const ComposedPage* PreviewJob::Page(int number)
{
    if (number < 1 || failed())
        return nullptr;
    if (auto it = m_pages.find(number); it != m_pages.end()) {
        touch(number);
        return &it->second;
    }
    if (number <= m_reached) {
        if (!recompose(number))
            return nullptr;
    } else {
        // The composer goes on from the highest page reached; after a page was composed again from its
        // start it stands after that page, so it is put back after the highest one first.
        if (m_position != m_reached && m_reached > 0 && !recompose(m_reached))
            return nullptr;
        while (m_reached < number)
            if (!composeNext())
                return nullptr;
    }
    auto it = m_pages.find(number);
    return it == m_pages.end() ? nullptr : &it->second;
}

void PreviewJob::LoadAll(framework::ProgressSink* progress)
{
    if (m_loadState == LoadState::Complete || failed())
        return;
    m_loadState = LoadState::Loading;
    if (m_position != m_reached && m_reached > 0 && !recompose(m_reached)) {
        m_loadState = LoadState::Normal;
        return;
    }
    while (true) {
        if (progress) {
            progress->setText(platform::Format("%dﾍﾟｰｼﾞ目を読込中です", m_reached + 1));
            if (!progress->stepProgress())
                break;
        }
        if (!composeNext())
            break;
    }
    if (m_loadState == LoadState::Loading)
        m_loadState = LoadState::Normal;
}

} // namespace print
