// CEstDoc: the document of one work type's detail lines: the node's line set, a one-line edit
// buffer and the line engine. Window-free; its view reaches it through FetchLine / StoreLine.
#pragma once

#include "data/EngineServices.h"
#include "data/EngineView.h"
#include "data/EstDocView.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/RecordsetHost.h"
#include "framework/core/FileKind.h"

#include <memory>
#include <optional>
#include <string>

namespace estdata {

// What the tree view hands a detail window it opens.
struct DetailOpenContext
{
    std::string filePath;         // the estimate file (the work copy)
    std::string nodeText;         // the work type's text as the tree holds it
    long listId = 0;              // the work-type line whose lines the document shows
    bool masterLedger = false;    // the window belongs to the master ledger
    bool masterOwnWindow = false; // the master is shown in a window of its own
};

} // namespace estdata

// Owns two record sets on the file: the node's lines ("[UpperID] = <node>", by Order1) and the
// whole-file line set that the document's view uses for engine operations (all EstItem rows, sorted
// "[UpperID],[Order1],[Order2]"; the climb to "_Top" needs lines of other nodes). Database errors
// propagate as DbException unless stated. The services, the view and the settings outlive the document.
class CEstDoc
{
public:
    CEstDoc(const estdata::EngineServices& services, estdata::DetailOpenContext context);
    virtual ~CEstDoc();
    CEstDoc(const CEstDoc&) = delete;
    CEstDoc& operator=(const CEstDoc&) = delete;

    // The first view (nullptr: none) and the engine's attachment (view and the tree view's settings).
    void SetView(estdata::EstDocView* view) { m_pView = view; }
    void AttachEngine(estdata::EngineView* view, const settings::EstSetData& settings)
    {
        m_engine.Attach(view, settings);
    }

    // Opens the line sets; true.
    virtual bool OnNewDocument();
    // Opens (or requeries) the node's line set and counts it; then selects the node in the tree.
    void OpenItemSet();
    // Requeries the node's set (and recounts), the whole-file set and the tree view's line set.
    void RequeryAll();
    // The same but for the whole-file set, after an edit through the edit runner, which has read that
    // set again itself (EditRunner::Edit::requeryNode): a read of the node's lines, not the file's.
    void RequeryNodeLines();
    int CountItems();

    // Loads line order1 into buffer (line state 2), or makes buffer a new empty line of the node at
    // order1 when order1 is at or beyond the count (line state 1; the database is not touched).
    // Without force, nothing happens when the set and the buffer are both at order1 already.
    int FetchLine(CEstItemData* buffer, long order1, bool force);
    // Writes a dirty buffer at order1 as it is (no calculation: the view has the engine store changed
    // figures); a line beyond the count is added and the gap filled with empty lines.
    int StoreLine(CEstItemData* buffer, long order1);
    // Appends empty lines up to and including order1; 1 when any were added.
    int AppendEmptyLines(long order1);
    void InitEmptyLine(CEstItemData* out) const;
    std::optional<platform::db::Bookmark> GetBookmark() const;
    void SetBookmark(const std::optional<platform::db::Bookmark>& bookmark);
    // A change notice of the file arrived: show the totals and repaint the changed line when shown.
    int OnLineUpdated(const EstUpdateData* notice);
    // Turns line order1 into a work-type line (quantity 1, unit "  式", unit prices 0) and carries its
    // old amount out of every total above it.
    void MakeLowerLevelLine(long order1);
    // False (and the frame hidden) when the view only hides on close.
    bool CanCloseFrame();
    // Saving belongs to the tree document: never asks.
    bool SaveModified() { return true; }

    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetNodeText() const { return m_strNodeText; }
    long GetListID() const { return m_nListID; }
    int GetLineState() const { return m_nLineState; }
    std::optional<framework::FileKind> GetFileType() const { return m_nFileType; }
    CEstItemSet* GetItemSet() { return m_pItemSet.get(); }
    CEstItemSet* GetFileItemSet() { return m_pFileItemSet.get(); }
    CEstItemData& GetLineBuffer() { return m_lineBuffer; }
    CEstLineEngine& GetEngine() { return m_engine; }

protected:
    // CEstDoc selects its node in the tree after opening; the pane variant does not.
    virtual void SelectNodeInTree();

    estdata::RecordsetHost& m_records;
    estdata::ProgressSource& m_progress;
    estdata::EstDocView* m_pView = nullptr;
    std::string m_strPath;
    std::string m_strNodeText;
    long m_nListID = 0;
    bool m_bMasterLedger = false;
    bool m_bMasterOwnWindow = false;
    std::unique_ptr<CEstItemSet> m_pItemSet;
    std::unique_ptr<CEstItemSet> m_pFileItemSet;
    int m_nLineState = 0; // 1 new line in the buffer, 2 stored line, 0 after a store
    std::optional<framework::FileKind> m_nFileType = framework::FileKind::Estimate;
    CEstItemData m_lineBuffer;
    CEstLineEngine m_engine;

private:
    void requery(bool fileSet);
};
