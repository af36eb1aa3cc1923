// CEstTreeView: the work-type commands: create above, below or inside the caret, delete, and the
// caret moves to the parent or first child. Each edit goes to the list it changes, found by the
// file and the list id, never to whichever detail view happens to be shown.
#include "cover/model/CoverClipText.h"
#include "data/EstDoc.h"
#include "data/EstLineEngine.h"
#include "detail/model/WorkTypeLevels.h"
#include "framework/ChildFrame.h"
#include "framework/CommandMap.h"
#include "framework/Document.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "services/EngineRoles.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "tree/NewKoushuNameDlg.h"
#include "tree/model/TreeMenuRules.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <string_view>
#include <utility>

namespace {

std::string TrimmedText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool InTopBranch(const tree::TreeNode* node)
{
    return node && node->kind == tree::NodeKind::WorkType;
}

// The top work type has depth 1 (the model's hidden root above it counts for nothing).
int DepthOf(const tree::TreeNode* node)
{
    int depth = 0;
    for (; node && node->parent && node->kind == tree::NodeKind::WorkType; node = node->parent)
        ++depth;
    return depth;
}

bool ClipboardHasCover()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QString::fromLatin1(cover::CoverClipText::kMimeType));
}

struct MenuEntry
{
    int id; // 0: separator; -1: the "工種新規作成" submenu
    const char* text;
};

// The popups of the menus by resource and position.
std::vector<MenuEntry> MenuEntries(int resource, int position)
{
    if (resource == tree::kTreeMenuReference) {
        if (position == 0)
            return {{33271, "コピー(&C)"}, {32815, "細目ウインドウ表示(&O)"}};
        if (position == 2)
            return {{32815, "概要の表示(&V)"}};
        return {};
    }
    switch (position) {
    case 0:
    case 7:
        return {{33231, "元に戻す(&M)"},
                {33229, "コピー(&C)"},
                {0, nullptr},
                {32815, "細目ウインドウ表示(&O)"},
                {-1, "工種新規作成(&N)"},
                {position == 0 ? 33223 : 33283, "工種の削除(&D)"}};
    case 1:
        return {{33231, "元に戻す(&M)"},
                {0, nullptr},
                {57635, "切り取り(&T)\tCtrl+X"},
                {33229, "コピー(&C)\tCtrl+C"},
                {33230, "貼り付け(&P)\tCtrl+V"},
                {32850, "削除(&D)\tDel"},
                {0, nullptr},
                {32851, "新規表紙作成(&H)"},
                {32852, "表紙名の変更(&N)"},
                {32815, "表紙の表示(&V)"}}; // M is 元に戻す's
    case 2:
        return {{33231, "元に戻す(&M)"}, {0, nullptr}, {32815, "概要の表示(&V)"}};
    case 4:
        return {{33231, "元に戻す(&M)"},
                {0, nullptr},
                {32851, "新規表紙作成(&H)"},
                {33230, "貼り付け(&P)\tCtrl+V"}};
    default:
        return {};
    }
}

} // namespace

std::unique_ptr<CEstDoc> CEstTreeView::openListDocument(long listId)
{
    CEstTreeDoc* doc = estDoc();
    if (!doc || !m_engine || m_filePath.empty())
        return nullptr;
    auto list = std::make_unique<CEstDoc>(m_roles.engineServices(*this),
                                          estdata::DetailOpenContext{m_filePath, "", listId});
    list->AttachEngine(this, doc->settings());
    if (!list->OnNewDocument())
        return nullptr;
    return list;
}

void CEstTreeView::reloadFileWindows()
{
    // The tree and the lists read the file again (hint 0x10); a cover window shows its amounts again,
    // its band and its linked texts, as it does on every change of the file's totals.
    std::vector<std::pair<QPointer<framework::ChildFrame>, std::intptr_t>> frames;
    for (const services::CWindowMap* e : m_services.windowMap.WindowsOfFile(m_filePath))
        frames.emplace_back(e->frame, e->key.kind == services::WindowKind::Cover
                                          ? services::EngineRoles::kCoverHintAmounts
                                          : 0x10);
    bool treeDone = false;
    for (const auto& [f, hint] : frames)
        if (f)
            if (framework::Document* d = f->GetActiveDocument()) {
                treeDone |= d == GetDocument();
                d->UpdateAllViews(nullptr, hint, nullptr);
            }
    if (!treeDone)
        RefreshTree();
}

void CEstTreeView::CreateWorkType(int where)
{
    const tree::TreeNode* caret = m_tree->caretNode();
    if (!InTopBranch(caret) || (where != 2 && !InTopBranch(tree::UpperNode(caret))))
        return;
    CNewKoushuName_Dlg dialog(m_services.prompter, m_services.settings.Sys().Option.ShowToolTip == 1, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CreateWorkTypeNamed(where, dialog.upperName(), dialog.lowerName());
}

bool CEstTreeView::CreateWorkTypeNamed(int where, const std::string& name1, const std::string& name2)
{
    const tree::TreeNode* caret = m_tree->caretNode();
    CEstTreeDoc* doc = estDoc();
    if (!doc || doc->IsReadOnly() || !InTopBranch(caret) ||
        (where != 2 && !InTopBranch(tree::UpperNode(caret))))
        return false;
    const long caretId = caret->id;
    const long listId = where == 2 ? caretId : caret->parent->id;
    std::unique_ptr<CEstDoc> list;
    int level = 0;
    try {
        list = openListDocument(listId);
        level = m_engine->GetNodeLevel(m_filePath, listId);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    if (!list)
        return false;
    if (detail::WorkTypeLevels::CheckLowerLevel(false, level, 0) ==
        detail::WorkTypeLevels::Refusal::TooDeep) {
        m_services.prompter.MessageBox("これ以上下に階層を作る事は出来ません。", {},
                                       framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    long place = 0;
    const auto result = detail::WorkTypeLevels::CreateWorkTypeLine(
        *list, caretId, where == 0, where == 2, name1, name2, level, doc->settings(),
        m_services.settings.Sys().EstHSBarPos, &place);
    list.reset();
    reloadFileWindows();
    return result.ok();
}

bool CEstTreeView::DeleteWorkType()
{
    const tree::TreeNode* caret = m_tree->caretNode();
    if (caret && caret->kind == tree::NodeKind::Cover)
        return DeleteCover(caret->text, false);
    CEstTreeDoc* doc = estDoc();
    if (!doc || doc->IsReadOnly() || !InTopBranch(caret) || !InTopBranch(tree::UpperNode(caret)))
        return false;
    // A work type without a name is still named in the question, so that the user sees what goes.
    std::string name = TrimmedText(caret->text);
    if (name.empty())
        name = tree::kNamelessWorkType;
    const std::string question =
        name + " を削除します、\nこの工種内の明細等も全て削除されます\nよろしいですか?";
    if (m_services.prompter.MessageBox(question, "工種の削除",
                                       framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return false;
    const long caretId = caret->id;
    std::unique_ptr<CEstDoc> list;
    try {
        list = openListDocument(caret->parent->id);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    if (!list)
        return false;
    const auto result = detail::WorkTypeLevels::DeleteWorkTypeLine(*list, caretId);
    list.reset();
    reloadFileWindows();
    return result.ok();
}

bool CEstTreeView::OnEditCopy()
{
    const tree::TreeNode* caret = m_tree->caretNode();
    if (caret && caret->kind == tree::NodeKind::Cover)
        return CopyCover(caret->text);
    CEstTreeDoc* doc = estDoc();
    if (!doc || doc->IsReadOnly() || !InTopBranch(caret))
        return false;
    return m_tree->CopyBranches();
}

QMenu* CEstTreeView::BuildContextMenu(tree::TreeNode* hit, QWidget* parent)
{
    const tree::TreeNode* caret = m_tree->caretNode();
    CEstTreeDoc* doc = estDoc();
    const bool forEdit = !doc || doc->openContext().forEdit;
    const bool reference = referenceMode();
    const tree::TreeMenuChoice choice = tree::ChooseTreeMenu(
        reference, hit ? std::optional(hit->kind) : std::nullopt, tree::UpperNode(caret) != nullptr);
    const std::vector<MenuEntry> entries = MenuEntries(choice.resource, choice.position);
    if (entries.empty())
        return nullptr;
    m_menuKind = choice.kind;

    tree::TreeMenuState state;
    state.workTypeMenu = choice.kind == tree::kMenuKindWorkType;
    state.caretHasParent = tree::UpperNode(caret) != nullptr;
    state.caretHasChild = caret && !caret->children.empty();
    state.caretDepth = DepthOf(caret);
    state.multiMark = m_model.multiMark();
    state.openForEdit = forEdit;
    state.readOnly = doc && doc->IsReadOnly();
    state.canUndo = CanUndo();
    state.clipboardHasCover = ClipboardHasCover();

    auto* menu = new QMenu(parent);
    const auto add = [&](QMenu* into, int id, const char* text) {
        QAction* action = into->addAction(QString::fromUtf8(text));
        action->setData(id);
        const std::optional<bool> ruled = isInPane() ? tree::TreeMenuEntryEnabled(id, state) : std::nullopt;
        bool enabled = hasCommandHandler(id);
        if (ruled) {
            enabled = enabled && *ruled;
        } else {
            framework::CommandUi ui(id);
            if (onUpdateCommand(ui))
                enabled = enabled && ui.enabled().value_or(true);
        }
        action->setEnabled(enabled);
        const int command = id;
        QObject::connect(action, &QAction::triggered, this, [this, command] { onCommand(command); });
    };
    bool helpKeyTaken = false;
    for (const MenuEntry& e : entries) {
        if (e.id == 0) {
            menu->addSeparator();
        } else if (e.id == -1) {
            QMenu* create = menu->addMenu(QString::fromUtf8(e.text));
            add(create, 33217, "上に作成(&A)");
            add(create, 33218, "下に作成(&B)");
            add(create, 33221, "中に作成(&I)");
        } else {
            add(menu, e.id, e.text);
            helpKeyTaken = helpKeyTaken || std::string_view(e.text).find("(&H)") != std::string_view::npos;
        }
    }
    menu->addSeparator();
    // The keyboard's way to move the divider between the names and the amounts (an estimate's only).
    if (!reference && !m_model.isMaster())
        add(menu, ID_DIVIDER_KEYS, "表示比率変更(&R)");
    // The help on the node, on its commands and on this menu, as far as the node's kind has a topic.
    QMenu* help = menu->addMenu(QString::fromUtf8(helpKeyTaken ? "ヘルプ(&L)" : "ヘルプ(&H)"));
    for (const auto& [id, text] : {std::pair(tree::ID_HELP_TREE_ITEM, "項目のヘルプ(&I)"),
                                   std::pair(tree::ID_HELP_TREE_COMMANDS, "コマンドのヘルプ(&C)"),
                                   std::pair(tree::ID_HELP_TREE_MENU, "メニューのヘルプ(&M)")})
        if (tree::ContextHelpTopic(id, choice.kind))
            add(help, id, text);
    return menu;
}

void CEstTreeView::buildWorkTypeCommands()
{
    framework::CommandMap& map = commandMap();
    for (const int id : {33227, 33229, 33271})
        map.on(id, [this] { OnEditCopy(); });
    map.on(32827, [this] { m_model.MarkAll(tree::EstTreeModel::Mark); });
    map.onUpdate(32827, [this](framework::CommandUi& ui) { ui.enable(InTopBranch(m_tree->caretNode())); });
    map.on(32828, [this] { m_model.MarkAll(tree::EstTreeModel::Toggle); });
    // Create and delete refuse by themselves what they cannot do (other windows reach them too). The
    // entries to create are offered only where they make something: inside a work type, and above or
    // below one that has a parent (nothing is made beside the top work type).
    const auto writable = [this] { return estDoc() && !estDoc()->IsReadOnly(); };
    for (const int id : {33217, 33218})
        map.onUpdate(id, [this, writable](framework::CommandUi& ui) {
            const tree::TreeNode* caret = m_tree->caretNode();
            ui.enable(writable() && InTopBranch(caret) && InTopBranch(tree::UpperNode(caret)));
        });
    map.onUpdate(33221, [this, writable](framework::CommandUi& ui) {
        ui.enable(writable() && InTopBranch(m_tree->caretNode()));
    });
    map.onUpdate(33223, [writable](framework::CommandUi& ui) { ui.enable(writable()); });
    map.on(33217, [this] { CreateWorkType(0); });
    map.on(33218, [this] { CreateWorkType(1); });
    map.on(33221, [this] { CreateWorkType(2); });
    map.on(33223, [this] { DeleteWorkType(); });
    // The caret moves to the parent or the first child; a master in the ledger pane only while the
    // pane is shown and the caret is not on "概要" (CanUseInPane).
    map.on(156, [this] {
        if (const tree::TreeNode* upper = tree::UpperNode(m_tree->caretNode()))
            m_tree->selectNode(upper);
    });
    map.onUpdate(156, [this](framework::CommandUi& ui) {
        ui.enable(tree::UpperNode(m_tree->caretNode()) && tree::CanUseInPane(paneUse()));
    });
    map.on(153, [this] {
        if (const tree::TreeNode* node = m_tree->caretNode(); node && !node->children.empty())
            m_tree->selectNode(node->children.front().get());
    });
    map.onUpdate(153, [this](framework::CommandUi& ui) {
        const tree::TreeNode* node = m_tree->caretNode();
        ui.enable(node && !node->children.empty() && tree::CanUseInPane(paneUse()));
    });
}
