// The detail view's own print and preview commands: the estimate's print path, with the shown work
// type as the dialog's origin and this view as the one the preview's print button comes back to; the
// whole estimate's print through its tree. And the view's way to its file's estimate window.
#include "detail/DetailDocument.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "framework/ChildFrame.h"
#include "framework/CommandMap.h"
#include "services/EstimateWindow.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"

services::EstimateWindow* CEstView::estimateWindow() const
{
    const detail::DetailDocument* document = detailDocument();
    return document ? m_services.windowMap.estimateWindow(document->request().filePath) : nullptr;
}

framework::View* CEstView::estimateTreeView() const
{
    const detail::DetailDocument* document = detailDocument();
    const services::CWindowMap* entry =
        document
            ? m_services.windowMap.FindWindowEntry(document->request().filePath, services::WindowKey::Tree())
            : nullptr;
    return entry && entry->frame ? entry->frame->view() : nullptr;
}

void CEstView::OnPrintWorkType(bool preview)
{
    services::EstimateWindow* tree = estimateWindow();
    if (!tree || m_listId == 0)
        return;
    tree->printWorkType(m_listId, this, ID_EST_FILE_PRINT_K, preview);
}

void CEstView::buildPrintCommands()
{
    framework::CommandMap& map = commandMap();
    map.on(ID_EST_FILE_PRINT_K, [this] { OnPrintWorkType(false); });
    map.on(ID_EST_FILE_PRINT_PREVIEW_K, [this] { OnPrintWorkType(true); });
    for (const int id : {ID_EST_FILE_PRINT_K, ID_EST_FILE_PRINT_PREVIEW_K})
        map.onUpdate(id, [this](framework::CommandUi& ui) {
            services::EstimateWindow* tree = estimateWindow();
            ui.enable(tree != nullptr && m_listId != 0 && !tree->printBusy());
        });
    // The whole estimate's print and preview (印刷, 印刷プレビュー, Ctrl+P): its tree prints as from its
    // own window, never while it prints or shows a preview.
    for (const int id : {detail::cmd::EstPrint, detail::cmd::EstPreview}) {
        map.on(id, [this, id] {
            if (framework::View* tree = estimateTreeView())
                tree->onCommand(id);
        });
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            services::EstimateWindow* tree = estimateWindow();
            detail::DetailViewState s = viewState();
            s.treePrinting = tree && tree->printBusy();
            const auto rule = detail::DetailCommandRule(id, s);
            ui.enable(tree && estimateTreeView() && rule && rule->enabled);
        });
    }
}
