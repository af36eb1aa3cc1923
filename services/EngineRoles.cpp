// The engine's window roles over the window map.
#include "services/EngineRoles.h"

#include "data/EstDocView.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/View.h"
#include "services/CoverWindow.h"
#include "services/EditBuffers.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"

#include <QPointer>

namespace services {

namespace {

// Accepts a null frame and a frame without a document, so callers can pass on a QPointer whose
// window has gone.
void updateFrame(framework::ChildFrame* frame, std::intptr_t hint)
{
    if (frame)
        if (framework::Document* doc = frame->GetActiveDocument())
            doc->UpdateAllViews(nullptr, hint, nullptr);
}

} // namespace

// Only a reference is kept, so the services must outlive this object.
EngineRoles::EngineRoles(WindowServices& services) : m_services(services)
{
}

EngineRoles::~EngineRoles() = default;

estdata::EngineServices EngineRoles::engineServices(estdata::LineQuestions& lineQuestions)
{
    // This object fills six places of the set, one for each role interface it inherits.
    return {m_services.prompter, m_services.records, *this, *this, *this, *this, *this, *this, lineQuestions};
}

void EngineRoles::postUpdateData(std::unique_ptr<EstUpdateData> notice)
{
    if (!notice)
        return;
    // A lambda holding a shared_ptr can be copied, which one holding the unique_ptr could not; the
    // notice lives as long as the queued call.
    std::shared_ptr<EstUpdateData> owned(std::move(notice));
    // Using m_context as the receiver makes Qt discard the queued call once that member is
    // destroyed, so the captured this is not used after its end.
    QMetaObject::invokeMethod(
        &m_context, [this, owned] { m_services.windowMap.SendUpdateToWindows(*owned, 0); },
        Qt::QueuedConnection);
}

void EngineRoles::repaintLine(const std::string& filePath, long nodeListId, long order1)
{
    const CWindowMap* e = m_services.windowMap.FindWindowEntry(filePath, WindowKey::Detail(nodeListId));
    framework::View* view = e && e->frame ? e->frame->view() : nullptr;
    // The cast of a null view is null too, so without a registered window both branches are passed
    // over.
    if (auto* lines = dynamic_cast<estdata::EstDocView*>(view))
        lines->invalidateLines(order1, -1);
    else if (view)
        view->update();
}

void EngineRoles::updateFileViews(const std::string& filePath)
{
    // The frames are collected before any view is updated, because an update runs view code that
    // could change the window map while its entries are being walked. A frame destroyed on the way
    // leaves its QPointer null, and updateFrame skips it.
    std::vector<std::pair<QPointer<framework::ChildFrame>, std::intptr_t>> frames;
    // A detail window gets 3 (2 | 1), lines and totals; other kinds get 0.
    for (const CWindowMap* e : m_services.windowMap.WindowsOfFile(filePath))
        frames.emplace_back(e->frame, e->key.kind == WindowKind::Detail ? kDetailHintLines : 0);
    for (const auto& [frame, hint] : frames)
        updateFrame(frame.data(), hint);
}

void EngineRoles::updateNodeViews(const std::string& filePath, long nodeListId)
{
    if (const CWindowMap* e = m_services.windowMap.FindWindowEntry(filePath, WindowKey::Detail(nodeListId)))
        updateFrame(e->frame.data(), kDetailHintLines);
}

void EngineRoles::refreshFileAmounts(const std::string& filePath)
{
    // Collected first for the same reason as in updateFileViews. Here windows that are neither
    // detail nor cover windows get no update at all.
    std::vector<std::pair<QPointer<framework::ChildFrame>, std::intptr_t>> frames;
    for (const CWindowMap* e : m_services.windowMap.WindowsOfFile(filePath)) {
        if (e->key.kind == WindowKind::Detail)
            frames.emplace_back(e->frame, kDetailHintTotals);
        else if (e->key.kind == WindowKind::Cover)
            frames.emplace_back(e->frame, kCoverHintAmounts);
    }
    for (const auto& [frame, hint] : frames)
        updateFrame(frame.data(), hint);
}

// Null when the file has no tree window or its view does not implement TreeDisplay; the three
// forwarding methods then do nothing.
estdata::TreeDisplay* EngineRoles::treeOf(const std::string& filePath) const
{
    const CWindowMap* e = m_services.windowMap.FindWindowEntry(filePath, WindowKey::Tree());
    if (!e || !e->frame)
        return nullptr;
    return dynamic_cast<estdata::TreeDisplay*>(e->frame->view());
}

void EngineRoles::refreshTree(const std::string& filePath)
{
    if (estdata::TreeDisplay* tree = treeOf(filePath))
        tree->refreshTree(filePath);
}

void EngineRoles::showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy)
{
    if (estdata::TreeDisplay* tree = treeOf(filePath))
        tree->showTreeNodeBusy(filePath, nodeListId, busy);
}

void EngineRoles::setTreeItemAmounts(const std::string& filePath, long nodeListId,
                                     const platform::Currency& amount1, const platform::Currency& amount2)
{
    if (estdata::TreeDisplay* tree = treeOf(filePath))
        tree->setTreeItemAmounts(filePath, nodeListId, amount1, amount2);
}

std::vector<estdata::FileWindow> EngineRoles::fileWindows(const std::string& filePath)
{
    std::vector<estdata::FileWindow> out;
    for (const CWindowMap* e : m_services.windowMap.WindowsOfFile(filePath)) {
        if (!e->frame)
            continue;
        estdata::FileWindow w;
        // The frame's address serves as the id. closeWindow and refreshCoverWindow only compare it
        // with registered frames and never turn it back into a pointer, so an id without a match
        // has no effect.
        w.id = reinterpret_cast<std::uintptr_t>(e->frame.data());
        if (e->key.kind == WindowKind::Detail) {
            w.kind = estdata::FileWindow::Kind::Detail;
            w.nodeId = e->key.nodeId;
        } else if (e->key.kind == WindowKind::Cover) {
            w.kind = estdata::FileWindow::Kind::Cover;
            w.coverName = e->key.coverName;
        } else {
            continue;
        }
        out.push_back(w);
    }
    return out;
}

void EngineRoles::closeWindow(std::uintptr_t windowId)
{
    for (const CWindowMap* e : m_services.windowMap.AllWindows()) {
        // The null test matters for id 0, which would otherwise match an entry whose frame is
        // gone.
        if (reinterpret_cast<std::uintptr_t>(e->frame.data()) != windowId || !e->frame)
            continue;
        // Held apart from the map entry, which may not outlast the closing.
        QPointer<framework::ChildFrame> frame = e->frame;
        if (framework::Document* doc = frame->GetActiveDocument()) {
            // Must come before close(), which would otherwise meet a document still marked as
            // modified.
            doc->SetModifiedFlag(false);
            // A cover window writes nothing back as it goes: its cover is leaving the file.
            if (CoverWindow* cover = CoverWindowOf(doc))
                cover->setSaveOnClose(false);
        }
        frame->close();
        // Leaves the loop at once, since closing a window can change the map being walked.
        return;
    }
}

void EngineRoles::refreshCoverWindow(std::uintptr_t windowId)
{
    // The window's kind is not checked here, so the id should be one that fileWindows reported as
    // a cover.
    for (const CWindowMap* e : m_services.windowMap.AllWindows())
        if (reinterpret_cast<std::uintptr_t>(e->frame.data()) == windowId) {
            updateFrame(e->frame.data(), kCoverHintReload);
            return;
        }
}

framework::ProgressSink* EngineRoles::progress()
{
    // The sink is the progress service itself, not its window; the window only decides whether a
    // sink is offered at the moment of the call.
    return m_services.progress.window() ? &m_services.progress : nullptr;
}

CEstUndoBuf* EngineRoles::undoStore()
{
    // Looked up on each call, so attaching or detaching the stores takes effect at once.
    return m_services.editBuffers.undoBuf();
}

} // namespace services
