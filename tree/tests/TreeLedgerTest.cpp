// A master's tree shown for reference in the master ledger pane "原本台帳", on window services with
// fakes: it goes to that pane with its caption, opens its work types in the pane's one line view, offers
// its commands only while the pane is shown, copies its branches as a master's, and selects a work type
// for the pane without opening it.
#include "data/CopyReference.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "services/DetailOpenQueue.h"
#include "services/LedgerLineView.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/Mouse.h"
#include "testsupport/TestServices.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr const char* kMaster = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=1 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";

// What the "EstPane" template makes in these tests: a document that takes the detail request and a line
// view that, like the ledger's own, moves itself into the master ledger pane and then shows other work
// types in place.
struct PaneDoc : framework::Document
{
    explicit PaneDoc(services::DetailOpenQueue& queue, std::vector<services::DetailOpenRequest>& taken)
        : m_queue(queue), m_taken(taken)
    {
    }
    bool OnNewDocument() override
    {
        if (m_queue.empty())
            return false;
        m_taken.push_back(*m_queue.front());
        m_queue.take();
        return true;
    }
    services::DetailOpenQueue& m_queue;
    std::vector<services::DetailOpenRequest>& m_taken;
};

class PaneLineView : public framework::View, public services::LedgerLineView
{
public:
    PaneLineView(services::PaneHost& panes, const std::vector<services::DetailOpenRequest>& taken)
        : m_panes(panes), m_taken(taken)
    {
    }
    void OnInitialUpdate() override
    {
        m_shown = m_taken.back().nodeId;
        m_panes.AttachToMasterPane(this);
    }
    void LoadLineList(long listId) override
    {
        loaded.push_back(listId);
        m_shown = listId;
    }
    long shownListId() const override { return m_shown; }
    std::vector<long> loaded;

private:
    services::PaneHost& m_panes;
    const std::vector<services::DetailOpenRequest>& m_taken;
    long m_shown = 0;
};

class TreeLedgerTest : public ::testing::Test
{
protected:
    TreeLedgerTest()
        : m_tree(std::make_unique<framework::DocTemplate>("EstTree", treeParts(), m_services.prompter))
    {
        testsupport::BuildEstimate(m_user, kMaster);
        testsupport::BuildEstimate(m_work, kMaster);
        framework::DocTemplate::Parts pane;
        pane.document = [this] { return std::make_unique<PaneDoc>(m_services.detailRequests, m_taken); };
        pane.view = [this]() -> framework::View* { return new PaneLineView(m_services.files, m_taken); };
        m_services.templates.add(
            std::make_unique<framework::DocTemplate>("EstPane", std::move(pane), m_services.prompter));
    }
    ~TreeLedgerTest() override
    {
        m_services.files.lineView = nullptr;
        m_services.templates.CloseAllDocuments();
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    framework::DocTemplate::Parts treeParts()
    {
        framework::DocTemplate::Parts p;
        p.document = [this] { return std::make_unique<CEstTreeDoc>(m_services.services()); };
        p.view = [this]() -> framework::View* { return new CEstTreeView(m_services.services()); };
        p.frame = [this]() -> framework::ChildFrame* { return new CEstTreeFrame(&m_services.records); };
        return p;
    }

    // The master as the pane's "原本選択" opens it: for reference, in the pane. The pane then tells the
    // view it holds it.
    CEstTreeView* openForReference()
    {
        framework::OpenContext context;
        context.shownPath = m_user;
        context.kind = framework::FileKind::Master;
        context.normal = false;
        context.forEdit = false;
        context.inPane = true;
        auto* doc = dynamic_cast<CEstTreeDoc*>(m_tree->OpenDocumentFile(m_work, context, true));
        if (!doc || doc->views().empty())
            return nullptr;
        auto* view = dynamic_cast<CEstTreeView*>(doc->views().front());
        if (view) {
            view->setInPane(true);
            view->resize(300, 400);
            view->show();
        }
        return view;
    }

    static void settle(const std::function<bool()>& done) { testsupport::WaitUntil(done); }

    static std::optional<bool> enabled(CEstTreeView* view, int id)
    {
        framework::CommandUi ui(id);
        if (!view->onUpdateCommand(ui))
            return std::nullopt;
        return ui.enabled();
    }

    const tree::TreeNode* summary(CEstTreeView* view)
    {
        return view->model().nodeAt(view->model().index(0, 0));
    }

    testsupport::TestServices m_services;
    const std::string m_user = m_services.folder.file("原本 A.QM2").string();
    const std::string m_work = m_services.folder.file("5f_1_0_原本 A.QM2").string();
    std::unique_ptr<framework::DocTemplate> m_tree;
    std::vector<services::DetailOpenRequest> m_taken; // the requests the "EstPane" documents took
};

TEST_F(TreeLedgerTest, TheMasterGoesToTheLedgerPaneWithItsCaption)
{
    CEstTreeView* view = openForReference();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->referenceMode());
    EXPECT_EQ(m_services.files.masterAttached, std::vector<framework::View*>{view});
    EXPECT_TRUE(m_services.files.attached.empty()); // not the estimate's tree pane
    ASSERT_FALSE(m_services.files.masterCaptions.empty());
    EXPECT_EQ(m_services.files.masterCaptions.back(), "[]:テスト見積");
}

// Opening work types through the tree's own keys and clicks: the first makes the pane's line view (one
// "EstPane" document, asked for reference in the pane); every later one, whatever the new-window
// setting or Alt, shows its lines in that same view and makes no document.
TEST_F(TreeLedgerTest, WorkTypesOpenInThePanesOneLineView)
{
    CEstTreeView* view = openForReference();
    ASSERT_TRUE(view);
    tree::EstTreeModel& model = view->model();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const tree::TreeNode* top = model.topWorkType();
    ctrl->expand(model.indexOf(top));
    const tree::TreeNode* temporary = top->children[0].get();
    const tree::TreeNode* demolition = top->children[1].get();

    ctrl->selectNode(temporary);
    ctrl->setFocus();
    QTest::keyClick(ctrl, Qt::Key_Return);
    settle([&] { return m_services.files.lineView != nullptr && m_services.detailRequests.empty(); });
    ASSERT_EQ(m_taken.size(), 1u);
    EXPECT_EQ(m_taken[0].nodeId, temporary->id);
    EXPECT_TRUE(m_taken[0].inPane);
    EXPECT_FALSE(m_taken[0].forEdit);
    auto* lines = dynamic_cast<PaneLineView*>(m_services.files.lineView);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->loaded.empty());

    // A double-click with Alt (a new window elsewhere), then Enter on another work type.
    const QRect rect = ctrl->visualRect(model.indexOf(demolition));
    testsupport::DoubleClick(ctrl->viewport(), rect.center(), Qt::AltModifier);
    EXPECT_EQ(lines->loaded, std::vector<long>{demolition->id});
    ctrl->selectNode(temporary);
    QTest::keyClick(ctrl, Qt::Key_Return);
    settle([&] { return lines->loaded.size() == 2; });
    // The pane's command 32815 and the restore of a saved window (a new window asked).
    ctrl->selectNode(top);
    EXPECT_TRUE(view->onCommand(CEstTreeView::ID_OPEN_SELECTED));
    EXPECT_TRUE(view->openWorkTypeWindow(demolition->id, framework::WindowOpen::NewWindow));
    EXPECT_EQ(lines->loaded, (std::vector<long>{demolition->id, temporary->id, top->id, demolition->id}));
    EXPECT_EQ(lines->shownListId(), demolition->id);
    // The tree's request timer (10 ms) gets the moment to run: it must ask for no window.
    QTest::qWait(30);
    EXPECT_EQ(m_taken.size(), 1u);
    EXPECT_TRUE(m_services.detailRequests.empty());
    EXPECT_EQ(m_services.templates.find("EstPane")->documents().size(), 1u);
    // Each time the pane is asked to show the line view.
    EXPECT_EQ(m_services.files.masterAttached.back(), static_cast<framework::View*>(lines));
    EXPECT_EQ(m_services.files.masterAttached.size(), 6u); // the tree, the first open, four reuses
}

// The caret moves, copy and the window arrangement, as the pane's tree-state commands ask them: only
// while the pane is shown and the caret is off "概要"; copy only in the top work type's branch.
TEST_F(TreeLedgerTest, ThePanesCommandsFollowTheCaretAndThePanesVisibility)
{
    CEstTreeView* view = openForReference();
    ASSERT_TRUE(view);
    tree::EstTreeModel& model = view->model();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const tree::TreeNode* top = model.topWorkType();
    const tree::TreeNode* temporary = top->children[0].get();
    constexpr int kUp = 156;
    constexpr int kDown = 153;
    struct Case
    {
        const char* what;
        const tree::TreeNode* caret;
        bool visible;
        bool up, down, copy, arrange;
    };
    const Case cases[] = {
        {"summary", summary(view), true, false, false, false, false},
        {"top work type", top, true, false, true, true, true},
        {"a work type under it", temporary, true, true, true, true, true},
        {"the pane hidden", temporary, false, false, false, false, false},
        {"the pane hidden, top", top, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_services.files.masterPaneVisible = c.visible;
        ctrl->selectNode(c.caret);
        EXPECT_EQ(enabled(view, kUp), c.up);
        EXPECT_EQ(enabled(view, kDown), c.down);
        for (const int copy : {CEstTreeView::ID_EDIT_COPY, 33227})
            EXPECT_EQ(enabled(view, copy), c.copy) << copy;
        for (const int arrange : {CEstTreeView::ID_WINDOW_CASCADE, CEstTreeView::ID_WINDOW_TILE_HORZ,
                                  CEstTreeView::ID_WINDOW_TILE_VERT})
            EXPECT_EQ(enabled(view, arrange), c.arrange) << arrange;
    }

    // Down to the first child, up to the parent; nothing opens.
    m_services.files.masterPaneVisible = true;
    ctrl->selectNode(top);
    EXPECT_TRUE(view->onCommand(kDown));
    EXPECT_EQ(ctrl->caretNode(), temporary);
    EXPECT_TRUE(view->onCommand(kDown));
    EXPECT_EQ(ctrl->caretNode(), temporary->children[0].get());
    EXPECT_TRUE(view->onCommand(kUp));
    EXPECT_TRUE(view->onCommand(kUp));
    EXPECT_EQ(ctrl->caretNode(), top);
    EXPECT_TRUE(m_services.detailRequests.empty());
    EXPECT_TRUE(m_taken.empty());
}

TEST_F(TreeLedgerTest, ABranchCopiedOrDraggedGoesAsAMastersBranch)
{
    CEstTreeView* view = openForReference();
    ASSERT_TRUE(view);
    const tree::TreeNode* demolition = view->model().topWorkType()->children[1].get();
    const long id = demolition->id;
    const auto check = [&](const QMimeData* mime) {
        ASSERT_TRUE(mime);
        EXPECT_FALSE(mime->hasFormat(QString::fromLatin1(estdata::CopyReference::kEstimateMimeType)));
        const QByteArray bytes = mime->data(QString::fromLatin1(estdata::CopyReference::kMasterMimeType));
        const auto block =
            estdata::CopyReference::Parse({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size())});
        ASSERT_TRUE(block);
        ASSERT_TRUE(block->IsNodeList());
        ASSERT_EQ(block->Entries().size(), 1u);
        EXPECT_EQ(block->Entries()[0].m_listId, id);
    };
    view->treeCtrl()->selectNode(demolition);
    QApplication::clipboard()->clear();
    EXPECT_TRUE(view->onCommand(CEstTreeView::ID_EDIT_COPY));
    check(QApplication::clipboard()->mimeData());
    std::unique_ptr<QMimeData> dragged(view->treeCtrl()->makeDragData(view->model().indexOf(demolition)));
    check(dragged.get());
}

// The pane's way back to the tree with a work type selected: the caret goes there and nothing opens.
TEST_F(TreeLedgerTest, SelectingAWorkTypeMovesTheCaretAndOpensNothing)
{
    CEstTreeView* view = openForReference();
    ASSERT_TRUE(view);
    const tree::TreeNode* scaffold = view->model().topWorkType()->children[0]->children[0].get();
    services::EstimateWindow& window = *view;
    EXPECT_TRUE(window.selectWorkType(scaffold->id));
    EXPECT_EQ(view->treeCtrl()->caretNode(), scaffold);
    EXPECT_TRUE(view->treeCtrl()->isExpanded(view->model().indexOf(scaffold->parent)));
    EXPECT_FALSE(window.selectWorkType(4242));
    EXPECT_EQ(view->treeCtrl()->caretNode(), scaffold);
    // The tree's request timer (10 ms) gets the moment to run: nothing may open.
    QTest::qWait(30);
    EXPECT_TRUE(m_services.detailRequests.empty());
    EXPECT_TRUE(m_taken.empty());
}

} // namespace
