// The map of open windows and the change notices sent through it.
#include "services/WindowMap.h"

#include "data/EstUpdateData.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/MessageEvent.h"
#include "framework/View.h"
#include "settings/HelperFunctions.h"

#include <algorithm>

namespace services {

namespace {

void sendNotice(framework::ChildFrame* frame, const EstUpdateData& notice, std::intptr_t lParam)
{
    if (frame)
        framework::sendMessage(frame, WindowMap::kUpdateMessage, 0, lParam, EstUpdateData(notice));
}

} // namespace

std::string WindowMap::keyOf(const std::string& path, const std::string& kind)
{
    return PathIdentity(path) + "|" + kind;
}

int WindowMap::AddWindowEntry(const std::string& path, const std::string& kind, framework::ChildFrame* frame)
{
    return m_entries.try_emplace(keyOf(path, kind), CWindowMap{frame, path, kind}).second ? 1 : 0;
}

int WindowMap::RemoveWindowEntry(const std::string& path, const std::string& kind)
{
    return m_entries.erase(keyOf(path, kind)) ? 1 : 0;
}

const CWindowMap* WindowMap::FindWindowEntry(const std::string& path, const std::string& kind) const
{
    const auto it = m_entries.find(keyOf(path, kind));
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<const CWindowMap*> WindowMap::WindowsOfFile(const std::string& path) const
{
    const std::string id = PathIdentity(path);
    std::vector<const CWindowMap*> out;
    for (const auto& [key, entry] : m_entries)
        if (PathIdentity(entry.path) == id)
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

void WindowMap::ClearTreeModifiedFlags()
{
    for (const CWindowMap* e : AllWindows())
        if (e->kind == "_Tre" && e->frame)
            if (framework::Document* doc = e->frame->GetActiveDocument())
                doc->SetModifiedFlag(false);
}

void WindowMap::CloseAllTreeWindows()
{
    for (const CWindowMap* e : AllWindows())
        if (e->kind == "_Tre" && e->frame)
            QMetaObject::invokeMethod(e->frame.data(), "close", Qt::QueuedConnection);
}

void WindowMap::CloseCoverWindows()
{
    for (const CWindowMap* e : AllWindows())
        if (e->kind.starts_with("_Hyo") && e->frame)
            QMetaObject::invokeMethod(e->frame.data(), "close", Qt::QueuedConnection);
}

void WindowMap::SendUpdateToWindows(const EstUpdateData& notice, std::intptr_t lParam)
{
    // Frames are collected first: a window may register or remove entries while it handles a notice.
    const auto frameOf = [this, &notice](const std::string& kind) -> QPointer<framework::ChildFrame> {
        const CWindowMap* e = FindWindowEntry(notice.m_filePath, kind);
        return e ? e->frame : QPointer<framework::ChildFrame>();
    };
    const auto detailKind = [&notice](int level) {
        return std::to_string(notice.m_nodeIds[static_cast<std::size_t>(level)]);
    };
    const int current = std::clamp(notice.m_currentLevel, 0, EstUpdateData::LevelCount - 1);

    std::vector<QPointer<framework::ChildFrame>> targets;
    if (notice.m_flags & EstUpdateData::NodeChanged)
        targets.push_back(frameOf("_Tre"));
    if (notice.m_flags & EstUpdateData::NameChanged) {
        targets.push_back(frameOf("_Tre"));
        targets.push_back(frameOf(detailKind(current)));
    }
    const int walkFlags =
        EstUpdateData::TotalsChanged | EstUpdateData::KeepCursor | EstUpdateData::ResetEditor;
    if (notice.m_flags & walkFlags) {
        const bool everyWindow = notice.m_flags & (EstUpdateData::KeepCursor | EstUpdateData::ResetEditor);
        for (const CWindowMap* e : WindowsOfFile(notice.m_filePath)) {
            if (e->kind == "_Tre") {
                targets.push_back(e->frame);
                for (int level = 0; level <= current; ++level)
                    targets.push_back(frameOf(detailKind(level)));
            } else if (e->kind.starts_with("_Hyo") || everyWindow) {
                targets.push_back(e->frame);
            }
        }
    }
    for (const QPointer<framework::ChildFrame>& f : targets)
        sendNotice(f.data(), notice, lParam);
}

void WindowMap::NotifyPreviewEnded()
{
    std::vector<QPointer<framework::ChildFrame>> frames;
    for (const CWindowMap* e : AllWindows())
        frames.push_back(e->frame);
    for (const QPointer<framework::ChildFrame>& f : frames)
        if (f)
            framework::sendMessage(f.data(), kPreviewEndedMessage);
}

} // namespace services
