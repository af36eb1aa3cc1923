// The map of open windows and the change notices sent through it.
#include "services/WindowMap.h"

#include "data/EstUpdateData.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/MessageEvent.h"
#include "framework/View.h"
#include "services/CoverWindow.h"
#include "services/EstimateWindow.h"
#include "settings/HelperFunctions.h"

#include <algorithm>

namespace services {

namespace {

// A null frame is skipped, so callers may pass on a lookup that found nothing. Each receiver gets
// its own copy of notice as payload.
void sendNotice(framework::ChildFrame* frame, const EstUpdateData& notice, std::intptr_t lParam)
{
    if (frame)
        framework::sendMessage(frame, WindowMap::kUpdateMessage, 0, lParam, EstUpdateData(notice));
}

} // namespace

WindowMap::Key WindowMap::keyOf(const std::string& path, const WindowKey& key)
{
    return {settings::PathIdentity(path), key};
}

int WindowMap::AddWindowEntry(const std::string& path, const WindowKey& key, framework::ChildFrame* frame)
{
    // try_emplace leaves an existing entry as it is, so the first frame registered under a key
    // stays. An entry whose frame is gone still holds its key until RemoveWindowEntry erases it.
    return m_entries.try_emplace(keyOf(path, key), CWindowMap{frame, path, key}).second ? 1 : 0;
}

int WindowMap::RemoveWindowEntry(const std::string& path, const WindowKey& key)
{
    return m_entries.erase(keyOf(path, key)) ? 1 : 0;
}

const CWindowMap* WindowMap::FindWindowEntry(const std::string& path, const WindowKey& key) const
{
    const auto it = m_entries.find(keyOf(path, key));
    // The pointer leads into the map's node: adding or removing other entries leaves it valid,
    // erasing this one does not.
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<const CWindowMap*> WindowMap::WindowsOfFile(const std::string& path) const
{
    const std::string id = settings::PathIdentity(path);
    std::vector<const CWindowMap*> out;
    for (const auto& [key, entry] : m_entries)
        if (settings::PathIdentity(entry.path) == id)
            out.push_back(&entry);
    return out;
}

std::vector<const CWindowMap*> WindowMap::AllWindows() const
{
    std::vector<const CWindowMap*> out;
    for (const auto& [key, entry] : m_entries)
        out.push_back(&entry);
    return out;
}

EstimateWindow* WindowMap::estimateWindow(const std::string& path) const
{
    const CWindowMap* e = FindWindowEntry(path, WindowKey::Tree());
    if (!e || !e->frame)
        return nullptr;
    // Null both for a frame without a view and for a view that does not implement EstimateWindow.
    return dynamic_cast<EstimateWindow*>(e->frame->view());
}

CoverWindow* WindowMap::coverWindow(const std::string& path, const std::string& name) const
{
    const CWindowMap* e = FindWindowEntry(path, WindowKey::Cover(name));
    if (!e || !e->frame)
        return nullptr;
    // The role sits on the frame itself here, not on its view as in estimateWindow.
    return dynamic_cast<CoverWindow*>(e->frame.data());
}

void WindowMap::ClearTreeModifiedFlags()
{
    for (const CWindowMap* e : AllWindows())
        if (e->key.kind == WindowKind::EstimateTree && e->frame)
            if (framework::Document* doc = e->frame->GetActiveDocument())
                doc->SetModifiedFlag(false);
}

void WindowMap::CloseAllTreeWindows()
{
    // The close is queued and runs from the event loop after this walk, so a window that removes
    // its entry on closing cannot invalidate the pointers being walked.
    for (const CWindowMap* e : AllWindows())
        if (e->key.kind == WindowKind::EstimateTree && e->frame)
            QMetaObject::invokeMethod(e->frame.data(), "close", Qt::QueuedConnection);
}

void WindowMap::CloseCoverWindows()
{
    for (const CWindowMap* e : AllWindows())
        if (e->key.kind == WindowKind::Cover && e->frame)
            QMetaObject::invokeMethod(e->frame.data(), "close", Qt::QueuedConnection);
}

// The flags fill a list of target frames, which is then sent to in order. Frames are not made
// distinct: NodeChanged and NameChanged together list the tree window twice, and it gets two
// messages.
void WindowMap::SendUpdateToWindows(const EstUpdateData& notice, std::intptr_t lParam)
{
    // Frames are collected first: a window may register or remove entries while it handles a notice.
    const auto frameOf = [this, &notice](const WindowKey& key) -> QPointer<framework::ChildFrame> {
        const CWindowMap* e = FindWindowEntry(notice.m_filePath, key);
        return e ? e->frame : QPointer<framework::ChildFrame>();
    };
    const auto detailKey = [&notice](int level) {
        return WindowKey::Detail(notice.m_nodeIds[static_cast<std::size_t>(level)]);
    };
    // Keeps the index into m_nodeIds between 0 and LevelCount - 1; a level of -1 counts as 0.
    const int current = std::clamp(notice.m_currentLevel, 0, EstUpdateData::LevelCount - 1);

    std::vector<QPointer<framework::ChildFrame>> targets;
    if (notice.m_flags & EstUpdateData::NodeChanged)
        targets.push_back(frameOf(WindowKey::Tree()));
    if (notice.m_flags & EstUpdateData::NameChanged) {
        targets.push_back(frameOf(WindowKey::Tree()));
        targets.push_back(frameOf(detailKey(current)));
    }
    const int walkFlags =
        EstUpdateData::TotalsChanged | EstUpdateData::KeepCursor | EstUpdateData::ResetEditor;
    if (notice.m_flags & walkFlags) {
        const bool everyWindow = notice.m_flags & (EstUpdateData::KeepCursor | EstUpdateData::ResetEditor);
        for (const CWindowMap* e : WindowsOfFile(notice.m_filePath)) {
            if (e->key.kind == WindowKind::EstimateTree) {
                targets.push_back(e->frame);
                // Walks the chain from level 0 down: m_nodeIds {1, 5} with level 1 looks up
                // Detail(1), then Detail(5). This hangs on the tree window's entry, so with
                // TotalsChanged alone a file without that entry has no detail window notified.
                for (int level = 0; level <= current; ++level)
                    targets.push_back(frameOf(detailKey(level)));
            } else if (e->key.kind == WindowKind::Cover || everyWindow) {
                // Detail windows and ledgers get here only with KeepCursor or ResetEditor, covers
                // with TotalsChanged too.
                targets.push_back(e->frame);
            }
        }
    }
    // Handling one notice may destroy a later target; its QPointer is then null and sendNotice
    // passes over it.
    for (const QPointer<framework::ChildFrame>& f : targets)
        sendNotice(f.data(), notice, lParam);
}

void WindowMap::NotifyPreviewEnded()
{
    // Copies are taken because a handler that removes entries would invalidate the pointers from
    // AllWindows.
    std::vector<QPointer<framework::ChildFrame>> frames;
    for (const CWindowMap* e : AllWindows())
        frames.push_back(e->frame);
    for (const QPointer<framework::ChildFrame>& f : frames)
        if (f)
            framework::sendMessage(f.data(), kPreviewEndedMessage);
}

} // namespace services
