// The detail view's own print and preview commands: the estimate's print path, with the shown work
// type as the dialog's origin and this view as the one the preview's print button comes back to. And
// the view's way to its file's tree window.
#include "detail/DetailDocument.h"
#include "detail/EstView.h"
#include "framework/ChildFrame.h"
#include "print/PrintCommands.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "tree/EstTreeView.h"

CEstTreeView* CEstView::estimateTreeView() const
{
    const detail::DetailDocument* document = detailDocument();
    if (!document)
        return nullptr;
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(document->request().filePath, services::WindowKey::Tree());
    if (!entry || !entry->frame)
        return nullptr;
    return dynamic_cast<CEstTreeView*>(entry->frame->view());
}

void CEstView::OnPrintWorkType(bool preview)
{
    CEstTreeView* tree = estimateTreeView();
    if (!tree || m_listId == 0)
        return;
    print::PrintCommands::Origin origin;
    origin.kind = 1;
    origin.view = this;
    origin.printCommand = ID_EST_FILE_PRINT_K;
    origin.kosyuId = m_listId;
    if (preview)
        tree->printCommands().Preview(origin);
    else
        tree->printCommands().Print(origin);
}

void CEstView::buildPrintCommands()
{
    framework::CommandMap& map = commandMap();
    map.on(ID_EST_FILE_PRINT_K, [this] { OnPrintWorkType(false); });
    map.on(ID_EST_FILE_PRINT_PREVIEW_K, [this] { OnPrintWorkType(true); });
    for (const int id : {ID_EST_FILE_PRINT_K, ID_EST_FILE_PRINT_PREVIEW_K})
        map.onUpdate(id, [this](framework::CommandUi& ui) {
            CEstTreeView* tree = estimateTreeView();
            ui.enable(tree != nullptr && m_listId != 0 && !tree->printCommands().busy());
        });
}
