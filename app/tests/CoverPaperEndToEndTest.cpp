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
#include "framework/CommandActions.h"
#include "framework/MdiWorkspace.h"
#include "platform/db/Database.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/PrtPreview.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/Typing.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QToolBar>

namespace {

using namespace covere2e;

// The "Page size" line of pdfinfo for the first page ("729 x 516 pts": JIS B5 landscape).
std::string PdfPageSize(const std::filesystem::path& file)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(file.string())});
    if (!info.waitForFinished(20000))
        return {};
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
        if (line.startsWith("Page size:"))
            return line.mid(10).trimmed().toStdString();
    return {};
}

// The text without blanks, the yen sign as the PDF's text gives it.
QString WithoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[ 　\\n]"));
    return text.remove(blanks).replace(QStringLiteral("￥"), QStringLiteral("¥"));
}

class CoverPaperEndToEnd : public CoverAppTest
{
protected:
    // An estimate on the standard form group's JIS B5 landscape paper.
    std::string estimate()
    {
        const std::string file = m_dir.file("本社 改修.QV1").string();
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
        platform::db::Database::open(file)->execute(
            "UPDATE EstData SET Set_FormSize = 13, Set_FormOrient = 2, DefFormGrpName = '標準ﾌｫｰﾑ',"
            " Date = '2025-06-15T00:00:00'");
        return file;
    }

    // "[表紙]" with the master 見積書表紙 and the name given: the new cover's window, in front.
    cover::CHyosiFrame* makeCover(const QString& name)
    {
        m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
            ChooseLine(dlg, QStringLiteral("見積書表紙"));
            ClickLater(dlg, 1);
        });
        nameNextCover(name);
        enterOnCoverNode("");
        waitForDialogs();
        return coverWindow(name.toStdString());
    }

    void nameNextCover(const QString& name)
    {
        m_dialogs.then<CHyosiNewNameDlg>([name](CHyosiNewNameDlg* dlg) {
            testsupport::CommitInto(dlg->nameField(), name);
            QMetaObject::invokeMethod(dlg->okButton(), "click", Qt::QueuedConnection);
        });
    }

    void bringForward(cover::CHyosiFrame* frame)
    {
        m_app->GetMainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
        m_app->GetMainFrame()->workspace().activate(frame);
        Settle();
    }

    // Ctrl+P in the cover's window: its print dialog, the check before printing (when it asks), and
    // the page; whether the check asked.
    bool printCover(cover::CHyosiFrame* frame)
    {
        bringForward(frame);
        bool checked = false;
        m_dialogs.then<cover::CHyosiPrintDlg>(
            [](cover::CHyosiPrintDlg* dlg) { ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT); });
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

    // The cover copied and pasted in the tree prints on the same paper.
    frame->close();
    Settle();
    tree::EstTreeModel& model = tree()->model();
    CEstTreeCtrl* ctrl = tree()->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.FindSpecialRoot(1)));
    enterOnCoverNode("本社表紙");
    cover::CHyosiFrame* again = coverWindow("本社表紙");
    ASSERT_NE(again, nullptr);
    again->close();
    Settle();
    for (const auto& child : model.FindSpecialRoot(1)->children)
        if (child->text == "本社表紙")
            ctrl->setCurrentIndex(model.indexOf(child.get()));
    ctrl->setFocus();
    ASSERT_TRUE(tree()->onCommand(CEstTreeView::ID_EDIT_COPY));
    nameNextCover(QStringLiteral("支店表紙"));
    ASSERT_TRUE(tree()->onCommand(CEstTreeView::ID_EDIT_PASTE));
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
        m_dialogs.then<QFileDialog>([file](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PDFファイルに印刷"));
            dialog->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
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

} // namespace
