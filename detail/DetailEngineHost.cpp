// The window roles of a detail window's engine.
#include "detail/DetailEngineHost.h"

#include "data/EstUpdateData.h"
#include "detail/EstView.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/MessageEvent.h"
#include "framework/MessageReceiver.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/View.h"
#include "services/EditBuffers.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"

#include <charconv>

namespace detail {

namespace {

// Hands each posted notice to the window map, which sends it to the windows its flags choose.
class NoticeRelay : public framework::MessageWindow<QObject>
{
public:
    explicit NoticeRelay(services::WindowMap& map) : m_map(map) {}
    std::intptr_t onMessage(framework::Message& message) override
    {
        // A message whose payload is not an EstUpdateData is dropped here. The notice is passed on
        // by reference, so it stays owned by the message while the windows are being told.
        if (const EstUpdateData* notice = message.payload.get<EstUpdateData>())
            m_map.SendUpdateToWindows(*notice, message.lParam);
        return 0;
    }

private:
    services::WindowMap& m_map;
};

// The node id of a detail window's kind ("%ld"), or nothing for other kinds.
std::optional<long> nodeOfKind(const std::string& kind)
{
    long id = 0;
    // The whole text has to be a number: "153" gives 153, "_Tre" fails at its first character, and
    // "12a" stops at the "a", so ptr is not the end and the kind is rejected.
    const auto [ptr, ec] = std::from_chars(kind.data(), kind.data() + kind.size(), id);
    if (ec != std::errc() || ptr != kind.data() + kind.size())
        return std::nullopt;
    return id;
}

// Null for a missing entry, an entry whose frame is gone, or a frame showing another kind of view,
// so callers need just one check.
CEstView* detailViewOf(const services::CWindowMap* entry)
{
    if (!entry || !entry->frame)
        return nullptr;
    return dynamic_cast<CEstView*>(entry->frame->view());
}

} // namespace

DetailEngineHost::DetailEngineHost(services::WindowServices& services)
    : m_services(services), m_relay(std::make_unique<NoticeRelay>(services.windowMap))
{
}

DetailEngineHost::~DetailEngineHost() = default;

estdata::EngineServices DetailEngineHost::engineServices()
{
    // After the prompter and the records, this one object fills all seven role slots, so it has to
    // outlive whatever engine uses the result.
    return {m_services.prompter, m_services.records, *this, *this, *this, *this, *this, *this, *this};
}

void DetailEngineHost::postUpdateData(std::unique_ptr<EstUpdateData> notice)
{
    // The notice is moved into the posted message, so the caller's object can be freed on return.
    // A null notice posts nothing.
    if (notice)
        framework::postMessage(m_relay.get(), services::WindowMap::kUpdateMessage, 0, 0,
                               EstUpdateData(std::move(*notice)));
}

void DetailEngineHost::repaintLine(const std::string& filePath, long nodeListId, long order1)
{
    // Only the window opened on this node is looked up; when there is none, the call does nothing.
    if (CEstView* view =
            detailViewOf(m_services.windowMap.FindWindowEntry(filePath, std::to_string(nodeListId))))
        view->InvalidateLines(order1, -1, -1);
}

void DetailEngineHost::updateFileViews(const std::string& filePath)
{
    for (const services::CWindowMap* entry : m_services.windowMap.WindowsOfFile(filePath))
        if (entry->frame && entry->frame->view())
            entry->frame->view()->OnUpdate(nullptr, 0, nullptr);
}

void DetailEngineHost::updateNodeViews(const std::string& filePath, long nodeListId)
{
    // The hint is 0x11 here, while updateFileViews passes 0 to the views of the whole file.
    if (CEstView* view =
            detailViewOf(m_services.windowMap.FindWindowEntry(filePath, std::to_string(nodeListId))))
        view->OnUpdate(nullptr, 0x10 | 1, nullptr);
}

void DetailEngineHost::refreshFileAmounts(const std::string& filePath)
{
    for (const services::CWindowMap* entry : m_services.windowMap.WindowsOfFile(filePath))
        if (CEstView* view = detailViewOf(entry))
            view->ShowListTotals();
}

estdata::TreeDisplay* DetailEngineHost::treeOf(const std::string& filePath) const
{
    // The tree window is filed under the kind "_Tre". With no such window, or a view that does not
    // play the TreeDisplay role, the result is null and the three tree calls below do nothing.
    const services::CWindowMap* entry = m_services.windowMap.FindWindowEntry(filePath, "_Tre");
    if (!entry || !entry->frame)
        return nullptr;
    return dynamic_cast<estdata::TreeDisplay*>(entry->frame->view());
}

void DetailEngineHost::refreshTree(const std::string& filePath)
{
    if (estdata::TreeDisplay* tree = treeOf(filePath))
        tree->refreshTree(filePath);
}

void DetailEngineHost::showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy)
{
    if (estdata::TreeDisplay* tree = treeOf(filePath))
        tree->showTreeNodeBusy(filePath, nodeListId, busy);
}

void DetailEngineHost::setTreeItemAmounts(const std::string& filePath, long nodeListId,
                                          const platform::Currency& amount1,
                                          const platform::Currency& amount2)
{
    if (estdata::TreeDisplay* tree = treeOf(filePath))
        tree->setTreeItemAmounts(filePath, nodeListId, amount1, amount2);
}

std::vector<estdata::FileWindow> DetailEngineHost::fileWindows(const std::string& filePath)
{
    std::vector<estdata::FileWindow> windows;
    for (const services::CWindowMap* entry : m_services.windowMap.WindowsOfFile(filePath)) {
        if (!entry->frame)
            continue;
        estdata::FileWindow window;
        // The frame's address serves as the id. closeWindow and refreshCoverWindow only compare it
        // with the frames now in the map and never turn it back into a pointer.
        window.id = reinterpret_cast<std::uintptr_t>(entry->frame.data());
        // Numeric kinds are detail windows. A kind such as "_Hyo3" is a cover named "3", the text
        // after the four-character prefix. Anything else, the tree included, is left out of the
        // list.
        if (const auto node = nodeOfKind(entry->kind)) {
            window.kind = estdata::FileWindow::Kind::Detail;
            window.nodeId = *node;
        } else if (entry->kind.starts_with("_Hyo")) {
            window.kind = estdata::FileWindow::Kind::Cover;
            window.coverName = entry->kind.substr(4);
        } else {
            continue;
        }
        windows.push_back(window);
    }
    return windows;
}

void DetailEngineHost::closeWindow(std::uintptr_t windowId)
{
    for (const services::CWindowMap* entry : m_services.windowMap.AllWindows()) {
        // A vanished frame has a null address, which would equal a windowId of 0; the second test
        // keeps such an entry from being used.
        if (reinterpret_cast<std::uintptr_t>(entry->frame.data()) != windowId || !entry->frame)
            continue;
        // The flag is cleared before close(), so the closing window finds its document unmodified.
        if (framework::Document* document = entry->frame->GetActiveDocument())
            document->SetModifiedFlag(false);
        entry->frame->close();
        // Leaving at once means no further entry is read after the close, which may change the set
        // of open windows.
        return;
    }
}

void DetailEngineHost::refreshCoverWindow(std::uintptr_t windowId)
{
    for (const services::CWindowMap* entry : m_services.windowMap.AllWindows())
        if (reinterpret_cast<std::uintptr_t>(entry->frame.data()) == windowId && entry->frame &&
            entry->frame->view())
            entry->frame->view()->OnUpdate(nullptr, 0x200, nullptr);
}

framework::ProgressSink* DetailEngineHost::progress()
{
    return &m_services.progress;
}

CEstUndoBuf* DetailEngineHost::undoStore()
{
    return m_services.editBuffers.undoBuf();
}

int DetailEngineHost::askEraseLowerLevels()
{
    // A registered asker's answer is returned as it is, so it must already use the codes that the
    // prompter's answer is mapped to below.
    if (m_questions)
        return m_questions->askEraseLowerLevels();
    const int answer =
        m_services.prompter.MessageBox("下層の明細を持つ項目か゛有ります。\n下層の細目を消去しますか？\n※注意"
                                       "-明細や中の工種も削除されます。",
                                       "消去確認", framework::MB_YESNOCANCEL | framework::MB_ICONQUESTION);
    // Yes becomes IDOK, No becomes kIdKeepLowerLevels, and any other answer counts as cancel, so
    // the engine never sees IDYES or IDNO from this path.
    return answer == framework::IDYES  ? framework::IDOK
           : answer == framework::IDNO ? estdata::kIdKeepLowerLevels
                                       : framework::IDCANCEL;
}

} // namespace detail
