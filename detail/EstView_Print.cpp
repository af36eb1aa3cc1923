// The detail view's own print and preview commands: the estimate's print path, with the shown work
// type as the dialog's origin and this view as the one the preview's print button comes back to. And
// the view's way to its file's estimate window.
#include "detail/DetailDocument.h"
#include "detail/EstView.h"
#include "services/EstimateWindow.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"

services::EstimateWindow* CEstView::estimateWindow() const
{
    const detail::DetailDocument* document = detailDocument();
    return document ? m_services.windowMap.estimateWindow(document->request().filePath) : nullptr;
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
}
