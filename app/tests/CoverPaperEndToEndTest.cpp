// A cover printed by itself comes out whole on a desktop without a system printer: the PDF printer
// standing in takes the paper and orientation of the cover's form (JIS B5 landscape for the standard
// cover), for a cover made in the tree and for one pasted there alike, in print and in preview; a real
// printer keeps its own paper, and the check before printing asks. The designer prints a master
// through the PDF printer too.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/CoverAppFixture.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/HyosiSelectDlg.h"
#include "cover/HyosiView.h"
#include "cover/model/CoverDesign.h"
#include "files/model/FileOpener.h"
#include "files/model/OpenRoad.h"
#include "framework/CommandActions.h"
#include "framework/MdiWorkspace.h"
#include "ledgers/MyPropertyPage5.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "print/EstPrintDlg.h"
#include "print/KosyuSelectTree.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/PrintSelectionModel.h"
#include "print/PrtKosyuSltDlg.h"
#include "print/PrtParamPanel.h"
#include "print/PrtPreview.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/PdfFiles.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Typing.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolBar>

namespace {

using testsupport::PdfPageSize;

using namespace covere2e;

// A paper: DEVMODE code and orientation, the page size pdfinfo gives for it and its page in twips.
struct Paper
{
    int size;
    int orientation;
    const char* pdfSize;
    int width, height;
};
constexpr Paper kB5Landscape{13, 2, "729 x 516 pts", 14570, 10318};
constexpr Paper kA4Portrait{9, 1, "595 x 842 pts (A4)", 11906, 16838};

// The text without blanks, the yen sign as the PDF's text gives it.
QString WithoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[ 　\\n]"));
    return text.remove(blanks).replace(QStringLiteral("￥"), QStringLiteral("¥"));
}

class CoverPaperEndToEnd : public CoverAppTest
{
protected:
    // An estimate on the standard form group's paper: JIS B5 landscape unless told.
    std::string estimate(const std::string& name = "本社 改修.QV1", const Paper& form = kB5Landscape)
    {
        const std::string file = m_dir.file(name).string();
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
        platform::db::Database::open(file)->execute(
            "UPDATE EstData SET Set_FormSize = " + std::to_string(form.size) + ", Set_FormOrient = " +
            std::to_string(form.orientation) + ", DefFormGrpName = '標準ﾌｫｰﾑ', Date = '2025-06-15T00:00:00'");
        return file;
    }

    // Ctrl+P in the cover's window: its print dialog, the check before printing (when it asks), and
    // the page; whether the check asked. shown: the dialog's form and paper ("A4 縦 / A4 縦").
    bool printCover(cover::CHyosiFrame* frame, std::string* shown = nullptr)
    {
        bringForward(frame);
        bool checked = false;
        m_dialogs.then<cover::CHyosiPrintDlg>([shown](cover::CHyosiPrintDlg* dlg) {
            if (shown) {
                const auto text = [dlg](int id) {
                    auto* label = dialogs::findControl<QLabel>(dlg, id);
                    return label ? label->text().toStdString() : std::string("?");
                };
                using D = cover::CHyosiPrintDlg;
                *shown = text(D::IDC_FORM_SIZE) + " " + text(D::IDC_FORM_ORIENT) + " / " +
                         text(D::IDC_PAPER_SIZE) + " " + text(D::IDC_PAPER_ORIENT);
            }
            ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT);
        });
        m_dialogs.then<print::CPrintChkDlg>([&checked](print::CPrintChkDlg* check) {
            checked = true;
            ClickLater(check, print::CPrintChkDlg::IDC_OK);
        });
        cover::CHyosiEdit* editor = frame->inputView()->editor();
        testsupport::FocusField(editor);
        QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
        waitForDialogs();
        return checked;
    }

    // The texts of the cover's page that are filled from the estimate (the date among them).
    static QStringList linkedTexts(cover::CHyosiFrame* frame)
    {
        QStringList texts;
        for (const cover::HCtrlData& item : frame->hyosiDoc()->layout().items)
            if (item.m_Type == cover::kItemText && item.m_LinkItemNo > 0 && !item.m_Str.empty())
                texts << QString::fromStdString(item.m_Str);
        return texts;
    }

    // What a cover cut in half loses: the texts filled from the estimate (the date to its day, the
    // company rows down to TEL and FAX) and the last item of the layout that shows a text.
    static QStringList wholeCoverTexts(cover::CHyosiFrame* frame)
    {
        QStringList texts = linkedTexts(frame);
        const std::vector<cover::HCtrlData>& items = frame->hyosiDoc()->layout().items;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!it->m_Str.empty()) {
                texts << QString::fromStdString(it->m_Str);
                break;
            }
        return texts;
    }

    // The PDF printer standing in prints the estimate open now into out-1.pdf, out-2.pdf, ... in turn.
    void printIntoFiles()
    {
        print::CEstCsvDlg::Options options;
        options.askPath = [this](const std::string&, const std::filesystem::path&,
                                 const std::string&) -> std::optional<std::filesystem::path> {
            m_printed.push_back(m_dir.file("out-" + std::to_string(m_printed.size() + 1) + ".pdf"));
            return m_printed.back();
        };
        tree()->printCommands().setOutputOptions(options);
    }

    // The next file printed, once its print has ended.
    std::filesystem::path nextPrinted()
    {
        const std::size_t count = ++m_printedSeen;
        print::PrintCommands& commands = tree()->printCommands();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return m_printed.size() >= count && std::filesystem::exists(m_printed.back()) &&
                       !commands.busy();
            },
            10000));
        return m_printed.size() >= count ? m_printed[count - 1] : std::filesystem::path();
    }

    // File > 印刷 with the cover of that name as the estimate cover printed (made the standard one in
    // the print selection window where it is not, "表紙を印刷する" on): the check before printing,
    // then the estimate into the next file.
    void printEstimateWith(const std::string& coverName)
    {
        m_dialogs.then<print::CEstPrintDlg>([coverName](print::CEstPrintDlg* dlg) {
            print::CPrtKosyuSltDlg* window = dlg->selectionWindow();
            ASSERT_NE(window, nullptr);
            print::PrintSelectionModel& model = window->model();
            int node = -1;
            for (int i = 0; i < model.selection().size(); ++i)
                if (model.selection().node(i).kind == print::SelectionNode::Kind::Cover &&
                    model.selection().node(i).name == coverName)
                    node = i;
            ASSERT_GE(node, 0) << coverName;
            print::CKosyuSelectTree* tree = window->tree();
            const QModelIndex index = model.indexOfNode(node);
            tree->scrollTo(index);
            const QPoint at = tree->visualRect(index).center();
            if (!model.selection().node(node).standard) {
                testsupport::ChooseInNextPopup(QStringLiteral("印刷表紙の指定(&P)"));
                QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
                QApplication::sendEvent(tree->viewport(), &request);
                ASSERT_TRUE(QTest::qWaitFor([&] { return model.selection().node(node).standard; }, 5000));
            }
            if (!model.selection().node(node).marked) // a click marks it, and covers print
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            ASSERT_TRUE(model.selection().node(node).marked);
            ASSERT_TRUE(dlg->panel()->coverCheck()->isChecked());
            ClickLater(dlg, print::CEstPrintDlg::IDC_PRINT);
        });
        m_dialogs.then<print::CPrintChkDlg>(
            [](print::CPrintChkDlg* check) { ClickLater(check, print::CPrintChkDlg::IDC_OK); });
        m_app->GetMainFrame()->actions().updateAll();
        m_app->GetMainFrame()->actions().action(app::ID_EST_FILE_PRINT)->trigger();
        waitForDialogs();
    }

    // The cover of that name opened from the tree is whole on the paper: its window's page, its print
    // dialog, the cover printed alone (Ctrl+P), its preview and the estimate printed with it (File >
    // 印刷), each PDF on that paper with every text a cut cover loses on the cover's page.
    void expectWholeOn(const std::string& name, const Paper& paper, const std::string& dialogShows)
    {
        SCOPED_TRACE(name);
        enterOnCoverNode(name);
        cover::CHyosiFrame* frame = coverWindow(name);
        ASSERT_NE(frame, nullptr);
        const cover::CoverLayout& layout = frame->hyosiDoc()->layout();
        EXPECT_EQ(layout.paperSize, paper.size);
        EXPECT_EQ(layout.orientation, paper.orientation);
        const std::optional<estdata::PrinterSettings>& page = m_app->printerState().currentPrinter();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->paperSize, paper.size) << "the page the window shows";
        EXPECT_EQ(page->orientation, paper.orientation) << "the page the window shows";
        const QStringList texts = wholeCoverTexts(frame);
        ASSERT_GE(texts.size(), 3);
        EXPECT_TRUE(texts.last().startsWith(QStringLiteral("FAX"))) << texts.last().toStdString();
        const auto expectOn = [&](const std::filesystem::path& pdf, int pageNo) {
            EXPECT_EQ(PdfPageSize(pdf), paper.pdfSize);
            const QString text = PdfText(pdf, pageNo);
            const QString flat = WithoutBlanks(text);
            for (const QString& t : texts)
                EXPECT_TRUE(flat.contains(WithoutBlanks(t))) << t.toStdString() << "\n" << text.toStdString();
        };

        std::string shown;
        printCover(frame, &shown);
        EXPECT_EQ(shown, dialogShows);
        expectOn(nextPrinted(), 1);

        // The cover's preview (File > 表紙の印刷プレビュー, the cover's field focused) shows the same page.
        bringForward(frame);
        testsupport::FocusField(frame->inputView()->editor());
        m_dialogs.then<cover::CHyosiPrintDlg>(
            [](cover::CHyosiPrintDlg* dlg) { ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT); });
        m_app->GetMainFrame()->actions().updateAll();
        m_app->GetMainFrame()->actions().action(app::ID_EST_FILE_PRINT_PREVIEW_K)->trigger();
        waitForDialogs();
        print::PrintCommands& commands = tree()->printCommands();
        print::CPrtPreview* preview = commands.preview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->metrics().pageWidth, paper.width);
        EXPECT_EQ(preview->metrics().pageHeight, paper.height);
        preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !commands.preview() && !commands.busy(); }, 5000));

        bringForward(frame);
        printEstimateWith(name);
        expectOn(nextPrinted(), 1);

        closeWindow(frame);
    }

    // The estimate opened, the cover on the clipboard pasted at its "[表紙]" from the tree's menu under
    // that name and found whole on the paper (expectWholeOn); the estimate closed unsaved.
    void pasteAndExpectWhole(const std::string& file, const std::string& name, const Paper& paper,
                             const std::string& dialogShows)
    {
        ASSERT_EQ(m_app->openRoad().Open(file, files::FileOpener::UserOpen()), files::OpenOutcome::Opened);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }, 10000));
        printIntoFiles();
        nameNextCover(QString::fromStdString(name));
        chooseInTreeMenu("[表紙]", QStringLiteral("貼り付け(&P)\tCtrl+V"));
        waitForDialogs();
        expectWholeOn(name, paper, dialogShows);
        m_prompter.answer(framework::IDNO); // not saved
        m_app->GetMainFrame()->CloseEstimate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() == nullptr; }, 5000));
    }

    // A right click on the node of that text under "[表紙]" ("[表紙]" itself for the covers' node) and
    // the entry of the tree's menu.
    void chooseInTreeMenu(const std::string& node, const QString& entry)
    {
        tree::EstTreeModel& model = tree()->model();
        const tree::TreeNode* root = model.FindSpecialRoot(1);
        ASSERT_NE(root, nullptr);
        const tree::TreeNode* target = node == "[表紙]" ? root : nullptr;
        for (const auto& child : root->children)
            if (child->text == node)
                target = child.get();
        ASSERT_NE(target, nullptr) << node;
        CEstTreeCtrl* ctrl = tree()->treeCtrl();
        ctrl->expand(model.indexOf(root));
        const QModelIndex index = model.indexOf(target);
        ctrl->scrollTo(index);
        const QPoint at = ctrl->visualRect(index).center();
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, at);
        testsupport::ChooseInNextPopup(entry);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, ctrl->viewport()->mapToGlobal(at));
        QApplication::sendEvent(ctrl->viewport(), &request);
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000))
            << "the tree's menu closed";
    }

    std::vector<std::filesystem::path> m_printed;
    std::size_t m_printedSeen = 0;
};

TEST_F(CoverPaperEndToEnd, WithoutASystemPrinterACoverPrintedAloneIsOnItsFormsPaper)
{
    m_printers.m_installed = false;     // the PDF printer stands in
    m_prompter.answer(framework::IDOK); // the note on the missing default printer
    start({estimate()});
    ASSERT_TRUE(tree());
    print::PrintCommands& commands = tree()->printCommands();
    std::vector<std::filesystem::path> asked;
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string&, const std::filesystem::path& proposed,
                          const std::string&) -> std::optional<std::filesystem::path> {
        asked.push_back(m_dir.file("cover-" + std::to_string(asked.size() + 1) + ".pdf"));
        EXPECT_EQ(proposed.extension(), ".pdf");
        return asked.back();
    };
    commands.setOutputOptions(options);

    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->showsInputView());
    printCover(frame);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::filesystem::exists(asked[0]) && !commands.busy(); }, 10000));
    EXPECT_EQ(PdfPageSize(asked[0]), "729 x 516 pts") << "JIS B5 landscape";
    // Whole: the date to its day and the company's FAX line are on the page.
    const QString page = WithoutBlanks(PdfText(asked[0]));
    const QStringList texts = linkedTexts(frame);
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_TRUE(page.contains(WithoutBlanks(text))) << text.toStdString() << "\n" << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("日"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("FAX"))) << page.toStdString();

    // The preview shows the same paper.
    bringForward(frame);
    m_dialogs.then<cover::CHyosiPrintDlg>(
        [](cover::CHyosiPrintDlg* dlg) { ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT); });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::ID_EST_FILE_PRINT_PREVIEW_K)->trigger();
    waitForDialogs();
    print::CPrtPreview* preview = commands.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->metrics().pageWidth, 14570);
    EXPECT_EQ(preview->metrics().pageHeight, 10318);
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !commands.preview() && !commands.busy(); }, 5000));

    // The cover copied and pasted in the tree (a click on its node and Ctrl+C, a click on it again and
    // Ctrl+V) prints on the same paper.
    closeWindow(frame);
    tree::EstTreeModel& model = tree()->model();
    CEstTreeCtrl* ctrl = tree()->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.FindSpecialRoot(1)));
    enterOnCoverNode("本社表紙");
    cover::CHyosiFrame* again = coverWindow("本社表紙");
    ASSERT_NE(again, nullptr);
    closeWindow(again);
    clickCoverNode("本社表紙");
    ctrlKeyInTree(Qt::Key_C, app::ID_EDIT_COPY);
    nameNextCover(QStringLiteral("支店表紙"));
    clickCoverNode("本社表紙");
    ctrlKeyInTree(Qt::Key_V, app::ID_EDIT_PASTE);
    waitForDialogs();
    enterOnCoverNode("支店表紙");
    cover::CHyosiFrame* pasted = coverWindow("支店表紙");
    ASSERT_NE(pasted, nullptr);
    printCover(pasted);
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::filesystem::exists(asked[1]) && !commands.busy(); }, 10000));
    EXPECT_EQ(PdfPageSize(asked[1]), "729 x 516 pts") << "JIS B5 landscape";
    m_prompter.answer(framework::IDNO);
}

TEST_F(CoverPaperEndToEnd, ARealPrinterKeepsItsOwnPaperAndTheCheckAsks)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    std::filesystem::create_directories(m_dir.file("printed"));
    print::PdfPrintDevices devices(m_dir.file("printed"));
    tree()->printCommands().setDevices(&devices);
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(printCover(frame)) << "the check before printing";
    ASSERT_FALSE(devices.lastFile().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(devices.lastFile()); }, 10000));
    EXPECT_EQ(PdfPageSize(devices.lastFile()), "595 x 842 pts (A4)") << "the printer's own A4 portrait";
    m_prompter.answer(framework::IDNO);
}

// The designer prints a master without a system printer: the PDF printer asks for its file as the
// estimate's print does and prints the master on the master's paper, from the toolbar and from the
// preview's print button.
TEST_F(CoverPaperEndToEnd, TheDesignerPrintsAMasterThroughThePdfPrinter)
{
    m_printers.m_installed = false;
    m_prompter.answer(framework::IDOK); // the note on the missing default printer
    start({"-EDIT"});
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QStringLiteral("見積書表紙_B5_横"));
        ClickLater(dlg, 1);
    });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::ID_EDIT_COVER_MASTER)->trigger();
    waitForDialogs();
    cover::CHyosiFrame* frame = coverWindow("見積書表紙_B5_横");
    ASSERT_NE(frame, nullptr);
    bringForward(frame);
    const auto nameFile = [this](const std::filesystem::path& file) {
        m_dialogs.then<QFileDialog>([this, file](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PDFファイルに印刷"));
            // Asked again, the dialog shows the folder of the last print, its files' columns whole.
            if (std::filesystem::exists(m_dir.file("master-1.pdf"))) {
                EXPECT_TRUE(
                    QTest::qWaitFor([dialog] { return testsupport::FileColumnsWhole(dialog); }, 5000));
            }
            testsupport::TypeFileName(dialog, file);
        });
    };

    // 印刷 on the window's toolbar.
    const std::filesystem::path first = m_dir.file("master-1.pdf");
    nameFile(first);
    m_app->GetMainFrame()->actions().updateAll();
    QWidget* print = nullptr;
    for (QAction* a : frame->toolBar()->actions())
        if (a->data().toInt() == cover::CHyosiFrame::ID_COVER_PRINT)
            print = frame->toolBar()->widgetForAction(a);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return print->isEnabled(); }, 5000));
    QTest::mouseClick(print, Qt::LeftButton);
    waitForDialogs();
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(PdfPageSize(first), "729 x 516 pts") << "the master's JIS B5 landscape";
    EXPECT_TRUE(WithoutBlanks(PdfText(first)).contains(QStringLiteral("御見積書")))
        << PdfText(first).toStdString();

    // The preview's print button.
    const std::filesystem::path second = m_dir.file("master-2.pdf");
    m_app->GetMainFrame()->actions().action(app::ID_EST_FILE_PRINT_PREVIEW_K)->trigger();
    print::CPrtPreview* preview = frame->layoutView()->designPreview();
    ASSERT_NE(preview, nullptr);
    nameFile(second);
    ASSERT_TRUE(preview->RunCommand(print::CPrtPreview::ID_PREVIEW_PRINT));
    waitForDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(second); }, 10000));
    EXPECT_EQ(PdfPageSize(second), "729 x 516 pts");
    for (const auto& box : m_prompter.shown())
        EXPECT_EQ(box.text.find("使用できません"), std::string::npos) << box.text;
}

// A cover copied in the tree of an A4 portrait estimate and pasted into a JIS B5 landscape one, and a
// master of B5 landscape copied in 表紙マスター選択 and pasted into an A4 portrait estimate: each is laid
// out on the master of the estimate's own paper, and its window, its print alone and the estimate's
// print all stand on that paper, whole.
TEST_F(CoverPaperEndToEnd, APastedCoverIsWholeOnThePaperOfTheEstimateItIsPastedInto)
{
    m_printers.m_installed = false;     // the PDF printer stands in
    m_prompter.answer(framework::IDOK); // the note on the missing default printer
    const std::string a4 = estimate("支店 新築.QV1", kA4Portrait);
    const std::string b5 = estimate("本社 改修.QV1", kB5Landscape);
    start({"-EDIT"}); // 表紙マスター選択 is the developer's
    ASSERT_EQ(m_app->openRoad().Open(a4, files::FileOpener::UserOpen()), files::OpenOutcome::Opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }, 10000));

    // The A4 estimate's cover, copied from the tree's menu; the estimate closed unsaved.
    cover::CHyosiFrame* made = makeCover(QStringLiteral("CovA4"));
    ASSERT_NE(made, nullptr);
    closeWindow(made);
    chooseInTreeMenu("CovA4", QStringLiteral("コピー(&C)\tCtrl+C"));
    m_prompter.answer(framework::IDNO); // not saved
    m_app->GetMainFrame()->CloseEstimate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() == nullptr; }, 5000));

    // Pasted into the B5 estimate.
    pasteAndExpectWhole(b5, "CovA4", kB5Landscape, "B5 横 / B5 (JIS) 横");

    // The B5 landscape master copied in 表紙マスター選択, pasted into the A4 estimate.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QStringLiteral("見積書表紙_B5_横"));
        QTreeWidget* list = dlg->list();
        const QPoint at = list->visualItemRect(list->currentItem()).center();
        testsupport::ChooseInNextPopup(QStringLiteral("コピー(&C)"));
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &request);
        ClickLater(dlg, 2); // ｷｬﾝｾﾙ
    });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::ID_EDIT_COVER_MASTER)->trigger();
    waitForDialogs();
    pasteAndExpectWhole(a4, "見積書表紙", kA4Portrait, "A4 縦 / A4 縦");
}

// A cover made on JIS B5 landscape stays whole when the estimate's form becomes A4 portrait in
// 見積書の設定 > 印刷設定: its window, its print alone and the estimate's print are A4 portrait.
TEST_F(CoverPaperEndToEnd, AfterTheFormChangesACoverIsWholeOnTheNewPaper)
{
    m_printers.m_installed = false;
    m_prompter.answer(framework::IDOK);
    start({estimate()});
    ASSERT_TRUE(tree());
    printIntoFiles();
    cover::CHyosiFrame* made = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(made, nullptr);
    closeWindow(made);

    m_dialogs.then<ledgers::CSysSetPropSheet>([](ledgers::CSysSetPropSheet* sheet) {
        QTabBar* tabs = sheet->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        ledgers::CMyPropertyPage5* page = sheet->printPage();
        ChooseForm(page, Qt::Key_Up, Qt::Key_Up); // A4 縦
        ASSERT_EQ(page->formSize()->currentText(), QStringLiteral("A4"));
        ASSERT_EQ(page->orientation()->currentText(), QStringLiteral("縦"));
        auto* box = sheet->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QMetaObject::invokeMethod(box->button(QDialogButtonBox::Ok), "click", Qt::QueuedConnection);
    });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::IDM_ESTTREESYSTEMSET)->trigger();
    waitForDialogs();
    ASSERT_EQ(tree()->estDoc()->settings().FormSize, 9);
    expectWholeOn("本社表紙", kA4Portrait, "A4 縦 / A4 縦");
    m_prompter.answer(framework::IDNO);
}

} // namespace
