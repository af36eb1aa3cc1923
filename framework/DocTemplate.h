// Makes documents of one kind together with their frames and views, and keeps the open ones.
#pragma once

#include "framework/core/OpenContext.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framework {

class ChildFrame;
class Document;
class MdiWorkspace;
class Prompter;
class View;

class DocTemplate
{
public:
    struct Parts
    {
        std::function<std::unique_ptr<Document>()> document; // required
        std::function<View*()> view;                         // required; owned by its frame
        std::function<ChildFrame*()> frame;                  // optional: a plain ChildFrame
    };

    // name identifies the template in the registry; untitledName is the start of the titles of new
    // documents ("無題1", "無題2", ...). New frames go into workspace when there is one, else they
    // are top-level windows. The template owns its documents; prompter must outlive it.
    DocTemplate(std::string name, Parts parts, Prompter& prompter, MdiWorkspace* workspace = nullptr,
                std::string untitledName = "無題");
    // Closes nothing: documents still open are detached from their views and destroyed.
    virtual ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    const std::string& name() const { return m_name; }
    Prompter& prompter() const { return m_prompter; }
    MdiWorkspace* workspace() const { return m_workspace; }
    void setWorkspace(MdiWorkspace* workspace) { m_workspace = workspace; }

    // Makes document, frame and view; the document takes a copy of context (its openContext()), then
    // OnNewDocument (empty path) or OnOpenDocument(path) and SetPathName; then the view's
    // OnInitialUpdate and, with makeVisible, shows and activates the frame. When the document's open
    // fails the frame is destroyed, which closes the document again; the result is then null.
    virtual Document* OpenDocumentFile(const std::string& path, const OpenContext& context,
                                       bool makeVisible = true);
    // An ordinary open with a default context: new documents.
    Document* OpenDocumentFile(const std::string& path, bool makeVisible = true);

    // A new document of this kind, owned by the template, with no views yet.
    Document* CreateNewDocument();
    // A new (hidden) frame with a new view on document.
    ChildFrame* CreateNewFrame(Document* document);
    // The view's OnInitialUpdate, the frame's title, and with makeVisible the frame shown and activated.
    void InitialUpdateFrame(ChildFrame* frame, Document* document, bool makeVisible = true);

    std::vector<Document*> documents() const;
    // SaveModified of every document until one refuses; false then.
    bool SaveAllModified();
    // OnCloseDocument of every document.
    void CloseAllDocuments();

private:
    friend class Document;
    // Destroys document (called by its OnCloseDocument).
    void RemoveDocument(Document* document);

    std::string m_name;
    Parts m_parts;
    Prompter& m_prompter;
    MdiWorkspace* m_workspace;
    std::string m_untitledName;
    int m_untitledCount = 0;
    std::vector<std::unique_ptr<Document>> m_documents;
};

} // namespace framework
