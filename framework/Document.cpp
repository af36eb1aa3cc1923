// The data of one open file (or new file), shown by one or more views; owns no widgets.
#include "framework/Document.h"

#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"

#include <QPointer>
#include <algorithm>
#include <filesystem>

namespace framework {

// Keeps the path, title, modified flag and view list of one document and drives its saving and
// closing. Saving runs from SaveModified through DoFileSave and DoSave to OnSaveDocument, and a
// false on the way stops it. AddView and RemoveView change the list and the view's back pointer
// together, then call OnChangedViewList, which closes an auto-delete document when no view is
// left.
Document::Document() = default;

Document::~Document()
{
    for (View* view : m_views)
        view->m_document = nullptr;
}

bool Document::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string&)
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    // A call that comes back in while the frames are being destroyed is ignored.
    if (m_closing)
        return;
    m_closing = true;
    // Collected first, because frames() finds them through m_views, which is emptied below.
    const std::vector<ChildFrame*> shownIn = frames();
    for (View* view : m_views)
        view->m_document = nullptr;
    m_views.clear();
    for (ChildFrame* frame : shownIn)
        frame->destroyForDocument();
    DeleteContents();
    if (m_autoDelete && m_template) {
        m_template->RemoveDocument(this); // deletes this
        return;
    }
    // Reached when the document is not deleted; it can then be used and closed again.
    m_closing = false;
}

void Document::DeleteContents()
{
}

bool Document::SaveModified()
{
    if (!IsModified())
        return true;
    if (!m_prompter)
        return false; // nobody to ask: keep the document rather than lose the changes
    const std::string& name = m_pathName.empty() ? m_title : m_pathName;
    switch (
        m_prompter->MessageBox(name + " への変更を保存しますか?", {}, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool Document::CanCloseFrame(ChildFrame* frame)
{
    // With one view in this frame and one in another the answer is true without a question;
    // SaveModified runs only if no view is elsewhere.
    for (View* view : m_views)
        if (view->GetParentFrame() != frame)
            return true;
    return SaveModified();
}

bool Document::DoFileSave()
{
    return DoSave(m_pathName, true);
}

bool Document::DoSave(const std::string& path, bool replace)
{
    std::string target = path;
    if (target.empty())
        target = GetSaveAsPath();
    // The base GetSaveAsPath returns an empty path, so a document without a path is saved only if
    // a derived class supplies one.
    if (target.empty())
        return false;
    // A failed write returns before the path is replaced, so the document keeps its name.
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}

std::string Document::GetSaveAsPath()
{
    return {};
}

void Document::SetModifiedFlag(bool modified)
{
    m_modified = modified;
}

void Document::SetPathName(const std::string& path)
{
    m_pathName = path;
    const std::filesystem::path name = std::filesystem::path(path).filename();
    // "/data/a.txt" gives the title "a.txt"; "/data/" has no file name part and is used whole.
    SetTitle(name.empty() ? path : name.string());
}

void Document::SetTitle(const std::string& title)
{
    m_title = title;
    for (ChildFrame* frame : frames())
        frame->OnUpdateFrameTitle();
}

void Document::UpdateAllViews(View* sender, std::intptr_t hint, UpdateHint* hintObject)
{
    // A view may close in its OnUpdate: walk a guarded copy.
    std::vector<QPointer<View>> views(m_views.begin(), m_views.end());
    // An earlier OnUpdate may have destroyed a view or moved it to another document, so both are
    // checked just before each call.
    for (const QPointer<View>& view : views)
        if (view && view != sender && view->m_document == this)
            view->OnUpdate(sender, hint, hintObject);
}

void Document::AddView(View* view)
{
    if (view->m_document == this)
        return;
    // This can close the old document, if the view was its last one.
    if (view->m_document)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
    OnChangedViewList();
}

void Document::RemoveView(View* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_document = nullptr;
    // May delete this document, so nothing may touch a member afterwards.
    OnChangedViewList();
}

std::vector<ChildFrame*> Document::frames() const
{
    std::vector<ChildFrame*> result;
    for (View* view : m_views) {
        ChildFrame* frame = view->GetParentFrame();
        // Views in frames A, B, A give A, B.
        if (frame && std::find(result.begin(), result.end(), frame) == result.end())
            result.push_back(frame);
    }
    return result;
}

void Document::OnChangedViewList()
{
    if (m_views.empty() && m_autoDelete && !m_closing) {
        OnCloseDocument();
        return;
    }
    for (ChildFrame* frame : frames())
        frame->OnUpdateFrameTitle();
}

} // namespace framework
