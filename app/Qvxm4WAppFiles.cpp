// The application's side of the open road (files/model/OpenRoad.h): the document of an opened file
// and its windows.
#include "app/Qvxm4WApp.h"
#include "files/FileCommands.h"
#include "framework/DocTemplate.h"
#include "tree/EstTreeDoc.h"

namespace app {

CEstTreeDoc* CQvxm4WApp::OpenEstimate() const
{
    if (!m_pTreeTemplate)
        return nullptr;
    // A master the ledger pane shows for reference is not the file this instance works on.
    for (framework::Document* d : m_pTreeTemplate->documents())
        if (auto* doc = dynamic_cast<CEstTreeDoc*>(d); doc && doc->openContext().forEdit)
            return doc;
    return nullptr;
}

std::string CQvxm4WApp::ShownEstimateWorkPath() const
{
    const CEstTreeDoc* shown = OpenEstimate();
    return shown ? shown->workPath() : std::string();
}

bool CQvxm4WApp::OpenDocument(const std::string& workPath, const framework::OpenContext& context)
{
    auto* estimate = m_pTreeTemplate
                         ? dynamic_cast<CEstTreeDoc*>(m_pTreeTemplate->OpenDocumentFile(workPath, context))
                         : nullptr;
    if (!estimate)
        return false;
    estimate->setSaveCommand(
        [this](CEstTreeDoc& doc) { return m_fileCommands && m_fileCommands->Save(doc); });
    if (m_pMainFrame)
        m_pMainFrame->ShowPaneOfOpenedFile(!context.normal);
    return true;
}

bool CQvxm4WApp::NewOrOpenFile(framework::FileKind kind)
{
    return m_fileCommands && m_fileCommands->NewOrOpenFile(kind, false, {}, false);
}

} // namespace app
