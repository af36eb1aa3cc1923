// Opening a detail window's document from its request.
#include "detail/DetailDocument.h"

#include "data/BoundRecordset.h"
#include "data/EstDoc.h"
#include "data/EstDoc_pane.h"
#include "data/EstItemSet.h"
#include "detail/EstView.h"
#include "detail/model/DetailSettings.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "services/EstimateWindow.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

namespace detail {

DetailDocument::DetailDocument(services::WindowServices& services, bool pane)
    : m_services(services), m_pane(pane), m_roles(services)
{
}

DetailDocument::~DetailDocument() = default;

CEstView* DetailDocument::view() const
{
    return views().empty() ? nullptr : dynamic_cast<CEstView*>(views().front());
}

bool DetailDocument::OnNewDocument()
{
    if (!framework::Document::OnNewDocument())
        return false;
    std::optional<services::DetailOpenRequest> request = m_services.detailRequests.take();
    if (!request)
        return false; // nothing asked for this window
    m_request = std::move(*request);
    CEstView* const shown = view();
    if (!shown)
        return false;
    m_readOnly = !m_request.forEdit || estdata::BoundRecordset::isReadOnlyFile(m_request.filePath);
    try {
        if (!DetailSettings::Load(m_services.records, m_services.settings.Sys(), m_request.filePath,
                                  estimateSettings(), &m_settings))
            return false; // the reason was shown
        m_settings.Est.ReadOnly = m_readOnly ? 1 : 0;
        estdata::DetailOpenContext context;
        context.filePath = m_request.filePath;
        context.listId = m_request.nodeId;
        context.masterLedger = m_pane;
        m_doc = m_pane ? std::make_unique<CEstDoc_pane>(m_roles.engineServices(*shown), context)
                       : std::make_unique<CEstDoc>(m_roles.engineServices(*shown), context);
        m_doc->SetView(shown);
        m_doc->AttachEngine(shown, m_settings.Est);
        // Spreadsheet rows pasted as lines take the columns the user mapped (行貼り付け設定), and
        // pasted work types the quantity the settings give them: the live program-wide values,
        // read at each paste.
        m_doc->GetEngine().SetPasteSettings(&m_services.settings.Globals());
        m_doc->OnNewDocument();
        CEstItemSet* lines = m_doc->GetFileItemSet();
        if (!lines->FindFirst("[ListID] = " + std::to_string(m_request.nodeId))) {
            m_services.prompter.MessageBox("指定された工種が見つかりません。", {},
                                           framework::MB_OK | framework::MB_ICONEXCLAMATION);
            return false;
        }
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    if (!shown->LoadKeyTable()) {
        // The program cannot be used without its key tables: the file error was shown.
        m_services.records.fatalExit("");
        return false;
    }
    SetPathName(m_request.filePath);
    return true;
}

const settings::EstSetData* DetailDocument::estimateSettings() const
{
    services::EstimateWindow* estimate = m_services.windowMap.estimateWindow(m_request.filePath);
    return estimate ? estimate->estimateSettings() : nullptr;
}

bool DetailDocument::ReloadSettings()
{
    settings::SysSetData reloaded;
    if (!DetailSettings::Load(m_services.records, m_services.settings.Sys(), m_request.filePath,
                              estimateSettings(), &reloaded))
        return false;
    reloaded.Est.ReadOnly = m_readOnly ? 1 : 0;
    m_settings = reloaded;
    return true;
}

bool DetailDocument::CanCloseFrame(framework::ChildFrame*)
{
    // What was typed into the cell is stored before the window goes.
    if (CEstView* shown = view(); shown && m_doc && shown->isEditorShown())
        shown->ShowEditor(false, true);
    return !m_doc || m_doc->CanCloseFrame();
}

} // namespace detail
