// CEstTreeView: the covers of the estimate under "[表紙]": making one from a cover master, opening
// its window, the standard print cover of each kind, delete, copy, cut, paste (also by a drop) and
// rename. Each change of the file is one undo step of the whole tree and one transaction
// (tree::RunCoverEdit); what they write is in tree/model/TreeCovers.
#include "cover/model/CoverClipText.h"
#include "cover/model/CoverMasters.h"
#include "data/CopyBuffer.h"
#include "data/EstUndoBuf.h"
#include "data/ModifiedFlags.h"
#include "framework/ChildFrame.h"
#include "framework/CommandMap.h"
#include "framework/DocTemplate.h"
#include "framework/DocTemplateRegistry.h"
#include "framework/Document.h"
#include "framework/MessageEvent.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "print/PrtHyosiSltDlg.h"
#include "print/model/FormDatabase.h"
#include "services/CoverDialogs.h"
#include "services/CoverWindow.h"
#include "services/EditBuffers.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "tree/model/OpenRules.h"
#include "tree/model/TreeCovers.h"
#include "tree/model/TreeMenuRules.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMimeData>

namespace {

// Turns the commands on cover nodes into edits of the estimate file and brings the tree and the
// open windows back in line afterwards. After an edit that held, the file is flagged as modified,
// RefreshTree runs, and the cover is looked up again by name, since node pointers from before the
// refresh are not reused. Opening is split in two: postOpenCover queues a message built from
// m_strCoverPath and m_strCoverName, which must be set first, and OnOpenCoverWindow finds or makes
// the window later. Copy, cut and paste pass on a short clipboard text that names a database and a
// cover in it, not the cover's content.
constexpr const char* kCopyBufferKey = "_Tree";

// The progress window of one cover command, closed again at scope end when this one made it.
class CoverProgress
{
public:
    // A result of 1 from ShowProgressWindow is taken to mean that this call made the window. With
    // any other result the destructor leaves the window alone, so one opened by an outer command
    // survives a cover command run inside it.
    CoverProgress(framework::ProgressService& progress, const std::string& text)
        : m_progress(progress), m_created(progress.ShowProgressWindow(text, 0, false, false) == 1)
    {
    }
    ~CoverProgress()
    {
        if (m_created)
            m_progress.CloseProgressWindow();
    }
    // Two objects with m_created set would close the window twice, so copying is off.
    CoverProgress(const CoverProgress&) = delete;
    CoverProgress& operator=(const CoverProgress&) = delete;

private:
    framework::ProgressService& m_progress;
    bool m_created;
};

// This QByteArray constructor makes a deep copy, so the result stays valid when the vector is
// gone.
QByteArray ToBytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The one place where the format name becomes a QString, so that writing, testing and reading the
// clipboard agree on it.
QString CoverMimeType()
{
    return QString::fromLatin1(cover::CoverClipText::kMimeType);
}

} // namespace

// The gate for commands that change the file. An empty m_filePath fails too, because the edits
// address the database by that path.
bool CEstTreeView::writable() const
{
    const CEstTreeDoc* doc = estDoc();
    return doc && !doc->IsReadOnly() && !m_filePath.empty();
}

// Looks at the direct children of special root 1 and returns the first cover whose text is exactly
// the name, or null when the root or the cover is missing. The pointer belongs to the model, so
// look the cover up again after RefreshTree instead of keeping it.
tree::TreeNode* CEstTreeView::coverNode(const std::string& name) const
{
    const tree::TreeNode* covers = m_model.FindSpecialRoot(1);
    if (!covers)
        return nullptr;
    for (const auto& child : covers->children)
        if (child->kind == tree::NodeKind::Cover && child->text == name)
            return child.get();
    return nullptr;
}

// Returns false before touching any window when the cover is not in the tree, so a window comes
// forward only if there is a node to select in it.
bool CEstTreeView::showCover(const std::string& name)
{
    const tree::TreeNode* node = coverNode(name);
    if (!node)
        return false;
    // A tree in the pane is brought up through the pane host; a tree in its own MDI child is
    // restored if minimized and then made active. Both happen before the selection, so the focus
    // set at the end goes to a tree already in front.
    if (isInPane()) {
        m_services.panes.AttachToTreePane(this); // the tree again where the pane showed a list
        m_services.panes.ShowTreePane();
    } else if (framework::ChildFrame* frame = GetParentFrame()) {
        if (frame->isMinimized())
            frame->showNormal();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    m_tree->selectNode(node);
    m_tree->setFocus(Qt::OtherFocusReason);
    return true;
}

// Registers handlers and enabling rules by command id. The handlers look at the caret when the
// command runs, not now, so one map serves whichever node is current. The helper lambdas are
// captured by value because they are locals of this method and are gone when a command arrives.
void CEstTreeView::buildCoverCommands()
{
    framework::CommandMap& map = commandMap();
    // Empty when no node has the caret. An empty optional never equals a kind, so the rules below
    // need no separate test for that.
    const auto caretKind = [this]() -> std::optional<tree::NodeKind> {
        const tree::TreeNode* caret = m_tree->caretNode();
        return caret ? std::optional(caret->kind) : std::nullopt;
    };
    // Null for any node but a cover: cut and delete then do nothing, and RenameCover is handed the
    // null and rejects it itself.
    const auto caretCover = [this]() -> const tree::TreeNode* {
        const tree::TreeNode* caret = m_tree->caretNode();
        return caret && caret->kind == tree::NodeKind::Cover ? caret : nullptr;
    };
    // One rule for cut, both delete commands and rename, since each of them changes the file and
    // acts on a single cover.
    const auto onCover = [this, caretKind](framework::CommandUi& ui) {
        ui.enable(caretKind() == tree::NodeKind::Cover && writable());
    };

    map.on(ID_EDIT_CUT, [this, caretCover] {
        if (const tree::TreeNode* cover = caretCover())
            CutCover(cover->text);
    });
    map.onUpdate(ID_EDIT_CUT, onCover);
    // Both ids run the same delete, with noAsk false, so the user is asked first.
    for (const int id : {ID_EDIT_CLEAR, ID_COVER_DELETE}) {
        map.on(id, [this, caretCover] {
            if (const tree::TreeNode* cover = caretCover())
                DeleteCover(cover->text, false);
        });
        map.onUpdate(id, onCover);
    }
    // The handler tests only the caret's kind. Whether the file is writable and the clipboard
    // holds a cover is tested in PasteCoverFromClipboard, so a command that arrives despite a
    // disabled entry ends quietly.
    for (const int id : {ID_EDIT_PASTE, ID_COVER_PASTE})
        map.on(id, [this, caretKind] {
            const std::optional<tree::NodeKind> kind = caretKind();
            if (kind == tree::NodeKind::Cover || kind == tree::NodeKind::CoverRoot)
                PasteCoverFromClipboard();
        });
    // A cover on the clipboard goes into a writable file at the covers' node or one of its covers.
    const auto canPasteCover = [this, caretKind] {
        // The clipboard may have no mime data, hence the null test before hasFormat. Only the
        // presence of the format counts here; the bytes are parsed when the paste runs.
        const std::optional<tree::NodeKind> kind = caretKind();
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        return writable() && (kind == tree::NodeKind::Cover || kind == tree::NodeKind::CoverRoot) && mime &&
               mime->hasFormat(CoverMimeType());
    };
    map.onUpdate(ID_COVER_PASTE, [canPasteCover](framework::CommandUi& ui) { ui.enable(canPasteCover()); });
    // The Edit menu's paste and Ctrl+V as the menu's entry, also in the tree pane (never for a master
    // the ledger pane shows for reference).
    map.onUpdate(ID_EDIT_PASTE, [this, canPasteCover](framework::CommandUi& ui) {
        ui.enable(!referenceMode() && canPasteCover());
    });
    // An empty name with mode 0 takes CreateCover down the path that asks for a master; a name
    // given here would only open that cover.
    map.on(ID_HYOSINEWMAKE, [this] { CreateCover({}, 0); });
    map.onUpdate(ID_HYOSINEWMAKE, [this, caretKind](framework::CommandUi& ui) {
        const std::optional<tree::NodeKind> kind = caretKind();
        ui.enable(writable() && (kind == tree::NodeKind::Cover || kind == tree::NodeKind::CoverRoot));
    });
    map.on(ID_COVER_RENAME, [this, caretCover] { RenameCover(caretCover()); });
    map.onUpdate(ID_COVER_RENAME, onCover);
    // Masters are edited with the developer switch only.
    map.on(ID_COVER_MASTER_EDIT, [this] {
        if (m_services.coverDialogs.mastersEditable())
            CreateCover({}, 1);
    });
    // Does not ask whether the estimate is writable, because masters are opened from the form
    // database and not from this file.
    map.onUpdate(ID_COVER_MASTER_EDIT, [this, caretKind](framework::CommandUi& ui) {
        ui.enable(caretKind() == tree::NodeKind::CoverRoot && m_services.coverDialogs.mastersEditable());
    });
}

// --- Making and opening covers ---

bool CEstTreeView::CreateCover(const std::string& name, int mode)
{
    // Serves three uses. Mode 1 goes to the choice of a master and returns true whatever the user
    // did there. A name opens that existing cover and does not need a writable file, so a
    // read-only estimate can still show its covers. Mode 0 without a name makes a new cover:
    // CreateCover("", 0) asks for a master, while CreateCover("A", 0) just posts the opening of A.
    if (mode == 1) {
        SelectCoverMaster();
        return true;
    }
    m_strCoverPath = m_filePath;
    // OnOpenCoverWindow ignores a request with flags 0 and hands bit 2 on to the window. So 1
    // opens an existing cover, and 3 (1 + 2) opens one that was just made.
    int flags = 1;
    if (!name.empty()) {
        m_strCoverName = name;
        postOpenCover(flags, false);
        return true;
    }
    if (!writable())
        return false;
    const std::string formDb = print::FormDatabasePath(m_services.records).string();
    try {
        // Tested before the dialog, which would have nothing to offer without masters. A form
        // database that cannot be read throws, and is reported under the same caption.
        if (!tree::HasCoverMasters(m_services.records, formDb)) {
            m_services.prompter.MessageBox("表紙ﾏｽﾀｰﾃﾞｰﾀが登録されてないので表紙を作成出来ません。",
                                           "表紙作成ｴﾗｰ", framework::MB_OK | framework::MB_ICONERROR);
            return false;
        }
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.what(), "表紙作成ｴﾗｰ", framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    const std::optional<services::CoverDialogs::NewCover> chosen =
        m_services.coverDialogs.selectNewCover(formDb, m_filePath, this);
    if (!chosen)
        return false;
    const std::string masterForm = tree::CoverMasterForm(estDoc()->settings(), chosen->master);
    m_strCoverName = chosen->name;
    // Any type other than 0 becomes kind 1. SetStandardPrintCover folds the coverType of the nodes
    // in the same way, and the two must agree for the new cover to be matched there.
    const int kind = chosen->type == 0 ? 0 : 1;
    if (!AddCoverRecords(chosen->name, kind, masterForm))
        return false;
    flags = 3;
    // Has to follow AddCoverRecords, because the flag is set on the node that the refresh in there
    // brought into the model. False means that the covers' node is missing or that the user keeps
    // the present standard cover; the new cover stays and is opened in either case.
    if (SetStandardPrintCover(chosen->name, kind, true))
        RefreshTopDetailWindow();
    // The standard print setting belongs to the new cover's undo step: the step's edit ends here.
    if (CEstUndoBuf* undo = m_services.editBuffers.undoBuf()) {
        int stepKind = 0;
        int step = 0;
        // Closes the latest step only if it is a cover creation; a step of another kind, or no
        // step, is left alone.
        if (undo->GetLastUndoStep(m_filePath, tree::kCoverUndoKey, &stepKind, &step) == 1 &&
            stepKind == tree::kUndoCoverCreate)
            undo->StepEdited(nullptr, m_filePath, stepKind, step);
    }
    postOpenCover(flags, false);
    return true;
}

bool CEstTreeView::SelectCoverMaster()
{
    // Tested here as well as in the menu rule, since CreateCover with mode 1 can also be called
    // without going through the menu.
    if (!m_services.coverDialogs.mastersEditable())
        return false;
    const std::string formDb = print::FormDatabasePath(m_services.records).string();
    // From here on the path names the form database, also when the dialog is cancelled.
    // CreateCover sets it to the estimate again before it opens or makes a cover of the file.
    m_strCoverPath = formDb;
    const std::optional<std::string> master = m_services.coverDialogs.selectMaster(formDb, this);
    if (!master)
        return false;
    m_strCoverName = *master;
    postOpenCover(1, true);
    return true;
}

bool CEstTreeView::AddCoverRecords(const std::string& name, int kind, const std::string& masterForm)
{
    // Makes the cover's rows and its print rows in one edit, so that a failure in the second write
    // does not leave a cover without print rows.
    CEstTreeDoc* doc = estDoc();
    if (!doc)
        return false;
    const std::string formDb = print::FormDatabasePath(m_services.records).string();
    tree::CoverEditResult result;
    {
        // The inner scope closes the progress window before a message box can open below.
        CoverProgress progress(m_services.progress, "表紙の新規作成中です。");
        result = tree::RunCoverEdit(
            m_services.editBuffers.undoBuf(), m_services.records, m_filePath, tree::kUndoCoverCreate, [&] {
                tree::AddCoverRows(m_services.records, m_filePath, name, masterForm, formDb);
                tree::SaveCoverPrintRows(m_services.records, m_filePath, m_services.printers,
                                         m_services.profile, doc->settings().PrintParam);
                return true;
            });
    }
    // An empty error text means there is nothing to tell the user; the caller just gets false.
    if (!result.ok) {
        if (!result.error.empty())
            m_services.prompter.MessageBox(result.error, {},
                                           framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    (void)kind; // the node shows the kind the row took from its master
    m_services.modifiedFlags.raise(m_filePath);
    // The new node can be found only after the refresh, so the lookup and the selection come last.
    RefreshTree();
    if (const tree::TreeNode* made = coverNode(name))
        m_tree->selectNode(made);
    return true;
}

// Takes the cover from m_strCoverPath and m_strCoverName, so a caller sets both before calling.
void CEstTreeView::postOpenCover(int flags, bool master)
{
    // The window opens once the command has finished; the cover goes with the message, so that a
    // second request meanwhile does not change which cover the first one opens.
    framework::postMessage(this, kOpenCoverMessage, flags, master ? 1 : 0,
                           CoverToOpen{m_strCoverPath, m_strCoverName});
}

// Handles the queued request. A cover already open is brought forward by a timer; otherwise a
// window is made from the template and then told what to show. The cover comes from the argument
// and not from the members, which a later command may have changed by now.
void CEstTreeView::OnOpenCoverWindow(int flags, bool master, const CoverToOpen& cover)
{
    const std::string& file = cover.file;
    const std::string& name = cover.name;
    if (flags == 0 || file.empty() || name.empty())
        return;
    // A cover shown already comes forward instead of opening twice.
    if (const services::CWindowMap* open =
            m_services.windowMap.FindWindowEntry(file, services::WindowKey::Cover(name));
        open && open->frame) {
        // The frame is only noted here; the one-shot timer, 10 ms later, triggers its activation
        // outside this message.
        m_toActivate = open->frame;
        m_timers.setSingleShot(ActivateTimer, 10);
        return;
    }
    // Must stay behind the lookup above: run earlier, it could close the very window that was to
    // come forward. A master leaves the open covers alone.
    if (!master)
        m_services.windowMap.CloseCoverWindows();
    framework::DocTemplate* tmpl = m_services.templates.find(
        master ? services::CoverWindow::kMasterTemplate : services::CoverWindow::kEstimateTemplate);
    if (!tmpl)
        return;
    framework::OpenContext context;
    // The document is opened without a path, because a cover is a part of a database file and not
    // a file itself; openCover names the file and the cover afterwards.
    services::CoverWindow* window = services::CoverWindowOf(tmpl->OpenDocumentFile("", context, true));
    if (!window)
        return;
    // The last argument is bit 2 of the flags: 3 & 2 is 2 and gives 1 for a new cover, 1 & 2 is 0
    // and gives 0 for an existing one.
    window->openCover(file, name, master ? 1 : 0, (flags & 2) != 0 ? 1 : 0);
    auto* frame = dynamic_cast<framework::ChildFrame*>(window);
    if (QMdiArea* area = frame ? frame->mdiArea() : nullptr)
        area->setActiveSubWindow(frame);
}

// --- The standard print cover ---

bool CEstTreeView::SetStandardPrintCover(const std::string& name, int kind, bool ask)
{
    // Keeps one standard cover per kind: the named cover gets the flag and the other covers of its
    // kind lose it. The name must belong to a cover of this kind, because a name that matches none
    // would clear the flag everywhere in the kind. Returns false with nothing changed when the
    // covers' node is missing or the user does not agree.
    tree::TreeNode* covers = m_model.FindSpecialRoot(1);
    if (!covers)
        return false;
    // Folds each non-zero coverType to 1, so kind has to be 0 or 1; a kind of 2 would match no
    // cover.
    const auto ofKind = [kind](const tree::TreeNode& node) {
        return node.kind == tree::NodeKind::Cover && (node.coverType == 0 ? 0 : 1) == kind;
    };
    if (ask) {
        bool standardExists = false;
        // Only a flagged cover of the same kind leads to the question. A standard estimate cover,
        // for instance, does not stand in the way of a first invoice cover.
        for (const auto& child : covers->children)
            standardExists |= ofKind(*child) && (child->flags & 0x80) != 0;
        if (standardExists) {
            const char* question = kind == 0 ? "標準印刷に設定されている見積書表紙がすで存在します。\n"
                                               "新規の見積書表紙(%s)を標準印刷設定にしますか?"
                                             : "標準印刷に設定されている請求書表紙がすで存在します。\n"
                                               "新規の請求書表紙(%s)を標準印刷設定にしますか?";
            if (m_services.prompter.MessageBox(platform::Format(question, name.c_str()), "表紙の新規作成",
                                               framework::MB_YESNO) != framework::IDYES)
                return false;
        }
    }
    for (const auto& child : covers->children) {
        if (!ofKind(*child))
            continue;
        // The mask is set or cleared as a whole, and the node's other flag bits keep their values.
        if (child->text == name)
            child->flags |= tree::kPrintFlagMask;
        else
            child->flags &= ~tree::kPrintFlagMask;
    }
    // Saved once after the loop, so the flag taken from one cover and the flag given to another
    // are stored together.
    SaveTreeState();
    return true;
}

void CEstTreeView::ChooseStandardPrintCover(int kind)
{
    // The dialog works on copies of the names and reports the choice through the callback, which
    // passes ask as false because the user has just chosen. The list may be empty, for example
    // after the last cover of the kind was deleted; the dialog is run all the same.
    std::vector<std::string> names;
    if (const tree::TreeNode* covers = m_model.FindSpecialRoot(1))
        for (const auto& child : covers->children)
            if (child->kind == tree::NodeKind::Cover && (child->coverType == 0 ? 0 : 1) == kind)
                names.push_back(child->text);
    print::CPrtHyosiSltDlg dialog(
        std::move(names), [this, kind](const std::string& name) { SetStandardPrintCover(name, kind, false); },
        m_services.prompter, this);
    dialog.Run();
}

void CEstTreeView::RefreshTopDetailWindow()
{
    // Concerns only estimates whose AllPrint setting is 1. A missing document, top node or window
    // ends it quietly, so callers need no tests of their own.
    const CEstTreeDoc* doc = estDoc();
    const tree::TreeNode* top = m_model.topWorkType();
    if (!doc || !top || doc->settings().AllPrint != 1)
        return;
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(m_filePath, services::WindowKey::Detail(top->id));
    // No view is named as the sender, so none of the detail document's views is left out of the
    // update.
    if (entry && entry->frame)
        if (framework::Document* detail = entry->frame->GetActiveDocument())
            detail->UpdateAllViews(nullptr, 1, nullptr);
}

// --- Delete, copy, cut ---

bool CEstTreeView::DeleteCover(const std::string& name, bool noAsk)
{
    // With noAsk the question is skipped and the undo kind is 0 instead of kUndoCoverDelete. The
    // tests come first, so nobody is asked about a delete that cannot run.
    if (!writable() || name.empty())
        return false;
    if (!noAsk && m_services.prompter.MessageBox(
                      platform::Format("表紙[%s]を削除します。\nよろしいですか？", name.c_str()), "表紙削除",
                      framework::MB_YESNO) != framework::IDYES)
        return false;
    return removeCover(name, noAsk ? 0 : tree::kUndoCoverDelete, "表紙の削除中です。");
}

bool CEstTreeView::removeCover(const std::string& name, int undoKind, const char* progressText)
{
    // The common end of delete and cut. The standard flag and the kind are read before the edit,
    // because the refresh further down takes the node away.
    const tree::TreeNode* node = coverNode(name);
    const bool standard = node && (node->flags & 0x80) != 0;
    const int kind = node && node->coverType != 0 ? 1 : 0;
    tree::CoverEditResult result;
    {
        CoverProgress progress(m_services.progress, progressText);
        result =
            tree::RunCoverEdit(m_services.editBuffers.undoBuf(), m_services.records, m_filePath, undoKind,
                               [&] { return tree::DeleteCoverRows(m_services.records, m_filePath, name); });
    }
    if (!result.ok) {
        if (!result.error.empty())
            m_services.prompter.MessageBox(result.error, {},
                                           framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    // The cover's window goes without writing back a cover that no longer exists.
    if (services::CoverWindow* window = m_services.windowMap.coverWindow(m_filePath, name)) {
        // Has to be switched off before close() runs, since closing is what would write the cover
        // back.
        window->setSaveOnClose(false);
        if (const services::CWindowMap* entry =
                m_services.windowMap.FindWindowEntry(m_filePath, services::WindowKey::Cover(name));
            entry && entry->frame)
            entry->frame->close();
    }
    m_services.modifiedFlags.raise(m_filePath);
    RefreshTree();
    RefreshTopDetailWindow();
    // Without its standard cover the kind has none, so the user is offered the remaining ones.
    // This comes after RefreshTree, as the removed cover would otherwise still be in the list.
    if (standard)
        ChooseStandardPrintCover(kind);
    return true;
}

std::optional<std::vector<std::uint8_t>> CEstTreeView::copyCoverToBuffer(const std::string& name,
                                                                         const char* caption)
{
    // Writes the copy buffer and returns the bytes of a text naming that buffer and the cover. The
    // buffer is written from the file's path and a fixed key; the cover's name goes only into the
    // text, and the paste picks the cover by it. The clipboard is not touched here, so each caller
    // decides what a failure there means.
    estdata::CopyBuffer* buffer = m_services.editBuffers.copyBuffer();
    if (!buffer || m_filePath.empty())
        return std::nullopt;
    // The cover format names its database in at most 255 bytes: a buffer whose path is longer could
    // not be pasted from, so nothing is copied.
    const std::string bufferPath = buffer->BufferPath().string();
    // Counted in bytes, not characters, so a path with multi-byte characters reaches the limit
    // sooner: 255 bytes pass, 256 are refused.
    if (bufferPath.size() > cover::CoverClipText::kMaxPathBytes) {
        m_services.prompter.MessageBox(
            platform::Format("作業ﾌｫﾙﾀﾞのﾊﾟｽが長すぎるため、表紙をｺﾋﾟｰ出来ません。\n"
                             "(ﾊﾟｽは%d ﾊﾞｲﾄまでです)\n[%s]",
                             static_cast<int>(cover::CoverClipText::kMaxPathBytes), bufferPath.c_str()),
            caption, framework::MB_OK | framework::MB_ICONERROR);
        return std::nullopt;
    }
    const std::string written = buffer->WriteCopyBuffer(m_filePath, kCopyBufferKey);
    if (written.empty())
        return std::nullopt; // the copy buffer told the user
    return cover::CoverClipText{written, name}.Serialize();
}

bool CEstTreeView::putCoverOnClipboard(const std::vector<std::uint8_t>& bytes)
{
    // The clipboard takes ownership of the mime object, so it is not deleted here. setMimeData
    // returns no result, so the bytes are read back and compared; true means that the clipboard
    // really holds this cover now.
    auto* mime = new QMimeData;
    mime->setData(CoverMimeType(), ToBytes(bytes));
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setMimeData(mime);
    const QMimeData* now = clipboard->mimeData();
    return now && now->data(CoverMimeType()) == ToBytes(bytes);
}

bool CEstTreeView::CopyCover(const std::string& name)
{
    // Asks for no writable file, since the estimate is only the source. If the copy buffer fails,
    // the clipboard is not reached and keeps what it held.
    if (name.empty())
        return false;
    CoverProgress progress(m_services.progress, "表紙のｺﾋﾟｰ中です。");
    const std::optional<std::vector<std::uint8_t>> bytes = copyCoverToBuffer(name, "表紙ｺﾋﾟｰ");
    return bytes && putCoverOnClipboard(*bytes);
}

bool CEstTreeView::CutCover(const std::string& name)
{
    // Tested before the copy, so a cut that cannot be carried out does not replace the clipboard's
    // content.
    if (!writable() || name.empty())
        return false;
    {
        CoverProgress progress(m_services.progress, "表紙の切取り中です。");
        // The cover goes only once it can be pasted again: a copy buffer or a clipboard that failed
        // leaves it where it is.
        const std::optional<std::vector<std::uint8_t>> bytes = copyCoverToBuffer(name, "表紙切取り");
        if (!bytes)
            return false;
        if (!putCoverOnClipboard(*bytes)) {
            m_services.prompter.MessageBox("ｸﾘｯﾌﾟﾎﾞｰﾄﾞに書き込めなかったため、表紙を切り取れませんでした。",
                                           "表紙切取り", framework::MB_OK | framework::MB_ICONERROR);
            return false;
        }
    }
    // Stands outside the scope above because removeCover shows its own progress window and may
    // open a dialog after it. The question of DeleteCover is not asked for a cut.
    return removeCover(name, tree::kUndoCoverCut, "表紙の切取り中です。");
}

// --- Paste and rename ---

bool CEstTreeView::PasteCoverFromClipboard()
{
    // Only fetches and decodes the bytes. PasteCover works from the parsed source and does not
    // depend on the clipboard.
    if (!writable())
        return false;
    QByteArray raw;
    {
        CoverProgress progress(m_services.progress, "表紙の貼り付け中です。");
        // Missing mime data and a missing format both leave raw empty, so the one test below
        // covers them.
        if (const QMimeData* mime = QApplication::clipboard()->mimeData())
            raw = mime->data(CoverMimeType());
    }
    if (raw.isEmpty())
        return false;
    // Another program may have filled the clipboard, so the bytes are used only if Parse accepts
    // them; otherwise the paste ends without a message.
    const std::optional<cover::CoverClipText> source = cover::CoverClipText::Parse(std::span(
        reinterpret_cast<const std::uint8_t*>(raw.constData()), static_cast<std::size_t>(raw.size())));
    return source && PasteCover(*source);
}

// Settles a free name first and then copies the rows in one edit, so cancelling any dialog leaves
// the file as it was.
bool CEstTreeView::PasteCover(const cover::CoverClipText& source)
{
    // Only a cover that is there is pasted: a reference from outside that names no database holding
    // the cover does nothing.
    if (!writable() || !cover::IsCoverSource(source))
        return false;
    // A cover's name has no "_": a master of the form database ("<master>_<paper>_<orientation>")
    // proposes the name of its master.
    const std::string proposal = source.name.substr(0, source.name.find('_'));
    // Without a "_" find gives npos and substr keeps the whole name: "A_B_C" proposes "A", and "A"
    // stays "A".
    std::string name;
    try {
        // Repeats until the name is free. Each round starts again from the proposal, not from the
        // name just refused, and Cancel in the dialog or in the message ends the paste. The try
        // block surrounds the loop because LayoutExists reads the database in every round.
        for (;;) {
            CHyosiNewNameDlg dialog(1, this, m_services.settings.Sys().Option.ShowToolTip == 1);
            dialog.setName(proposal);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            name = dialog.name();
            if (!cover::LayoutExists(m_services.records, m_filePath, name))
                break;
            if (m_services.prompter.MessageBox(
                    platform::Format("表紙名[%s]\n同一の表紙名が既に有るため貼り付け出来ません\n"
                                     "別の表紙名を入力して下さい。",
                                     name.c_str()),
                    "表紙貼り付け", framework::MB_OKCANCEL | framework::MB_ICONERROR) != framework::IDOK)
                return false;
        }
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    tree::CoverEditResult result;
    {
        CoverProgress progress(m_services.progress, "表紙の貼り付け中です。!");
        result = tree::RunCoverEdit(
            m_services.editBuffers.undoBuf(), m_services.records, m_filePath, tree::kUndoCoverPaste, [&] {
                // Only whether PasteCoverRows returned a value matters here; an empty result
                // reaches the edit as false.
                return tree::PasteCoverRows(m_services.records, source.path, source.name, m_filePath, name)
                    .has_value();
            });
    }
    if (!result.ok) {
        if (!result.error.empty())
            m_services.prompter.MessageBox(result.error, {},
                                           framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    m_services.modifiedFlags.raise(m_filePath);
    RefreshTree();
    // Looked up by the name from the dialog, which can differ from the source's name.
    if (const tree::TreeNode* pasted = coverNode(name))
        m_tree->selectNode(pasted);
    return true;
}

// Accepts null and nodes that are not covers by returning false, so the command can pass the
// caret's node unchecked.
bool CEstTreeView::RenameCover(const tree::TreeNode* node)
{
    if (!writable() || !node || node->kind != tree::NodeKind::Cover)
        return false;
    // A copy, because the old name is still needed after the dialog and the edit, when the node
    // may have changed.
    const std::string oldName = node->text;
    CHyosiNewNameDlg dialog(2, this, m_services.settings.Sys().Option.ShowToolTip == 1);
    dialog.setName(oldName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const std::string newName = dialog.name();
    // Has to come before LayoutExists, which would find the cover itself and report its own name
    // as taken.
    if (newName == oldName)
        return false;
    try {
        // A taken name ends the command here, whereas the paste asks for another one.
        if (cover::LayoutExists(m_services.records, m_filePath, newName)) {
            m_services.prompter.MessageBox(
                platform::Format("表紙名[%s]\n同一の表紙名が既に有るため変更出来ません\n"
                                 "別の表紙名を入力して下さい。",
                                 newName.c_str()),
                "表紙名変更", framework::MB_OK | framework::MB_ICONERROR);
            return false;
        }
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    const tree::CoverEditResult result = tree::RunCoverEdit(
        m_services.editBuffers.undoBuf(), m_services.records, m_filePath, tree::kUndoCoverRename,
        [&] { return tree::RenameCoverRows(m_services.records, m_filePath, oldName, newName); });
    if (!result.ok) {
        if (!result.error.empty())
            m_services.prompter.MessageBox(result.error, {},
                                           framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    // An open window of the cover is found under its new name from now on, and shows it.
    if (const services::CWindowMap* entry =
            m_services.windowMap.FindWindowEntry(m_filePath, services::WindowKey::Cover(oldName));
        entry && entry->frame) {
        // Copied out of the entry before the entry is removed from the map. The QPointer becomes
        // null if the frame is destroyed in the meantime.
        QPointer<framework::ChildFrame> frame = entry->frame;
        // The old key goes before the new one is added, so the frame is not registered under two
        // names.
        m_services.windowMap.RemoveWindowEntry(m_filePath, services::WindowKey::Cover(oldName));
        m_services.windowMap.AddWindowEntry(m_filePath, services::WindowKey::Cover(newName), frame.data());
        if (auto* window = dynamic_cast<services::CoverWindow*>(frame.data()))
            window->renameCover(newName);
    }
    m_services.modifiedFlags.raise(m_filePath);
    RefreshTree();
    if (const tree::TreeNode* renamed = coverNode(newName))
        m_tree->selectNode(renamed);
    return true;
}
