// Makes documents of one kind together with their frames and views, and keeps the open ones.
#include "framework/DocTemplate.h"

#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/MdiWorkspace.h"
#include "framework/View.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace framework {

// Builds document, frame and view as a set and owns the documents until they close. Opening keeps
// a fixed order: document, then frame and view, then the load, then the view's first update and
// the showing of the frame. Since the frame exists before the load, a failed load is undone by
// deleting it. Closing documents come back through RemoveDocument, which changes the list, so the
// save and close loops walk a copy.
DocTemplate::DocTemplate(std::string name, Parts parts, Prompter& prompter, MdiWorkspace* workspace,
                         std::string untitledName)
    : m_name(std::move(name)), m_parts(std::move(parts)), m_prompter(prompter), m_workspace(workspace),
      m_untitledName(std::move(untitledName))
{
}

DocTemplate::~DocTemplate()
{
    // With no template set, OnCloseDocument does not call RemoveDocument, so nothing erases from
    // the list while it is being cleared.
    for (const std::unique_ptr<Document>& document : m_documents)
        document->m_template = nullptr;
    m_documents.clear();
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible)
{
    return OpenDocumentFile(path, OpenContext{}, makeVisible);
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, const OpenContext& context, bool makeVisible)
{
    Document* document = CreateNewDocument();
    // Set before the load, so that OnNewDocument and OnOpenDocument can already read it.
    document->m_openContext = context;
    QPointer<ChildFrame> frame = CreateNewFrame(document);
    bool opened;
    if (path.empty()) {
        // The number is used up even if OnNewDocument then fails: after a failed first document
        // the next one gets 2.
        document->SetTitle(m_untitledName + std::to_string(++m_untitledCount));
        opened = document->OnNewDocument();
    } else {
        opened = document->OnOpenDocument(path);
        if (opened)
            document->SetPathName(path);
    }
    if (!opened) {
        // Destroying the frame removes the last view, which closes and frees the document.
        const bool documentFreed = document->autoDelete();
        // The document may be gone after this, which is why autoDelete was read before. With
        // auto-delete off it outlives its views and is removed below.
        delete frame.data();
        if (!documentFreed)
            RemoveDocument(document);
        return nullptr;
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

Document* DocTemplate::CreateNewDocument()
{
    std::unique_ptr<Document> document = m_parts.document();
    document->m_template = this;
    document->setPrompter(&m_prompter);
    // Growing the vector moves the owning pointers, not the documents, so Document pointers handed
    // out earlier stay valid.
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

ChildFrame* DocTemplate::CreateNewFrame(Document* document)
{
    ChildFrame* frame = m_parts.frame ? m_parts.frame() : new ChildFrame;
    View* view = m_parts.view();
    // AddView ends by retitling the parent frames of the document's views, so the view is put into
    // its frame first.
    frame->setView(view);
    document->AddView(view);
    if (m_workspace)
        m_workspace->addFrame(frame);
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame* frame, Document*, bool makeVisible)
{
    // OnInitialUpdate may close the document and destroy the frame; the guard is then null and the
    // rest is skipped.
    QPointer<ChildFrame> guard = frame;
    if (View* view = frame->view())
        view->OnInitialUpdate();
    if (!guard)
        return;
    frame->OnUpdateFrameTitle();
    if (makeVisible) {
        if (m_workspace)
            m_workspace->activate(frame);
        else
            frame->show();
    }
}

std::vector<Document*> DocTemplate::documents() const
{
    std::vector<Document*> result;
    for (const std::unique_ptr<Document>& document : m_documents)
        result.push_back(document.get());
    return result;
}

// A refusal undoes nothing: if the second of three modified documents is cancelled, the first
// stays saved and the third is not asked.
bool DocTemplate::SaveAllModified()
{
    for (Document* document : documents())
        if (!document->SaveModified())
            return false;
    return true;
}

void DocTemplate::CloseAllDocuments()
{
    // Closing one document may close others: skip those already gone.
    for (Document* document : documents()) {
        const bool stillOpen =
            std::any_of(m_documents.begin(), m_documents.end(),
                        [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
        if (stillOpen)
            document->OnCloseDocument();
    }
}

void DocTemplate::RemoveDocument(Document* document)
{
    const auto it =
        std::find_if(m_documents.begin(), m_documents.end(),
                     [document](const std::unique_ptr<Document>& d) { return d.get() == document; });
    if (it == m_documents.end())
        return;
    // Taken out of the list before it is destroyed, so documents() no longer returns it while its
    // destructor runs.
    std::unique_ptr<Document> doomed = std::move(*it);
    m_documents.erase(it);
    doomed->m_template = nullptr;
}

} // namespace framework
