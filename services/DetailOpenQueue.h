// Requests to open the detail window of a work type. A window is never created inside the click
// that asks for it: the tree puts the request here and creates a new document of the detail
// template later (a timer or a posted message); the new detail document takes the request at the
// front when it is created. Requests wait in order, so a second one made before the first window
// was set up is served after it instead of being lost or waited for in a loop.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace services {

struct DetailOpenRequest
{
    std::string filePath; // work path of the estimate (the tree document's path)
    long nodeId = 0;      // KosyuID (ListID) of the work type whose lines are to be shown
    bool inPane = false;  // opened the way the asking tree is shown: in the tree pane
    bool forEdit = true;  // false for a master shown for reference in the master ledger
};

class DetailOpenQueue
{
public:
    void push(DetailOpenRequest request) { m_requests.push_back(std::move(request)); }
    bool empty() const { return m_requests.empty(); }
    std::size_t size() const { return m_requests.size(); }
    // The oldest request, left in place; null when none waits.
    const DetailOpenRequest* front() const { return m_requests.empty() ? nullptr : &m_requests.front(); }
    // The oldest request, taken out; nothing when none waits.
    std::optional<DetailOpenRequest> take()
    {
        if (m_requests.empty())
            return std::nullopt;
        DetailOpenRequest request = std::move(m_requests.front());
        m_requests.pop_front();
        return request;
    }
    // Drops every request of a file (its tree closed before they were served).
    void dropFile(const std::string& filePath)
    {
        std::erase_if(m_requests, [&](const DetailOpenRequest& r) { return r.filePath == filePath; });
    }

private:
    std::deque<DetailOpenRequest> m_requests;
};

} // namespace services
