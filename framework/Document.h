// The data of one open file (or new file), shown by one or more views; owns no widgets.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/core/OpenContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

class ChildFrame;
class DocTemplate;
class Prompter;
class UpdateHint;
class View;

// Life cycle: a DocTemplate creates the document and its frame and view, then calls OnNewDocument or
// OnOpenDocument; a false result destroys the frame, which closes the document again
// (OnCloseDocument runs). Closing the last frame asks CanCloseFrame, then runs OnCloseDocument,
// which destroys the remaining frames and views and then the document itself (when it belongs to
// a template and auto-delete is on): after OnCloseDocument returns, the document is gone, so a
// handler that calls it must return at once. Paths and titles are UTF-8 and keep the user's spelling.
class Document : public CommandTarget
{
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // A new, empty document. Base: clears the contents, the path and the modified flag; true.
    virtual bool OnNewDocument();
    // Opens path as openContext() describes. A derived document reads the file and returns false when
    // it cannot, after telling the user why. Base: clears the contents and the modified flag; true.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to path. A derived document writes and calls the base only on success.
    // Base: clears the modified flag; true.
    virtual bool OnSaveDocument(const std::string& path);
    // Destroys every frame and view of the document, then DeleteContents, then the document itself.
    virtual void OnCloseDocument();
    // Frees the document's data (called before new contents are loaded and when closing).
    virtual void DeleteContents();

    // Asks whether to save changes when the document is modified: Yes saves (false when the save
    // fails), No goes on without saving, Cancel returns false. Unmodified: true without asking.
    virtual bool SaveModified();
    // Whether frame may close: true when another frame still shows the document, else SaveModified.
    virtual bool CanCloseFrame(ChildFrame* frame);
    // Saves to the current path (or asks for one when there is none).
    virtual bool DoFileSave();
    // Saves to path; an empty path asks GetSaveAsPath first. replace: the document takes the new path.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // The path to save a document without one to; empty when the user cancels. Base: empty.
    virtual std::string GetSaveAsPath();

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true);

    const std::string& GetPathName() const { return m_pathName; }
    // Stores path and makes its file name the title.
    virtual void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    // Stores the title and retitles the frames.
    virtual void SetTitle(const std::string& title);

    // Calls OnUpdate of every view but sender.
    void UpdateAllViews(View* sender, std::intptr_t hint = 0, UpdateHint* hintObject = nullptr);

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& views() const { return m_views; }
    // The frames of the views, each once, in view order.
    std::vector<ChildFrame*> frames() const;

    DocTemplate* GetDocTemplate() const { return m_template; }
    // Whether the document deletes itself when it closes (default true).
    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool on) { m_autoDelete = on; }
    // How the document was opened (a copy of the context given to its template; default for a
    // document made otherwise).
    const OpenContext& openContext() const { return m_openContext; }
    OpenContext& openContext() { return m_openContext; }
    // Where this document asks its questions; set by its template. Null before.
    Prompter* prompter() const { return m_prompter; }
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

protected:
    // The list of views changed. Base: closes the document when its last view has gone, else
    // retitles the frames.
    virtual void OnChangedViewList();

private:
    friend class DocTemplate;
    DocTemplate* m_template = nullptr;
    Prompter* m_prompter = nullptr;
    OpenContext m_openContext;
    std::vector<View*> m_views;
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    bool m_autoDelete = true;
    bool m_closing = false;
};

} // namespace framework
