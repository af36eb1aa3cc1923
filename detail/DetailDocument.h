// DetailDocument: the document of a detail window: it takes the window's request from the queue the
// tree fills (services::DetailOpenQueue) and opens the lines of that work type of that file through
// the window-free CEstDoc (or CEstDoc_pane for the pane template), with the file's settings and the
// engine roles of the window.
#pragma once

#include "framework/Document.h"
#include "services/DetailOpenQueue.h"
#include "services/EngineRoles.h"
#include "settings/SysSetData.h"

#include <memory>

class CEstDoc;
class CEstView;

namespace services {
struct WindowServices;
}

namespace detail {

class DetailDocument : public framework::Document
{
public:
    // pane: the document of the pane template (CEstDoc_pane: it leaves the tree's selection alone).
    DetailDocument(services::WindowServices& services, bool pane);
    ~DetailDocument() override;

    // Takes the oldest request; without one the document refuses to open (false). Opens the work
    // type's lines, the file's settings and the key table of its view; a missing or unreadable key
    // table ends the program after the file-error message; a file or work type that cannot be read
    // is reported and the window does not open.
    bool OnNewDocument() override;
    // Saving belongs to the estimate's tree document: a detail window never asks.
    bool SaveModified() override { return true; }
    bool CanCloseFrame(framework::ChildFrame* frame) override;

    const services::DetailOpenRequest& request() const { return m_request; }
    CEstDoc* estDoc() const { return m_doc.get(); }
    const settings::SysSetData& settings() const { return m_settings; }
    // Reads the file's own settings again (the estimate's settings changed), with the column captions
    // of the estimate's caption set.
    bool ReloadSettings();
    bool isPane() const { return m_pane; }
    // The file may be looked at but not changed: a read-only file or a master shown for reference.
    bool isReadOnly() const { return m_readOnly; }
    // The window's view (the document's first view).
    CEstView* view() const;

private:
    // The settings the file's estimate window holds (its caption set among them); null when no window
    // holds the file's settings.
    const settings::EstSetData* estimateSettings() const;

    services::WindowServices& m_services;
    bool m_pane;
    services::EngineRoles m_roles; // the engine's window roles, over the window map
    services::DetailOpenRequest m_request;
    settings::SysSetData m_settings;
    std::unique_ptr<CEstDoc> m_doc;
    bool m_readOnly = false;
};

} // namespace detail
