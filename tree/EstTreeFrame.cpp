// The tree window's frame.
#include "tree/EstTreeFrame.h"

#include "data/KosyuWinDt.h"
#include "services/WindowMap.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

CEstTreeFrame::CEstTreeFrame(estdata::RecordsetHost* records) : m_records(records)
{
}

void CEstTreeFrame::setVisible(bool visible)
{
    // An empty frame (its view lives in the tree pane) is never shown.
    if (visible && view() && view()->parentWidget() != this)
        return;
    if (visible && !m_placementLoaded)
        loadPlacement();
    framework::ChildFrame::setVisible(visible);
}

void CEstTreeFrame::loadPlacement()
{
    m_placementLoaded = true;
    auto* tree = dynamic_cast<CEstTreeView*>(view());
    CEstTreeDoc* doc = tree ? tree->estDoc() : nullptr;
    if (!doc || !m_records)
        return;
    // No saved placement: the default place and the default divider.
    double ratio = 0;
    if (const std::optional<platform::WindowPlacement> placement =
            LoadWindowPlacement(*m_records, doc->workPath(), 0, "", &ratio)) {
        if (ratio > 0 && ratio < 1)
            doc->setTreeWidthPercent(ratio * 100.0);
        ApplyPlacement(*placement, false);
    }
    tree->RecalcLayout();
}

std::intptr_t CEstTreeFrame::onMessage(framework::Message& message)
{
    if (message.id == services::WindowMap::kUpdateMessage)
        if (auto* tree = dynamic_cast<CEstTreeView*>(view()))
            return tree->onMessage(message);
    return framework::ChildFrame::onMessage(message);
}
