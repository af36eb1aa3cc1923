// PreviewJob: the pages of a print preview, composed on demand as the user pages through them. A page
// shown once is kept (up to a limit) and drawn again from memory; a page beyond the limit is composed
// again from the state it started in, never by walking the job from its first page.
#pragma once

#include "print/model/PageComposer.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace framework {
class ProgressSink;
}

namespace print {

class PreviewJob
{
public:
    // The load-all state of the preview: Normal; Loading while every page is being composed; Complete
    // once the last page has been reached (the page count is then exact).
    enum class LoadState { Normal, Loading, Complete };

    // composer: set up for a preview (RunMode::Preview()); countedPages: the pages the count pass found
    // (the page total until the end is reached); cacheLimit: the pages kept composed.
    PreviewJob(std::unique_ptr<PageComposer> composer, int countedPages, std::size_t cacheLimit = 64);
    // The pages composed beforehand (a cover master's page, which has no estimate to compose from):
    // every page is there, numbered from 1 in the order given, and nothing is composed.
    explicit PreviewJob(std::vector<ComposedPage> pages);

    // The page of that number (from 1); null when the job has no such page or ended on an error
    // (Error() then says why; it is reported once by the caller). The page stays valid until the next
    // call of Page or LoadAll.
    const ComposedPage* Page(int number);
    // Composes every page not reached yet, stepping progress once per page ("%dﾍﾟｰｼﾞ目を読込中です");
    // a cancel ends the pass where it is. Afterwards the page count is exact unless cancelled.
    void LoadAll(framework::ProgressSink* progress = nullptr);

    int PageCount() const { return m_pageCount; }
    LoadState loadState() const { return m_loadState; }
    const JobError& Error() const;
    bool failed() const { return Error().code != 0; }
    // Pages composed so far by this preview, each composition counted (for tests and figures).
    int Compositions() const { return m_compositions; }

private:
    class Keeper;
    bool composeNext();
    bool recompose(int number);
    void keep(const ComposedPage& page);
    void touch(int number);

    std::unique_ptr<PageComposer> m_composer;
    std::size_t m_cacheLimit;
    int m_pageCount;
    int m_reached = 0;  // highest page number composed
    int m_position = 0; // the composer stands after this page
    int m_compositions = 0;
    LoadState m_loadState = LoadState::Normal;
    std::map<int, ComposedPage> m_pages;
    std::list<int> m_recent; // most recently used first
};

} // namespace print
