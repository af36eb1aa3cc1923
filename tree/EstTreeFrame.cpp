// The tree window's frame.
#include "tree/EstTreeFrame.h"

#include "data/KosyuWinDt.h"
#include "services/WindowMap.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QMdiArea>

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
    // The file's row 0 holds the main window's placement on the screen (a save writes it) and the
    // divider: only the divider is the tree window's. The window itself opens at the area's default
    // place, as every new window of the area does (maximised where the area shows tabs).
    double ratio = 0;
    if (LoadWindowPlacement(*m_records, doc->workPath(), 0, "", &ratio) && ratio > 0 && ratio < 1)
        doc->setTreeWidthPercent(ratio * 100.0);
    // Shown before the main window is (a file the launcher passes), the area would leave it at its
    // default size, smaller than the tab it fills.
    if (QMdiArea* area = mdiArea(); area && area->viewMode() == QMdiArea::TabbedView)
        setWindowState(windowState() | Qt::WindowMaximized);
    tree->RecalcLayout();
}

std::intptr_t CEstTreeFrame::onMessage(framework::Message& message)
{
    if (message.id == services::WindowMap::kUpdateMessage)
        if (auto* tree = dynamic_cast<CEstTreeView*>(view()))
            return tree->onMessage(message);
    return framework::ChildFrame::onMessage(message);
}
