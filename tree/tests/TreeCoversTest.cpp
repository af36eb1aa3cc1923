// The covers of the estimate window: a new cover from a master of the shipped form database, the
// standard print cover of each kind, delete, copy, cut, paste (also of a master) and rename, each one
// undo step; the cover windows they open, activate, re-key and close; what a failure leaves behind.
#include "cover/model/CoverClipText.h"
#include "cover/model/CoverLayoutRepository.h"
#include "data/CopyBuffer.h"
#include "data/EstUndoBuf.h"
#include "data/PrtParamSet.h"
#include "data/SeedFiles.h"
#include "data/UndoDataSet.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/View.h"
#include "platform/db/Database.h"
#include "print/PrtHyosiSltDlg.h"
#include "services/CoverWindow.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Mouse.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr const char* kEstimate = R"(
W 仮設工事
  L 足場 q=10 p=1200 p2=1000
)";

// What the cover windows were asked.
struct CoverLog
{
    struct Open
    {
        std::string file;
        std::string name;
        int mode;
        int flag;
    };
    std::vector<Open> opened;
    std::vector<std::string> renamed;
    std::vector<std::string> closedWithoutSaving;
};

// A cover window as the cover frame behaves towards the tree: it registers under its cover once told
// which one it shows, keeps the new name of a rename, and leaves the map when it goes.
class FakeCoverFrame : public framework::ChildFrame, public services::CoverWindow
{
public:
    FakeCoverFrame(services::WindowMap& map, CoverLog& log) : m_map(map), m_log(log) {}
    ~FakeCoverFrame() override
    {
        if (!m_name.empty())
            m_map.RemoveWindowEntry(m_file, services::WindowKey::Cover(m_name));
    }
    void openCover(const std::string& file, const std::string& name, int mode, int flag) override
    {
        m_log.opened.push_back({file, name, mode, flag});
        m_file = file;
        m_name = name;
        m_map.AddWindowEntry(file, services::WindowKey::Cover(name), this);
    }
    void setSaveOnClose(bool save) override
    {
        if (!save)
            m_log.closedWithoutSaving.push_back(m_name);
    }
    void renameCover(const std::string& newName) override
    {
        m_log.renamed.push_back(newName);
        m_name = newName;
    }
    void applyPrintChoices() override {}

private:
    services::WindowMap& m_map;
    CoverLog& m_log;
    std::string m_file;
    std::string m_name;
};

class TreeCoversWindowTest : public ::testing::Test
{
protected:
    TreeCoversWindowTest()
        : m_tree(std::make_unique<framework::DocTemplate>("EstTree", treeParts(), m_services.prompter))
    {
        testsupport::BuildEstimate(m_user, kEstimate);
        testsupport::BuildEstimate(m_work, kEstimate);
        estdata::CreateFromSeed(m_formDb, "FormMst.sql");
        estdata::CreateFromSeed(m_services.paths.dataFolder / "Printer.mdb", "Printer.sql");
        for (const char* name :
             {services::CoverWindow::kEstimateTemplate, services::CoverWindow::kMasterTemplate})
            m_services.templates.add(
                std::make_unique<framework::DocTemplate>(name, coverParts(), m_services.prompter));
        m_services.editBuffers.attach(m_undo, m_copyBuffer);
    }
    ~TreeCoversWindowTest() override
    {
        m_services.templates.CloseAllDocuments();
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_services.editBuffers.detach(m_undo);
    }

    framework::DocTemplate::Parts treeParts()
    {
        framework::DocTemplate::Parts p;
        p.document = [this] { return std::make_unique<CEstTreeDoc>(m_services.services()); };
        p.view = [this]() -> framework::View* { return new CEstTreeView(m_services.services()); };
        p.frame = [this]() -> framework::ChildFrame* { return new CEstTreeFrame(&m_services.records); };
        return p;
    }
    framework::DocTemplate::Parts coverParts()
    {
        framework::DocTemplate::Parts p;
        p.document = [] { return std::make_unique<framework::Document>(); };
        p.view = []() -> framework::View* { return new framework::View; };
        p.frame = [this]() -> framework::ChildFrame* {
            return new FakeCoverFrame(m_services.windowMap, m_covers);
        };
        return p;
    }

    CEstTreeView* open()
    {
        framework::OpenContext context;
        context.shownPath = m_user;
        auto* doc = dynamic_cast<CEstTreeDoc*>(m_tree->OpenDocumentFile(m_work, context, true));
        if (!doc || doc->views().empty())
            return nullptr;
        auto* view = dynamic_cast<CEstTreeView*>(doc->views().front());
        if (view)
            view->GetParentFrame()->resize(600, 400);
        return view;
    }

    // Lets the tree's timers and posted messages run until done() holds (at most 5 s on a busy machine).
    static void settle(const std::function<bool()>& done) { testsupport::WaitUntil(done); }

    std::shared_ptr<platform::db::Database> db() { return platform::db::Database::open(m_work); }
    long value(const std::string& sql, std::initializer_list<platform::db::Value> params = {})
    {
        const auto v = db()->queryValue(sql, params);
        return v ? static_cast<long>(v->toInt64()) : -1;
    }
    // The covers of the file as "name:FormFlag" in row order.
    std::string covers()
    {
        std::string all;
        auto st = db()->prepare("SELECT HyosiName, IFNULL(FormFlag, 0) FROM HyosiTable ORDER BY TableID");
        while (st.step())
            all += (all.empty() ? "" : " ") + st.columnText(0) + ":" + std::to_string(st.columnInt64(1));
        st.reset();
        return all;
    }
    long items(const std::string& cover)
    {
        return value("SELECT count(*) FROM HyosiData d JOIN HyosiTable t ON t.TableID = d.TableID "
                     "WHERE t.HyosiName = ?1",
                     {cover});
    }
    long masterItems(const std::string& layout)
    {
        auto form = platform::db::Database::open(m_formDb, platform::db::OpenMode::ReadOnly);
        return static_cast<long>(form->queryValue("SELECT count(*) FROM HyosiData d JOIN HyosiTable t ON "
                                                  "t.TableID = d.TableID WHERE t.HyosiName = ?1",
                                                  {layout})
                                     ->toInt64());
    }
    // The kind of the newest undo step of the file; 0 when there is none.
    int lastUndoKind()
    {
        int kind = 0;
        int step = 0;
        return m_undo.GetLastUndoStep(m_work, "_ALL", &kind, &step) == 1 ? kind : 0;
    }
    // The covers' node texts in tree order.
    static std::string nodes(CEstTreeView* view)
    {
        std::string all;
        for (const auto& child : view->model().FindSpecialRoot(1)->children)
            all += (all.empty() ? "" : " ") + child->text;
        return all;
    }
    static tree::TreeNode* node(CEstTreeView* view, const std::string& name)
    {
        for (const auto& child : view->model().FindSpecialRoot(1)->children)
            if (child->text == name)
                return child.get();
        return nullptr;
    }
    // A new cover of the master, through the command as the menu gives it on "[表紙]".
    bool create(CEstTreeView* view, const std::string& name, const std::string& master = "見積書表紙",
                int type = 0)
    {
        m_services.coverDialogs.newCovers.push_back(services::CoverDialogs::NewCover{master, name, type});
        view->treeCtrl()->selectNode(view->model().FindSpecialRoot(1));
        return view->CreateCover({}, 0);
    }
    // The name dialog's next answer: the name typed over the proposal and OK.
    void typeName(const std::string& name, std::string* proposed = nullptr, int mode = -1)
    {
        m_dialogs.then<CHyosiNewNameDlg>([name, proposed, mode](CHyosiNewNameDlg* d) {
            if (proposed)
                *proposed = d->name();
            if (mode >= 0) {
                EXPECT_EQ(d->mode(), mode);
            }
            testsupport::FocusField(d->nameField());
            d->nameField()->selectAll();
            // Japanese comes in as the input method commits it.
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromStdString(name));
            QApplication::sendEvent(d->nameField(), &commit);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
    }
    void putOnClipboard(const cover::CoverClipText& clip)
    {
        const auto bytes = clip.Serialize();
        ASSERT_TRUE(bytes);
        auto* mime = new QMimeData;
        mime->setData(
            QString::fromLatin1(cover::CoverClipText::kMimeType),
            QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
        QApplication::clipboard()->setMimeData(mime);
    }

    testsupport::TestServices m_services;
    testsupport::ModalDialogs m_dialogs;
    const std::string m_user = m_services.folder.file("見積 A.QV1").string();
    const std::string m_work = m_services.folder.file("5f_1_0_見積 A.QV1").string();
    const std::filesystem::path m_formDb = m_services.paths.dataFolder / "FormMst.mdb";
    std::unique_ptr<framework::DocTemplate> m_tree;
    CEstUndoBuf m_undo{m_services.records, nullptr};
    estdata::CopyBuffer m_copyBuffer{m_services.records, m_services.folder.file("work")};
    CoverLog m_covers;
};

// "name:3,other:1" without its ":<digits>" counts.
std::string withoutCounts(const std::string& state)
{
    std::string out;
    for (std::size_t i = 0; i < state.size(); ++i) {
        if (state[i] == ':' && i + 1 < state.size() &&
            std::isdigit(static_cast<unsigned char>(state[i + 1]))) {
            while (i + 1 < state.size() && std::isdigit(static_cast<unsigned char>(state[i + 1])))
                ++i;
            continue;
        }
        out += state[i];
    }
    return out;
}

// True when text ends in " No.<digits>".
bool endsWithErrorNumber(const std::string& text)
{
    const std::size_t at = text.rfind(" No.");
    if (at == std::string::npos || at + 4 == text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 4), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The master is taken for the file's paper, B5 landscape when the paper has no name and for the
// continuous stationery; the first cover of its kind becomes the standard print cover without a
// question; the print row "表紙" is written; the cover's window opens with the flag of a new cover.
TEST_F(TreeCoversWindowTest, ANewCoverIsMadeFromTheMasterOfTheFilesPaperAndOpened)
{
    struct Case
    {
        int size;
        int orient;
        const char* group;
        const char* layout;
        int paper; // of the layout
    };
    const Case cases[] = {
        {9, 1, "標準ﾌｫｰﾑ", "見積書表紙_A4_縦", 9},
        {70, 1, "標準ﾌｫｰﾑ", "見積書表紙_B5_横", 13},
        // The continuous stationery's covers are laid out for its own paper, whatever the form size.
        {9, 1, "専用連続用紙ﾌｫｰﾑ", "見積書表紙_B5_横", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout + std::string(" ") + c.group);
        testsupport::BuildEstimate(m_work, kEstimate);
        db()->execute("UPDATE EstData SET Set_FormSize = ?1, Set_FormOrient = ?2, DefFormGrpName = ?3",
                      {c.size, c.orient, c.group});
        CEstTreeView* view = open();
        ASSERT_TRUE(view);
        m_covers.opened.clear();
        ASSERT_TRUE(create(view, "本社用"));
        EXPECT_EQ(m_services.coverDialogs.calls.back().formDb, m_formDb.string());
        EXPECT_EQ(m_services.coverDialogs.calls.back().estimatePath, m_work);
        EXPECT_EQ(covers(), "本社用:192");
        EXPECT_EQ(items("本社用"), masterItems(c.layout));
        EXPECT_EQ(value("SELECT PaperSize FROM HyosiTable"), c.paper);
        EXPECT_EQ(value("SELECT count(*) FROM PrintData WHERE Name = '表紙' AND Param IS NOT NULL"), 1);
        EXPECT_EQ(lastUndoKind(), 18);
        ASSERT_NE(node(view, "本社用"), nullptr);
        EXPECT_EQ(view->treeCtrl()->caretNode(), node(view, "本社用"));
        EXPECT_TRUE(view->estDoc()->IsFileModified());
        settle([&] { return !m_covers.opened.empty(); });
        ASSERT_EQ(m_covers.opened.size(), 1u);
        EXPECT_EQ(m_covers.opened[0].file, m_work);
        EXPECT_EQ(m_covers.opened[0].name, "本社用");
        EXPECT_EQ(m_covers.opened[0].mode, 0);
        EXPECT_EQ(m_covers.opened[0].flag, 1) << "open flags 3: a cover just made";
        view->estDoc()->ClearFileModified();
        m_services.templates.CloseAllDocuments();
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TreeCoversWindowTest, NoCoverMasterNoNewCover)
{
    platform::db::Database::open(m_formDb)->execute("DELETE FROM HyosiTable WHERE Type = 0");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    m_services.prompter.answer(framework::IDOK);
    EXPECT_FALSE(create(view, "本社用"));
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "表紙ﾏｽﾀｰﾃﾞｰﾀが登録されてないので表紙を作成出来ません。");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "表紙作成ｴﾗｰ");
    EXPECT_TRUE(m_services.coverDialogs.calls.empty()) << "the master dialog is not offered";
    EXPECT_EQ(covers(), "");
}

// A second cover of a kind that has a standard cover asks; No keeps the old one standard, Yes moves
// both print flags. A cover of the other kind is standard for its own kind without a question.
TEST_F(TreeCoversWindowTest, ASecondCoverOfAKindAsksWhetherItBecomesTheStandardOne)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    ASSERT_TRUE(create(view, "請求A", "請求書表紙", 1));
    EXPECT_EQ(covers(), "見積A:192 請求A:192");
    EXPECT_EQ(node(view, "請求A")->coverType, 1);

    m_services.prompter.answer(framework::IDNO);
    ASSERT_TRUE(create(view, "見積B"));
    EXPECT_EQ(m_services.prompter.shown().back().text, "標準印刷に設定されている見積書表紙がすで存在します。"
                                                       "\n新規の見積書表紙(見積B)を標準印刷設定にしますか?");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "表紙の新規作成");
    EXPECT_EQ(covers(), "見積A:192 請求A:192 見積B:0");

    m_services.prompter.answer(framework::IDYES);
    ASSERT_TRUE(create(view, "見積C"));
    EXPECT_EQ(covers(), "見積A:0 請求A:192 見積B:0 見積C:192");
    EXPECT_EQ(node(view, "見積C")->flags, 0xC0);
    EXPECT_EQ(node(view, "見積A")->flags, 0);
}

// Deleting the standard cover of a kind lets the user pick the new one (one cover left: it is taken
// without asking); deleting another cover asks nothing more. The deleted cover's window closes
// without writing it back.
TEST_F(TreeCoversWindowTest, DeletingTheStandardCoverChoosesANewOne)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    m_services.prompter.answer(framework::IDNO);
    ASSERT_TRUE(create(view, "見積B"));
    m_services.prompter.answer(framework::IDNO);
    ASSERT_TRUE(create(view, "見積C"));
    settle([&] { return m_covers.opened.size() == 3; });
    ASSERT_NE(m_services.windowMap.coverWindow(m_work, "見積C"), nullptr);

    // 見積C is not the standard cover: the question, and nothing else.
    view->treeCtrl()->selectNode(node(view, "見積C"));
    m_services.prompter.answer(framework::IDYES);
    view->onCommand(CEstTreeView::ID_EDIT_CLEAR);
    EXPECT_EQ(m_services.prompter.shown().back().text, "表紙[見積C]を削除します。\nよろしいですか？");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "表紙削除");
    EXPECT_EQ(covers(), "見積A:192 見積B:0");
    EXPECT_EQ(m_covers.closedWithoutSaving, std::vector<std::string>{"見積C"});
    settle([&] { return m_services.windowMap.coverWindow(m_work, "見積C") == nullptr; });
    EXPECT_EQ(nodes(view), "見積A 見積B");
    EXPECT_EQ(lastUndoKind(), 15);

    // No keeps it.
    view->treeCtrl()->selectNode(node(view, "見積A"));
    m_services.prompter.answer(framework::IDNO);
    view->onCommand(CEstTreeView::ID_COVER_DELETE);
    EXPECT_EQ(covers(), "見積A:192 見積B:0");

    // The standard one: 見積B is the only cover of the kind left and becomes standard.
    m_services.prompter.answer(framework::IDYES);
    view->onCommand(CEstTreeView::ID_COVER_DELETE);
    EXPECT_EQ(covers(), "見積B:192");
    EXPECT_EQ(node(view, "見積B")->flags, 0xC0);
}

TEST_F(TreeCoversWindowTest, WithSeveralCoversLeftTheUserPicksTheNewStandardCover)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    for (const char* name : {"見積B", "見積C"}) {
        m_services.prompter.answer(framework::IDNO);
        ASSERT_TRUE(create(view, name));
    }
    std::vector<std::string> offered;
    m_dialogs.then<print::CPrtHyosiSltDlg>([&](print::CPrtHyosiSltDlg* d) {
        for (int i = 0; i < d->list()->count(); ++i)
            offered.push_back(d->list()->item(i)->text().toStdString());
        d->list()->setCurrentRow(1);
        QTest::keyClick(d, Qt::Key_Return);
    });
    m_services.prompter.answer(framework::IDYES);
    ASSERT_TRUE(view->DeleteCover("見積A", false));
    EXPECT_EQ(offered, (std::vector<std::string>{"見積B", "見積C"}));
    EXPECT_EQ(covers(), "見積B:0 見積C:192");
}

// Copy then paste into the same file: the proposed name clashes, a new name makes a second cover with
// the same items; the paste is one undo step, the copy none.
TEST_F(TreeCoversWindowTest, CopyAndPasteInTheSameFileAsksForAFreeName)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    view->treeCtrl()->selectNode(node(view, "見積A"));
    view->onCommand(CEstTreeView::ID_EDIT_COPY);
    EXPECT_EQ(lastUndoKind(), 18);
    const QByteArray raw =
        QApplication::clipboard()->mimeData()->data(QString::fromLatin1(cover::CoverClipText::kMimeType));
    const auto clip = cover::CoverClipText::Parse(std::span(
        reinterpret_cast<const std::uint8_t*>(raw.constData()), static_cast<std::size_t>(raw.size())));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, m_copyBuffer.BufferPath().string());
    EXPECT_EQ(clip->name, "見積A");

    std::string proposed;
    std::string proposedAgain;
    typeName("見積A", &proposed, 1);
    m_services.prompter.answer(framework::IDOK);
    typeName("見積A2", &proposedAgain, 1);
    view->onCommand(CEstTreeView::ID_EDIT_PASTE);
    EXPECT_EQ(proposed, "見積A");
    EXPECT_EQ(proposedAgain, "見積A");
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "表紙名[見積A]\n同一の表紙名が既に有るため貼り付け出来ません\n別の表紙名を入力して下さい。");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "表紙貼り付け");
    EXPECT_EQ(covers(), "見積A:192 見積A2:64") << "a pasted standard cover is not the standard one";
    EXPECT_EQ(items("見積A2"), items("見積A"));
    EXPECT_EQ(lastUndoKind(), 16);
    EXPECT_EQ(view->treeCtrl()->caretNode(), node(view, "見積A2"));

    // Cancel at the clash ends the paste.
    typeName("見積A");
    m_services.prompter.answer(framework::IDCANCEL);
    EXPECT_FALSE(view->PasteCoverFromClipboard());
    EXPECT_EQ(covers(), "見積A:192 見積A2:64");
}

// A pasted cover keeps the print choices and the printer of the cover it was copied from, under its
// own print row; a stray row of its new name goes first.
TEST_F(TreeCoversWindowTest, APastedCoverTakesThePrintRowOfItsSource)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    settings::PrtParamData block;
    block.PrintOffsetX = 55;
    block.FitToPaper = 1;
    estdata::PrinterSettings printer;
    printer.device = "Fixed A4";
    printer.paperSize = 13;
    printer.orientation = 2;
    CPrtParamSet print(m_services.records);
    print.SaveParam(m_work, "表紙_見積A", block, 1);
    print.SavePrinter(m_work, "表紙_見積A", printer, 1);
    print.SaveParam(m_work, "表紙_見積A2", settings::PrtParamData(), 1); // left by no cover
    view->treeCtrl()->selectNode(node(view, "見積A"));
    view->onCommand(CEstTreeView::ID_EDIT_COPY);
    typeName("見積A2", nullptr, 1);
    view->onCommand(CEstTreeView::ID_EDIT_PASTE);
    ASSERT_EQ(covers(), "見積A:192 見積A2:64");

    EXPECT_EQ(value("SELECT count(*) FROM PrintData WHERE Name = '表紙_見積A2'"), 1);
    settings::PrtParamData pasted;
    ASSERT_EQ(print.LoadParam(m_work, "表紙_見積A2", &pasted), 1);
    EXPECT_EQ(pasted.PrintOffsetX, 55);
    EXPECT_EQ(pasted.FitToPaper, 1);
    ASSERT_EQ(print.LoadPrinter(m_work, "表紙_見積A2", m_services.printers), 1);
    ASSERT_TRUE(m_services.printers.currentPrinter());
    EXPECT_EQ(m_services.printers.currentPrinter()->device, "Fixed A4");
    EXPECT_EQ(m_services.printers.currentPrinter()->paperSize, 13);
    EXPECT_EQ(m_services.printers.currentPrinter()->orientation, 2);
    EXPECT_EQ(value("SELECT count(*) FROM PrintData WHERE Name = '表紙_見積A'"), 1)
        << "the source keeps its own";
}

// A master copied in the master dialog (its reference names the form database) becomes a cover.
TEST_F(TreeCoversWindowTest, AMasterOfTheFormDatabasePastesAsACover)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    putOnClipboard({m_formDb.string(), "請求書表紙_A4_縦"});
    view->treeCtrl()->selectNode(view->model().FindSpecialRoot(1));
    typeName("請求");
    view->onCommand(CEstTreeView::ID_COVER_PASTE);
    EXPECT_EQ(covers(), "請求:0");
    EXPECT_EQ(items("請求"), masterItems("請求書表紙_A4_縦"));
    EXPECT_EQ(node(view, "請求")->coverType, 1);
}

// References that name no cover are passed over without a word: a file that is no database, a
// database without the cover, a malformed block.
TEST_F(TreeCoversWindowTest, AReferenceToNoCoverPastesNothing)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->treeCtrl()->selectNode(view->model().FindSpecialRoot(1));
    const std::string text = m_services.folder.file("note.txt").string();
    {
        std::ofstream(text) << "HyosiTable";
    }
    for (const cover::CoverClipText& clip :
         {cover::CoverClipText{text, "見積A"}, cover::CoverClipText{m_formDb.string(), "無い表紙"},
          cover::CoverClipText{m_services.folder.file("none.QV1").string(), "A"}}) {
        SCOPED_TRACE(clip.path + " " + clip.name);
        putOnClipboard(clip);
        EXPECT_FALSE(view->PasteCoverFromClipboard());
        EXPECT_FALSE(view->PasteCover(clip));
    }
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(cover::CoverClipText::kMimeType), QByteArray("\x05"
                                                                                   "abc",
                                                                                   4));
    QApplication::clipboard()->setMimeData(mime);
    EXPECT_FALSE(view->PasteCoverFromClipboard());
    EXPECT_EQ(covers(), "");
    EXPECT_EQ(lastUndoKind(), 0);
}

// Rename: the print row and an open window follow the new name; a taken name is refused.
TEST_F(TreeCoversWindowTest, RenameCarriesThePrintRowAndReKeysTheOpenWindow)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    m_services.prompter.answer(framework::IDNO);
    ASSERT_TRUE(create(view, "見積B"));
    settle([&] { return m_covers.opened.size() == 2 && !m_services.windowMap.coverWindow(m_work, "見積A"); });
    // 見積A's window again (opening 見積B closed it).
    ASSERT_TRUE(view->CreateCover("見積A", 0));
    settle([&] { return m_services.windowMap.coverWindow(m_work, "見積A") != nullptr; });
    CPrtParamSet print(m_services.records);
    print.SaveParam(m_work, "表紙_見積A", settings::PrtParamData(), 1);
    services::CoverWindow* window = m_services.windowMap.coverWindow(m_work, "見積A");
    ASSERT_NE(window, nullptr);

    std::string proposed;
    typeName("表紙2", &proposed, 2);
    ASSERT_TRUE(view->RenameCover(node(view, "見積A")));
    EXPECT_EQ(proposed, "見積A");
    EXPECT_EQ(covers(), "表紙2:192 見積B:0");
    EXPECT_EQ(value("SELECT count(*) FROM PrintData WHERE Name = '表紙_表紙2'"), 1);
    EXPECT_EQ(value("SELECT count(*) FROM PrintData WHERE Name = '表紙_見積A'"), 0);
    EXPECT_EQ(m_services.windowMap.coverWindow(m_work, "見積A"), nullptr);
    EXPECT_EQ(m_services.windowMap.coverWindow(m_work, "表紙2"), window);
    EXPECT_EQ(m_covers.renamed, std::vector<std::string>{"表紙2"});
    EXPECT_EQ(lastUndoKind(), 19);

    typeName("見積B");
    m_services.prompter.answer(framework::IDOK);
    EXPECT_FALSE(view->RenameCover(node(view, "表紙2")));
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "表紙名[見積B]\n同一の表紙名が既に有るため変更出来ません\n別の表紙名を入力して下さい。");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "表紙名変更");
    EXPECT_EQ(covers(), "表紙2:192 見積B:0");
}

// Cut needs the copy buffer and the clipboard first: when the buffer cannot be written, or its path
// cannot travel in the cover format, the cover stays and no undo step is left.
TEST_F(TreeCoversWindowTest, ACutThatCannotCopyDeletesNothing)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    view->treeCtrl()->selectNode(node(view, "見積A"));
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // A work folder that is a file: the buffer cannot be made.
    const std::filesystem::path blocked = m_services.folder.file("blocked");
    {
        std::ofstream(blocked) << "x";
    }
    estdata::CopyBuffer failing(m_services.records, blocked);
    // A work folder whose buffer path is longer than the cover format can carry.
    std::filesystem::path deep = m_services.folder.path();
    while (deep.string().size() < 260)
        deep /= "ﾌｫﾙﾀﾞﾌｫﾙﾀﾞﾌｫﾙﾀﾞ";
    estdata::CopyBuffer tooDeep(m_services.records, deep);
    struct Case
    {
        estdata::CopyBuffer* buffer;
        const char* message;
    };
    for (const Case& c :
         {Case{&failing, estdata::CopyBuffer::kCopyFailed}, Case{&tooDeep, "作業ﾌｫﾙﾀﾞのﾊﾟｽが長すぎる"}}) {
        SCOPED_TRACE(c.message);
        m_services.editBuffers.attach(m_undo, *c.buffer);
        m_services.prompter.answer(framework::IDOK);
        view->onCommand(CEstTreeView::ID_EDIT_CUT);
        EXPECT_NE(m_services.prompter.shown().back().text.find(c.message), std::string::npos)
            << m_services.prompter.shown().back().text;
        EXPECT_EQ(covers(), "見積A:192");
        EXPECT_EQ(lastUndoKind(), 18);
        EXPECT_EQ(QApplication::clipboard()->text(), "before");
        EXPECT_FALSE(std::filesystem::exists(c.buffer->BufferPath()));
    }
    m_services.editBuffers.attach(m_undo, m_copyBuffer);

    // With a buffer the cut goes through, as one undo step.
    view->onCommand(CEstTreeView::ID_EDIT_CUT);
    EXPECT_EQ(covers(), "");
    EXPECT_EQ(lastUndoKind(), 17);
    typeName("戻した表紙");
    view->treeCtrl()->selectNode(view->model().FindSpecialRoot(1));
    view->onCommand(CEstTreeView::ID_EDIT_PASTE);
    EXPECT_EQ(covers(), "戻した表紙:64");
}

// Each command is one step of the estimate's undo, which puts the covers back as they were.
TEST_F(TreeCoversWindowTest, UndoRestoresEachCoverCommand)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    std::vector<std::string> states{covers()};
    const auto step = [&](const char* name, const std::function<void()>& command, int kind) {
        SCOPED_TRACE(name);
        command();
        EXPECT_EQ(lastUndoKind(), kind);
        EXPECT_EQ(view->GetUndoText(), estdata::UndoKindName(kind));
        states.push_back(covers());
    };
    step(
        "create", [&] { ASSERT_TRUE(create(view, "見積A")); }, 18);
    step(
        "paste",
        [&] {
            putOnClipboard({m_formDb.string(), "見積書表紙_B5_横"});
            typeName("見積B");
            ASSERT_TRUE(view->PasteCoverFromClipboard());
        },
        16);
    step(
        "rename",
        [&] {
            typeName("見積C");
            ASSERT_TRUE(view->RenameCover(node(view, "見積B")));
        },
        19);
    step(
        "cut", [&] { ASSERT_TRUE(view->CutCover("見積C")); }, 17);
    step(
        "delete",
        [&] {
            m_services.prompter.answer(framework::IDYES);
            ASSERT_TRUE(view->DeleteCover("見積A", false));
        },
        15);
    EXPECT_EQ(states.back(), "");
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        view->onCommand(CEstTreeView::ID_UNDO_ALL);
        EXPECT_EQ(covers(), states[i - 1]) << i;
        // The tree shows the covers the file has again.
        EXPECT_EQ(nodes(view), withoutCounts(states[i - 1])) << i;
    }
    EXPECT_FALSE(view->CanUndo());
}

// A database error half-way rolls the command back, leaves no undo step and names the error with its
// number.
TEST_F(TreeCoversWindowTest, ADatabaseErrorRollsTheCommandBackAndIsReported)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    const std::string before = covers();
    const long itemsBefore = value("SELECT count(*) FROM HyosiData");
    struct Case
    {
        const char* name;
        const char* trigger;
        std::function<void()> command;
    };
    // Each fails at its last write: the items of a new or pasted cover, the print row of a deleted or
    // renamed one.
    const Case cases[] = {
        {"create", "INSERT ON HyosiData",
         [&] {
             m_services.prompter.answer(framework::IDOK);
             create(view, "見積B");
         }},
        {"paste", "INSERT ON HyosiData",
         [&] {
             putOnClipboard({m_formDb.string(), "見積書表紙_B5_横"});
             typeName("見積D");
             m_services.prompter.answer(framework::IDOK);
             view->PasteCoverFromClipboard();
         }},
        {"delete", "DELETE ON PrintData",
         [&] {
             m_services.prompter.answer({framework::IDYES, framework::IDOK});
             view->DeleteCover("見積A", false);
         }},
        {"rename", "UPDATE ON PrintData",
         [&] {
             typeName("見積C");
             m_services.prompter.answer(framework::IDOK);
             view->RenameCover(node(view, "見積A"));
         }},
    };
    CPrtParamSet print(m_services.records);
    print.SaveParam(m_work, "表紙_見積A", settings::PrtParamData(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db()->execute(std::string("CREATE TRIGGER fail BEFORE ") + c.trigger +
                      " BEGIN SELECT RAISE(ABORT, 'disk failed'); END");
        c.command();
        db()->execute("DROP TRIGGER fail");
        const framework::ScriptedPrompter::Shown& shown = m_services.prompter.shown().back();
        EXPECT_TRUE(endsWithErrorNumber(shown.text)) << shown.text;
        EXPECT_NE(shown.text.find("disk failed"), std::string::npos) << shown.text;
        EXPECT_EQ(covers(), before);
        EXPECT_EQ(value("SELECT count(*) FROM HyosiData"), itemsBefore);
        EXPECT_EQ(nodes(view), "見積A");
        EXPECT_EQ(lastUndoKind(), 18) << "the failed command left no step";
        EXPECT_EQ(db()->transactionDepth(), 0);
    }
}

// The open flags: 3 right after a creation (the window's flag 1), 1 for a cover opened from its node
// or by name at the restore (flag 0); an open cover comes forward instead of opening twice.
TEST_F(TreeCoversWindowTest, CoverWindowsOpenWithTheirFlagsAndAnOpenOneComesForward)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    settle([&] { return m_covers.opened.size() == 1; });
    ASSERT_EQ(m_covers.opened.size(), 1u);
    EXPECT_EQ(m_covers.opened[0].flag, 1);
    m_services.templates.CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_services.windowMap.coverWindow(m_work, "見積A"), nullptr);

    // Enter on the node: the open flags 1.
    view->treeCtrl()->selectNode(node(view, "見積A"));
    QTest::keyClick(view->treeCtrl(), Qt::Key_Return);
    settle([&] { return m_covers.opened.size() == 2; });
    ASSERT_EQ(m_covers.opened.size(), 2u);
    EXPECT_EQ(m_covers.opened[1].name, "見積A");
    EXPECT_EQ(m_covers.opened[1].mode, 0);
    EXPECT_EQ(m_covers.opened[1].flag, 0);

    // Again: the open window is the one; nothing new opens.
    EXPECT_TRUE(view->OpenSpecialNode(node(view, "見積A")));
    EXPECT_TRUE(view->CreateCover("見積A", 0));
    // The tree's activation timer (10 ms) gets the moment to run: it must open nothing new.
    QTest::qWait(60);
    EXPECT_EQ(m_covers.opened.size(), 2u);
    EXPECT_EQ(m_services.templates.find(services::CoverWindow::kEstimateTemplate)->documents().size(), 1u);

    // By name, as the restore asks: flag 0.
    m_services.templates.CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view->CreateCover("見積A", 0));
    settle([&] { return m_covers.opened.size() == 3; });
    ASSERT_EQ(m_covers.opened.size(), 3u);
    EXPECT_EQ(m_covers.opened[2].flag, 0);

    // The master editor: the form database's layout, mode 1.
    m_services.coverDialogs.masters.push_back("見積書表紙_B5_横");
    view->treeCtrl()->selectNode(view->model().FindSpecialRoot(1));
    view->onCommand(CEstTreeView::ID_COVER_MASTER_EDIT);
    settle([&] { return m_covers.opened.size() == 4; });
    ASSERT_EQ(m_covers.opened.size(), 4u);
    EXPECT_EQ(m_covers.opened[3].file, m_formDb.string());
    EXPECT_EQ(m_covers.opened[3].name, "見積書表紙_B5_横");
    EXPECT_EQ(m_covers.opened[3].mode, 1);
}

// Through the window: the context menu's rename on a cover, the name typed into the dialog; the file
// has the new name.
TEST_F(TreeCoversWindowTest, TheContextMenuRenamesACover)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    ASSERT_TRUE(create(view, "見積A"));
    // The new cover's window has opened; the user comes back to the tree.
    settle([&] { return !m_covers.opened.empty(); });
    view->GetParentFrame()->show();
    testsupport::FocusField(view->treeCtrl());
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const QModelIndex index = view->model().indexOf(node(view, "見積A"));
    ctrl->scrollTo(index);
    const QPoint point = ctrl->visualRect(index).center();
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(ctrl->caretNode(), node(view, "見積A"));
    typeName("本社用", nullptr, 2);
    testsupport::ChooseInNextPopup(QStringLiteral("表紙名の変更(&N)"));
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, ctrl->viewport()->mapToGlobal(point));
    QApplication::sendEvent(ctrl->viewport(), &request);
    settle([&] { return m_dialogs.done(); });
    EXPECT_EQ(covers(), "本社用:192");
    EXPECT_EQ(nodes(view), "本社用");
}

} // namespace

namespace {

// A cover reference dropped on "[表紙]" as a drag from another window arrives: enter, move, drop.
void dropOnCovers(CEstTreeView* view, const cover::CoverClipText& clip)
{
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const QModelIndex index = view->model().indexOf(view->model().FindSpecialRoot(1));
    ctrl->scrollTo(index);
    const QPoint at = ctrl->visualRect(index).center();
    const auto bytes = clip.Serialize();
    ASSERT_TRUE(bytes);
    QMimeData mime;
    mime.setData(
        QString::fromLatin1(cover::CoverClipText::kMimeType),
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ctrl->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ctrl->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ctrl->viewport(), &drop);
}

// A master of the form database dropped on "[表紙]" becomes a cover of that master: the name dialog
// proposes the master's name (a cover's name has no "_"), the cover names its master, and it opens on
// the master's layout without a word.
TEST_F(TreeCoversWindowTest, ADroppedMasterBecomesACoverOfThatMaster)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    std::string proposed;
    typeName("請求用", &proposed, 1);
    dropOnCovers(view, {m_formDb.string(), "請求書表紙_B5_横"});
    settle([&] { return m_dialogs.done(); });
    EXPECT_EQ(proposed, "請求書表紙");
    EXPECT_EQ(covers(), "請求用:0");
    auto st = db()->prepare("SELECT MstPath FROM HyosiTable WHERE HyosiName = '請求用'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnText(0), "請求書表紙");
    st.reset();

    cover::CoverLayoutRepository repository(m_services.records, m_services.prompter, m_formDb.string());
    settings::EstSetData settings = view->estDoc()->settings();
    settings.FormSize = 13;
    settings.FormOrient = 2;
    const cover::CoverLayout layout = repository.LoadEstimateCover(m_work, "請求用", settings, nullptr);
    EXPECT_TRUE(layout.found);
    EXPECT_EQ(layout.masterName, "請求書表紙");
    EXPECT_TRUE(m_services.prompter.shown().empty()) << m_services.prompter.shown().front().text;
}

// A cover pasted from another file, an older one without the newer item columns, leaves that file as
// it was: it is only read.
TEST_F(TreeCoversWindowTest, APastedCoverLeavesTheFileItCameFromAsItWas)
{
    const std::string other = m_services.folder.file("他の見積.QV1").string();
    testsupport::BuildEstimate(other, kEstimate);
    {
        auto source = platform::db::Database::open(other);
        source->execute("INSERT INTO HyosiTable (HyosiName, MstPath, Type, ItemLine, FormFlag) "
                        "VALUES ('旧表紙', '見積書表紙', 0, 0, 64)");
        const auto id = source->lastInsertRowId();
        source->execute("INSERT INTO HyosiData (Str, Type, Name, \"Order\", ItemNo, TableID) "
                        "VALUES ('山田様', 1, '宛先', 1, 1, ?1)",
                        {id});
        for (const char* column : {"ToolTipText", "StrCol", "FillCol"})
            source->execute(std::string("ALTER TABLE HyosiData DROP COLUMN ") + column);
    }
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytesOf(other);

    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    typeName("旧表紙");
    dropOnCovers(view, {other, "旧表紙"});
    settle([&] { return m_dialogs.done(); });
    EXPECT_EQ(covers(), "旧表紙:64");
    EXPECT_EQ(value("SELECT FillCol FROM HyosiData WHERE Name = '宛先'"), 0xFFFFFF) << "white, as new";
    EXPECT_EQ(bytesOf(other), before);
    EXPECT_FALSE(m_services.modifiedFlags.isModified(other));
}

// Through the window: a double-click on "[表紙]" makes a cover, and a cover dropped on "[表紙]" is pasted
// under the name typed into the dialog.
TEST_F(TreeCoversWindowTest, ADoubleClickOnTheCoverNodeMakesACoverAndADropPastesOne)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const auto pointOf = [&](const tree::TreeNode* target) {
        const QModelIndex index = view->model().indexOf(target);
        ctrl->scrollTo(index);
        return ctrl->visualRect(index).center();
    };
    m_services.coverDialogs.newCovers.push_back(services::CoverDialogs::NewCover{"見積書表紙", "本社用", 0});
    testsupport::DoubleClick(ctrl->viewport(), pointOf(view->model().FindSpecialRoot(1)));
    EXPECT_EQ(covers(), "本社用:192");
    settle([&] { return !m_covers.opened.empty(); });

    typeName("請求用", nullptr, 1);
    dropOnCovers(view, cover::CoverClipText{m_formDb.string(), "請求書表紙_B5_横"});
    ASSERT_FALSE(HasFatalFailure());
    settle([&] { return m_dialogs.done(); });
    EXPECT_EQ(covers(), "本社用:192 請求用:0");
    EXPECT_EQ(nodes(view), "本社用 請求用");
    EXPECT_EQ(lastUndoKind(), 16);
}

// The cover menus' 貼り付け (33230) is offered only with a cover on the clipboard and into a file open
// for writing, as the paste itself refuses anything else.
TEST_F(TreeCoversWindowTest, TheCoverMenusPasteWantsACoverOnTheClipboardAndAWritableFile)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->GetParentFrame()->show();
    CEstTreeCtrl* ctrl = view->treeCtrl();
    const tree::TreeNode* root = view->model().FindSpecialRoot(1);
    const QModelIndex index = view->model().indexOf(root);
    ctrl->scrollTo(index);
    const QPoint at = ctrl->visualRect(index).center();
    QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The right click's menu on "[表紙]": whether its 貼り付け is enabled.
    const auto pasteOffered = [&] {
        std::optional<bool> offered;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->data().toInt() == CEstTreeView::ID_COVER_PASTE)
                    offered = a->isEnabled();
            menu->close();
        });
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, ctrl->viewport()->mapToGlobal(at));
        QApplication::sendEvent(ctrl->viewport(), &request);
        return offered;
    };
    QApplication::clipboard()->setText(QStringLiteral("文字"));
    EXPECT_EQ(pasteOffered(), false) << "no cover on the clipboard";
    putOnClipboard({m_formDb.string(), "請求書表紙_A4_縦"});
    EXPECT_EQ(pasteOffered(), true);
    view->estDoc()->SetReadOnly(true);
    EXPECT_EQ(pasteOffered(), false) << "a read-only file";
    view->estDoc()->SetReadOnly(false);
}

// 表紙ﾏｽﾀｰ編集 (341) edits a master with the developer switch only.
TEST_F(TreeCoversWindowTest, TheMasterEditorIsTheDevelopersOnly)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    view->treeCtrl()->selectNode(view->model().FindSpecialRoot(1));
    m_services.coverDialogs.masters.push_back("見積書表紙_B5_横");
    m_services.coverDialogs.developer = false;
    framework::CommandUi ui(CEstTreeView::ID_COVER_MASTER_EDIT);
    ASSERT_TRUE(view->onUpdateCommand(ui));
    EXPECT_EQ(ui.enabled(), false);
    view->onCommand(CEstTreeView::ID_COVER_MASTER_EDIT);
    // The tree's timers (10 ms) get the moment to run: no dialog and no window may come of them.
    QTest::qWait(60);
    EXPECT_TRUE(m_services.coverDialogs.calls.empty());
    EXPECT_TRUE(m_covers.opened.empty());
    m_services.coverDialogs.developer = true;
    framework::CommandUi developer(CEstTreeView::ID_COVER_MASTER_EDIT);
    ASSERT_TRUE(view->onUpdateCommand(developer));
    EXPECT_EQ(developer.enabled(), true);
}

} // namespace
