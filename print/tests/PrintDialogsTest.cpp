// The print and output dialogs, the selection window and what they compute: parameters between the
// block and the controls, the forced values of masters and the simple mode, the covers, the grand
// total, the range check, Cancel and Esc, and the marking rules of the selection.
#include "data/CalcException.h"
#include "data/PrtParamSet.h"
#include "platform/db/Database.h"
#include "print/EstCsvDlg.h"
#include "print/EstPrintDlg.h"
#include "print/EstimateWindow.h"
#include "print/KosyuSelectTree.h"
#include "print/PDlgEditCtrl.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintSelectionModel.h"
#include "print/PrtKosyuSltDlg.h"
#include "print/PrtParamPanel.h"
#include "print/model/PrintDialogLogic.h"
#include "print/model/tests/PrintFixture.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TestServices.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "testsupport/Waiting.h"
#include "widgets/DialogControls.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

using print::SelectionNode;
using Kind = SelectionNode::Kind;

// covers: "[表紙]", 見積A (estimate, standard), 見積B, 請求C (invoice); the root; 基礎 with 杭; 躯体.
print::PrintSelection SampleSelection(bool withCovers = true, bool invoiceOnly = false)
{
    // The tests address nodes by position, so the order matters: 0 the covers node, 1 to 3 the
    // covers, 4 the root, 5 基礎, 6 杭, 7 躯体. With invoiceOnly the invoice cover moves up to 1. The
    // second value of a node is the cover kind, 0 for an estimate and 1 for an invoice, with 2 on
    // nodes that are no cover; the last two are the mark and the standard flag.
    std::vector<SelectionNode> nodes;
    if (withCovers) {
        nodes.push_back({Kind::CoverRoot, 2, "[表紙]", 0, 0, false, false});
        if (!invoiceOnly) {
            nodes.push_back({Kind::Cover, 0, "見積A", 0, 1, false, true});
            nodes.push_back({Kind::Cover, 0, "見積B", 0, 1, false, false});
        }
        nodes.push_back({Kind::Cover, 1, "請求C", 0, 1, false, true});
    }
    nodes.push_back({Kind::WorkType, 2, "[E-1]事務所改修", 10, 0, false, false});
    // The nodes stand in depth-first order and the number after the id is the level. 杭 at level 2
    // follows 基礎 at level 1 and so belongs to its branch, while 躯体 at level 1 starts the next one.
    nodes.push_back({Kind::WorkType, 2, "基礎", 11, 1, false, false});
    nodes.push_back({Kind::WorkType, 2, "杭", 12, 2, false, false});
    nodes.push_back({Kind::WorkType, 2, "躯体", 13, 1, false, false});
    return print::PrintSelection(std::move(nodes));
}

// The estimate window as a test sets it up.
struct FakeWindow : print::EstimateWindow
{
    explicit FakeWindow(testsupport::TestServices& services) : m_services(services)
    {
        // Code and name appear in the dialog titles the tests compare, and the page figures are a
        // valid starting set, so that a test has to spoil one itself to reach the range message.
        est.Code = "E-1";
        est.Name = "事務所改修";
        est.PrintParam.PrintCnt = 1;
        est.PrintParam.StPage = 1;
        est.PrintParam.EdPage = 32767;
        est.PrintParam.PageNo = 1;
        est.PrintParam.Discount = "0";
    }
    services::WindowServices& windowServices() override { return m_services.services(); }
    QWidget* dialogParent() override { return nullptr; }
    framework::View* view() override { return nullptr; }
    // No file stands behind this path; the dialog tests work on the settings in memory, and
    // FileWindow replaces the path where records are read or stored.
    std::string workPath() const override { return "/nonexistent/work.QV1"; }
    // Differs from the work path on purpose of the checks: the names proposed for output files
    // must come from here, as "本社 改修" does.
    std::string userPath() const override { return "/home/u/本社 改修.QV1"; }
    framework::FileKind fileKind() const override { return kind; }
    bool readOnly() const override { return false; }
    // Hands out the member itself, so whatever a dialog writes back can be read in est, and a
    // value set in est before OnInitDialog reaches the controls.
    settings::EstSetData& settings() override { return est; }
    platform::Currency estimateTotal() const override { return total; }
    print::PrintSelection selection(const print::PrintSelection::Options& options) const override
    {
        print::PrintSelection s = SampleSelection(options.withCovers, invoiceOnly);
        // Takes out the covers but leaves the covers node, which is why the CSV test finds the
        // covers node at 0 and a work type right behind it.
        if (options.skipCovers)
            std::erase_if(s.nodes(), [](const SelectionNode& n) { return n.kind == Kind::Cover; });
        // With an id given, the marks are replaced rather than added to: the node with that id is
        // marked and the rest, covers included, lose theirs.
        if (options.onlyKosyuId)
            for (auto& n : s.nodes())
                n.marked = n.kind == Kind::WorkType && n.kosyuId == options.onlyKosyuId;
        return s;
    }
    void setPrintMark(const SelectionNode& node, bool marked) override
    {
        marks.push_back(node.name + (marked ? "+" : "-"));
    }
    void setStandardPrintCover(const std::string& name, int kind) override
    {
        standards.push_back(name + "/" + std::to_string(kind));
    }
    void keepPrintMarks() override {}
    void setPreviewRunning(bool) override {}

    testsupport::TestServices& m_services;
    settings::EstSetData est;
    // The base of the amounts in the dialog tests: a tax of 10 % gives 100, and a discount of 300
    // leaves 700.
    platform::Currency total = platform::Currency::fromWhole(1000);
    framework::FileKind kind = framework::FileKind::Estimate;
    bool invoiceOnly = false;
    std::vector<std::string> marks;
    std::vector<std::string> standards;
};

// The default type is enough for checks of enabled or visible; a test that clicks, reads text or
// sets a value names the concrete class. A missing control is reported with its id, which the
// calling line alone might not show when ids run in a loop.
template <typename T = QWidget> T* Control(QWidget* dialog, int id)
{
    T* control = dialogs::findControl<T>(dialog, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

class PrintDialogsTest : public ::testing::Test
{
protected:
    // Help tips start switched off, so a test that depends on them has to set the option itself,
    // as the printer test does for both states.
    PrintDialogsTest()
    {
        m_services.settings.Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = 0; });
    }

    // Declared before the window, which keeps a reference to it: members are built in this order
    // and destroyed in reverse, so the services outlive the window.
    testsupport::TestServices m_services;
    FakeWindow m_window{m_services};
};

// The two flags after the file kind select the preview wording and the simple mode. A non-empty
// last argument turns a master's title into the work type form and is appended in parentheses. The
// master's CSV title shows no simple mark although the flag is set, and has no space before the
// bracket.
TEST(PrintDialogLogic, Titles)
{
    EXPECT_EQ(print::PrintDialogTitle(framework::FileKind::Estimate, false, false, "E-1", "改修", ""),
              "見積印刷設定 [E-1]:改修");
    EXPECT_EQ(print::PrintDialogTitle(framework::FileKind::Estimate, true, true, "E-1", "改修", ""),
              "見積印刷プレビュー設定 :簡易 [E-1]:改修");
    EXPECT_EQ(print::PrintDialogTitle(framework::FileKind::Master, false, true, "M", "原", "上 下"),
              "原本 工種印刷設定 [M]:原 (上 下)");
    EXPECT_EQ(print::OutputDialogTitle(true, framework::FileKind::Estimate, true, "E-1", "改修"),
              "ＰＤＦ形式で保存:簡易 [E-1]:改修");
    EXPECT_EQ(print::OutputDialogTitle(false, framework::FileKind::Master, true, "M", "原"),
              "ＣＳＶ形式で保存[M]:原");
}

// The discount comes off before the tax is taken. With 1,000, a discount of 100 and 5 %, the tax
// is 5 % of 900 = 45 and the total 945; without the discount it is 50 and 1,050. With the tax off
// its text is empty rather than "0". The discount text may hold a thousands separator, as "1,000"
// does.
TEST(PrintDialogLogic, TheGrandTotalTakesTheDiscountThenTheTax)
{
    settings::EstSetData s;
    s.Tax = 5;
    s.Kingaku.MKeta = 0;
    settings::PrtParamData p;
    p.PrtDiscount = 1;
    p.PrtTax = 1;
    p.Discount = "100";
    struct Case
    {
        int discount, tax;
        const char* discountText;
        const char* taxText;
        const char* total;
    };
    const Case cases[] = {
        {1, 1, "100", "45", "945"},
        {0, 1, "100", "50", "1,050"},
        {1, 0, "100", "", "900"},
        {1, 1, "1,000", "0", "0"},
    };
    for (const Case& c : cases) {
        p.PrtDiscount = c.discount;
        p.PrtTax = c.tax;
        p.Discount = c.discountText;
        const print::GrandTotal t = print::ComputeGrandTotal(s, platform::Currency::fromWhole(1000), p);
        EXPECT_EQ(t.tax, c.taxText) << c.discount << c.tax << c.discountText;
        EXPECT_EQ(t.total, c.total);
    }
    // A negative discount raises the amount, here past what the calculation accepts. The last
    // table row left PrtDiscount at 1, which this check relies on: a discount that is switched off
    // does not enter the total.
    p.Discount = "-9999999999999";
    EXPECT_THROW(print::ComputeGrandTotal(s, platform::Currency::fromWhole(1000), p), CCalcException);
}

TEST(PrintSelectionModel, MarkingRules)
{
    print::PrintSelectionModel model(SampleSelection());
    // Rechecks the model's indexes, parents and signals whenever the model reports a change. In
    // Warning mode a violation is logged and does not fail the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    std::vector<std::string> told;
    print::PrintSelectionModel::Listener listener;
    // Records each call as kind and sign, "0+" for an estimate cover being marked, so that the
    // order and number of notifications can be compared at the end of the cover steps.
    listener.coverChanged = [&](int kind, bool marked) {
        told.push_back(std::to_string(kind) + (marked ? "+" : "-"));
    };
    model.setListener(listener);
    // Looks nodes up by name on every call, so the checks below read the state after the latest
    // change and do not hold on to an earlier node.
    const auto node = [&](const std::string& name) {
        for (int i = 0; i < model.selection().size(); ++i)
            if (model.selection().node(i).name == name)
                return i;
        return -1;
    };
    const auto idx = [&](const std::string& name) { return model.indexOfNode(node(name)); };
    const auto marked = [&](const std::string& name) { return model.selection().node(node(name)).marked; };
    const auto standard = [&](const std::string& name) {
        return model.selection().node(node(name)).standard;
    };

    EXPECT_EQ(model.data(idx("見積A")).toString(), QStringLiteral("<見積>見積A"));
    // ToggleMark returns the mark the node has afterwards, not whether something changed; false
    // here means still unmarked.
    EXPECT_FALSE(model.ToggleMark(idx("[表紙]"), false)) << "the covers node never changes";
    // An invalid check state leaves the node without a check box in a view.
    EXPECT_FALSE(model.data(idx("[表紙]"), Qt::CheckStateRole).isValid());

    EXPECT_TRUE(model.ToggleMark(idx("見積A"), false));
    // The limit of one marked cover holds across kinds: marking the invoice cover takes the mark
    // off the estimate cover.
    EXPECT_TRUE(model.ToggleMark(idx("請求C"), false));
    EXPECT_FALSE(marked("見積A")) << "marking a second cover unmarks the first";
    EXPECT_TRUE(marked("請求C"));
    EXPECT_TRUE(model.ToggleMark(idx("見積B"), false));
    EXPECT_TRUE(standard("見積B")) << "the marked cover becomes the standard one of its kind";
    EXPECT_FALSE(standard("見積A"));
    EXPECT_FALSE(marked("請求C"));
    EXPECT_FALSE(model.ToggleMark(idx("見積B"), false));
    EXPECT_TRUE(standard("見積B")) << "unmarking a cover leaves it the standard one";
    // Four toggles give four notifications. The covers that lost their mark to another one are not
    // reported separately, so a listener must take "1+" to mean that the estimate cover is no
    // longer marked.
    EXPECT_EQ(told, (std::vector<std::string>{"0+", "1+", "0+", "0-"}));

    // The second argument extends the toggle to the lower levels. 杭 follows 基礎 here, and the later
    // toggle without it takes the mark off 基礎 alone.
    EXPECT_TRUE(model.ToggleMark(idx("基礎"), true));
    EXPECT_TRUE(marked("杭")) << "with lower levels, the whole branch";
    EXPECT_FALSE(marked("躯体"));
    EXPECT_FALSE(model.ToggleMark(idx("基礎"), false));
    EXPECT_TRUE(marked("杭")) << "alone, only the node";
    EXPECT_EQ(model.data(idx("杭"), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.data(idx("杭"), Qt::FontRole).value<QFont>().bold());

    // The invoice cover lost its mark earlier but stayed the standard one of its kind, as changing
    // the standard estimate cover did not touch it. That flag is how SetCoverMark finds the node
    // to mark.
    model.SetCoverMark(1, true);
    EXPECT_TRUE(marked("請求C")) << "the print dialog's cover option marks the standard cover of the kind";
    // Takes the id of the work type, 13 for 躯体, not a position in the list, and clears the covers
    // as well as the other work types.
    model.MarkOnly(13);
    EXPECT_TRUE(marked("躯体"));
    EXPECT_FALSE(marked("杭"));
    EXPECT_FALSE(marked("請求C"));
}

TEST_F(PrintDialogsTest, TheItemMenuOffersWhatTheNodeAllows)
{
    print::CPrtKosyuSltDlg window(SampleSelection(), {}, {}, false);
    print::CKosyuSelectTree* tree = window.tree();
    print::PrintSelectionModel& model = window.model();
    // Turns a menu into one digit per action in menu order, 1 for enabled: toggle, toggle with the
    // lower levels, make standard. The unique_ptr takes over the menu that CreateMenu returns, and
    // a null menu gives an empty string.
    const auto menuFor = [&](int node) {
        std::unique_ptr<QMenu> menu(tree->CreateMenu(model.indexOfNode(node)));
        std::string states;
        if (menu)
            for (QAction* a : menu->actions())
                states += a->isEnabled() ? "1" : "0";
        return states;
    };
    EXPECT_EQ(menuFor(0), "") << "no menu on [表紙]";
    EXPECT_EQ(menuFor(1), "100") << "the standard cover: toggle only";
    EXPECT_EQ(menuFor(2), "001") << "another cover: made standard through the menu";
    EXPECT_EQ(menuFor(5), "110") << "a work type with lower levels";
    EXPECT_EQ(menuFor(6), "100") << "a work type without";
    // Runs the command directly, without opening the menu. The standard flag moves within the
    // kind, so 見積A loses it when 見積B gets it.
    tree->RunCommand(print::CKosyuSelectTree::ID_PRINT_STANDARD_COVER, model.indexOfNode(2));
    EXPECT_TRUE(model.selection().node(2).standard);
    EXPECT_FALSE(model.selection().node(1).standard);

    // A click toggles; Shift alone takes the branch.
    tree->resize(300, 300);
    // The tree has to be shown at a real size first; the clicks below aim at the item's rectangle,
    // which comes from the laid-out view.
    tree->show();
    const QModelIndex base = model.indexOfNode(5);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier, tree->visualRect(base).center());
    EXPECT_TRUE(model.selection().node(5).marked);
    EXPECT_TRUE(model.selection().node(6).marked);
    // 基礎 and 杭 are both marked at this point. If the branch were taken again, 杭 would lose its
    // mark as well, which is what the next two checks tell apart.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                      tree->visualRect(base).center());
    EXPECT_FALSE(model.selection().node(5).marked);
    EXPECT_TRUE(model.selection().node(6).marked) << "Ctrl+Shift toggles the node alone";
    tree->setCurrentIndex(model.indexOfNode(0));
    // The keyboard path must respect the same rule as ToggleMark: the covers node stays unmarked.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_FALSE(model.selection().node(0).marked);
}

TEST_F(PrintDialogsTest, ParametersGoBetweenTheBlockAndTheControls)
{
    // The values differ from the fixture's start values where they can, so that a field which is
    // not carried to its control and back shows up in the comparison below.
    settings::PrtParamData& p = m_window.est.PrintParam;
    p.PrtArea = 1;
    p.PrtSuryo = 1;
    p.PrtTani = 0;
    p.PrtTanka = 1;
    p.PrtType = 2;
    p.PrtChk = 1;
    p.PrtPageNo = 1;
    p.PageNoOrder = 1;
    p.PageRange = 1;
    p.KosyuSelect = 0;
    p.Collate = 0;
    p.PageNo = 5;
    p.PrintCnt = 3;
    p.StPage = 2;
    p.EdPage = 9;
    p.Discount = "250";
    p.PrtDiscount = 1;
    p.PrtTax = 1;
    p.PrintOffsetX = -12;
    p.PrintOffsetY = 34;
    p.FitToPaper = 1;
    p.HyosiMode = 1;
    print::CEstPrintDlg dlg(m_window, {});
    dlg.OnInitDialog();
    settings::PrtParamData out;
    ASSERT_TRUE(dlg.GetParams(out));
    // Starts from the whole block and then changes what the dialog forces, so the comparison also
    // covers fields that nobody listed here.
    settings::PrtParamData expected = p;
    expected.Collate = 1;  // always collated copies
    expected.PrtHyosi = 0; // no cover marked in the selection window
    // Goes with PrtHyosi 0: without a marked cover there is no cover kind to name, and -1 stands
    // for none.
    expected.HyosiMode = -1;
    expected.Discount = "250";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(dlg.panel()->taxTextShown(), "75") << "10 % of 1,000 less 250";
    EXPECT_EQ(dlg.panel()->totalShown(), "825");
    EXPECT_EQ(dlg.windowTitle(), "見積印刷設定 [E-1]:事務所改修");
}

TEST_F(PrintDialogsTest, AMasterFilePrintsWholeLinesOfBothKindsWithoutCoversAndCannotChangeThat)
{
    m_window.kind = framework::FileKind::Master;
    // Both values are the opposite of what a master must end with, so the checks below prove that
    // the dialog replaced them and did not just pass them through.
    m_window.est.PrintParam.PrtArea = 1;
    m_window.est.PrintParam.PrtChk = 0;
    print::CEstPrintDlg dlg(m_window, {});
    dlg.OnInitDialog();
    settings::PrtParamData out;
    ASSERT_TRUE(dlg.GetParams(out));
    EXPECT_EQ(out.PrtArea, 0);
    EXPECT_EQ(out.PrtType, 0);
    EXPECT_EQ(out.PrtChk, 2);
    EXPECT_EQ(out.PrtHyosi, 0);
    // Forced values come with disabled controls, otherwise the user could change them again. Among
    // them are the invoice cover 1592, the discount 1595 and the tax 1536.
    for (int id : {1243, 1455, 1226, 1540, 1592, 1595, 1536})
        EXPECT_FALSE(Control(&dlg, id)->isEnabled()) << id;
    EXPECT_EQ(dlg.windowTitle(), "原本印刷設定 [E-1]:事務所改修");
}

TEST_F(PrintDialogsTest, TheCoverControlsFollowTheCoversOfTheEstimate)
{
    // Printing selected work types is what brings in the selection window, whose marks this test
    // reads through selectionWindow().
    m_window.est.PrintParam.KosyuSelect = 1;
    {
        m_window.invoiceOnly = true;
        print::CEstPrintDlg dlg(m_window, {});
        dlg.OnInitDialog();
        EXPECT_FALSE(Control(&dlg, 1589)->isEnabled()) << "no estimate cover";
        EXPECT_TRUE(Control(&dlg, 1592)->isEnabled());
        Control<QCheckBox>(&dlg, 1592)->click();
        // Position 1 is 請求C here, since the estimate covers are left out. The check box in the
        // dialog has thus marked a node in the other window.
        EXPECT_TRUE(dlg.selectionWindow()->selection().node(1).marked)
            << "the standard invoice cover is marked";
        settings::PrtParamData out;
        ASSERT_TRUE(dlg.GetParams(out));
        // Both values follow from the marked cover: PrtHyosi says that one is printed and
        // HyosiMode gives its kind, 1 for the invoice.
        EXPECT_EQ(out.PrtHyosi, 1);
        EXPECT_EQ(out.HyosiMode, 1);
    }
    m_window.invoiceOnly = false;
    // The estimate has covers of both kinds again, so the disabled controls can come only from
    // this form group.
    m_window.est.DefFormGrpName = "専用連続用紙ﾌｫｰﾑ";
    print::CEstPrintDlg dlg(m_window, {});
    dlg.OnInitDialog();
    for (int id : {1589, 1590, 1592})
        EXPECT_FALSE(Control(&dlg, id)->isEnabled()) << id;
}

TEST_F(PrintDialogsTest, UserPaperLeavesFitToPaperOffAndThePreviewModeHasOneButton)
{
    m_window.est.FormSize = 256;
    // The block asks for fit to paper, but with the user paper size set above the box must come up
    // unchecked and locked all the same.
    m_window.est.PrintParam.FitToPaper = 1;
    print::CEstPrintDlg::Request request;
    request.preview = true;
    print::CEstPrintDlg dlg(m_window, request);
    dlg.OnInitDialog();
    EXPECT_FALSE(Control<QCheckBox>(&dlg, 1586)->isChecked());
    EXPECT_FALSE(Control(&dlg, 1586)->isEnabled());
    EXPECT_EQ(Control<QPushButton>(&dlg, print::CEstPrintDlg::IDC_PRINT)->text(), "印刷プレビュー");
    // The dialog is not shown in this test, so isVisible() would be false for every control;
    // isHidden() tells whether this button was hidden explicitly.
    EXPECT_TRUE(Control(&dlg, print::CEstPrintDlg::IDC_PREVIEW)->isHidden());
}

// Without any printer the PDF printer is offered; a printer that cannot be used disables print and
// preview, and both buttons say why, help tips on or off.
TEST_F(PrintDialogsTest, PrintAndPreviewAreOfferedOnThePdfPrinterOrSayWhyNot)
{
    // An empty chosen means that no current printer is set. The last row shows that the PDF
    // printer, though chosen, gives way to the installed printer, whose name is then shown.
    const struct
    {
        const char* name;
        bool installed;
        std::optional<std::string> chosen; // the current printer's name
        bool offered;
        const char* shownPrinter;
    } cases[] = {
        {"no printer at all", false, std::nullopt, true, estdata::kPdfPrinterName},
        {"a printer that is gone", true, "消えたプリンター", false, "消えたプリンター"},
        {"the PDF printer once a printer exists", true, std::string(estdata::kPdfPrinterName), true,
         estdata::FixedPrinterCatalog::kPrinterName},
    };
    for (const auto& c : cases)
        for (const int tips : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (tips ? ", help tips on" : ", help tips off"));
            // Replaces the fixture's setting, because the reason on a blocked button must appear
            // whether ordinary help tips are shown or not.
            m_services.settings.Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
                s.Option.ShowToolTip = tips;
            });
            m_services.printerCatalog.m_installed = c.installed;
            std::optional<estdata::PrinterSettings> chosen;
            if (c.chosen) {
                // Starts from complete settings and changes the device name alone, so the name
                // decides whether the printer can be found.
                chosen = estdata::PdfPrinterSettings();
                chosen->device = *c.chosen;
            }
            m_services.printers.SelectPrinter(chosen);
            // The answer is queued for the blocked case alone, since an available printer raises
            // no message. It has to be in place before the dialog is built, as the message may
            // come while it is being set up.
            if (!c.offered)
                m_services.prompter.answer(framework::IDOK); // "the chosen printer cannot be used"
            print::CEstPrintDlg dlg(m_window, {});
            dlg.OnInitDialog();
            EXPECT_EQ(Control<QLabel>(&dlg, print::CEstPrintDlg::IDC_PRINTER_NAME)->text().toStdString(),
                      c.shownPrinter);
            for (const int id : {print::CEstPrintDlg::IDC_PRINT, print::CEstPrintDlg::IDC_PREVIEW}) {
                auto* button = Control<QPushButton>(&dlg, id);
                EXPECT_EQ(button->isEnabled(), c.offered) << id;
                // An offered button has an empty status tip. A blocked one names the printer and
                // points to the printer settings, with the same text in tool tip and status tip.
                if (c.offered) {
                    EXPECT_TRUE(button->statusTip().isEmpty()) << id;
                } else {
                    EXPECT_NE(button->toolTip().toStdString().find(*c.chosen), std::string::npos) << id;
                    EXPECT_NE(button->toolTip().toStdString().find("[プリンター設定]"), std::string::npos)
                        << id;
                    EXPECT_EQ(button->statusTip(), button->toolTip()) << id;
                }
            }
            EXPECT_EQ(dlg.printBlockedReason().empty(), c.offered);
        }
}

// The Cancel button validates and stores the choices even though nothing is printed, unlike Esc,
// which the next test covers.
TEST_F(PrintDialogsTest, CancelKeepsTheChoicesInTheWindowButAnInvalidPageKeepsTheDialogOpen)
{
    print::CEstPrintDlg dlg(m_window, {});
    dlg.OnInitDialog();
    dlg.show();
    Control<QSpinBox>(&dlg, 1248)->setValue(4);
    // The spin box accepts 0, so the range is checked when the dialog is about to close and not
    // while the value is entered.
    Control<QSpinBox>(&dlg, 1246)->setValue(0);
    // Queued before the click, because the click runs the message inside the same call.
    m_services.prompter.answer(framework::IDOK);
    QTest::mouseClick(Control(&dlg, print::CEstPrintDlg::IDC_CANCEL), Qt::LeftButton);
    EXPECT_EQ(m_services.prompter.shown().back().text, "1 から 32767 までの整数を入力してください。");
    EXPECT_TRUE(dlg.isVisible());
    // The copies field already held a valid 4, but one invalid page stops the whole write-back.
    EXPECT_EQ(m_window.est.PrintParam.PrintCnt, 1);
    Control<QSpinBox>(&dlg, 1246)->setValue(1);
    QTest::mouseClick(Control(&dlg, print::CEstPrintDlg::IDC_CANCEL), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), print::CEstPrintDlg::ResultCancel);
    EXPECT_EQ(m_window.est.PrintParam.PrintCnt, 4) << "kept for the next dialog of the window";
}

TEST_F(PrintDialogsTest, EscPutsBackTheDiscountAndTaxTheTotalsWroteAtOnce)
{
    print::CEstPrintDlg dlg(m_window, {});
    dlg.OnInitDialog();
    dlg.show();
    auto* tax = Control<QCheckBox>(&dlg, 1536);
    tax->click();
    // The change is in the window's block while the dialog is still open, which is why Esc has
    // something to undo.
    EXPECT_EQ(m_window.est.PrintParam.PrtTax, 1) << "the covers see the tax at once";
    EXPECT_EQ(dlg.panel()->taxTextShown(), "100");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    // Esc restores the value from before the dialog, where the Cancel button would have kept the
    // tick.
    EXPECT_EQ(m_window.est.PrintParam.PrtTax, 0);
    EXPECT_EQ(dlg.result(), print::CEstPrintDlg::ResultCancel);
}

TEST_F(PrintDialogsTest, AnOverflowingDiscountIsPutBackAndCtrlTogglesWithoutRecomputing)
{
    print::CEstPrintDlg dlg(m_window, {});
    dlg.OnInitDialog();
    dlg.show();
    // The discount has to be switched on first, otherwise the figure typed below would not enter
    // the total.
    Control<QCheckBox>(&dlg, 1595)->click();
    print::CPDlgEditCtrl* discount = dlg.panel()->discountField();
    // Gaining the focus is the moment at which the field keeps its text, here "0", for putting
    // back later.
    discount->setFocus();
    discount->SetText("300");
    EXPECT_EQ(dlg.panel()->totalShown(), "700");
    m_services.prompter.answer(framework::IDOK);
    // Subtracting this negative amount overflows. The field then returns to "0", the text from the
    // focus, and not to the 300 that was accepted in between, so the total is 1,000 again.
    discount->SetText("-9999999999999");
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "値引金額入力により金額がオーバーフローしました。再入力してください。");
    EXPECT_EQ(discount->GetText(), "0") << "the text the field had when it got the focus";
    EXPECT_EQ(dlg.panel()->totalShown(), "1,000");

    auto* tax = Control<QCheckBox>(&dlg, 1536);
    // The click is aimed near the left edge, where the box is drawn; the middle of a wide control
    // may lie beyond its label and not toggle it.
    QTest::mouseClick(tax, Qt::LeftButton, Qt::ControlModifier, QPoint(6, tax->height() / 2));
    EXPECT_TRUE(tax->isChecked());
    EXPECT_EQ(dlg.panel()->taxTextShown(), "") << "with Ctrl held the totals are not recomputed";
    // Two plain clicks, off and on again, end in the ticked state that was reached with Ctrl, but
    // this time the totals are recomputed and the tax appears.
    QTest::mouseClick(tax, Qt::LeftButton, {}, QPoint(6, tax->height() / 2));
    QTest::mouseClick(tax, Qt::LeftButton, {}, QPoint(6, tax->height() / 2));
    EXPECT_EQ(dlg.panel()->taxTextShown(), "100");
}

TEST_F(PrintDialogsTest, TheOutputDialogLeavesThePrintsChoicesAndAsksForTheFile)
{
    std::vector<std::string> asked;
    print::CEstCsvDlg::Options options;
    // Stands in for the save dialog. It logs what it is asked for, answers the first request as if
    // the user had cancelled and the following ones with a path.
    options.askPath = [&](const std::string& title, const std::filesystem::path& proposed,
                          const std::string& ext) -> std::optional<std::filesystem::path> {
        asked.push_back(title + "|" + proposed.filename().string() + "|" + ext);
        if (asked.size() == 1)
            return std::nullopt;
        return std::filesystem::path("/tmp/out/本社 改修.CSV");
    };
    // What the print dialog left: covers, five copies, page numbers from 5 by the estimate's pages,
    // fit to paper. A CSV shows none of it.
    settings::PrtParamData& p = m_window.est.PrintParam;
    p.PrtHyosi = 1;
    p.HyosiMode = 1;
    p.PrintCnt = 5;
    p.PrtPageNo = 1;
    p.PageNo = 5;
    p.PageNoOrder = 0;
    p.FitToPaper = 1;
    // The block is filled before this point so that the dialog loads those values; the checks at
    // the end compare against the same block through p.
    print::CEstCsvDlg dlg(m_window, print::CEstCsvDlg::Kind::Csv, options);
    dlg.OnInitDialog();
    dlg.show();
    // The dialog has been shown, so isVisible() tells what the user sees; before show() it would
    // be false for the wanted controls too.
    EXPECT_FALSE(Control(&dlg, 1908)->isVisible()) << "no page numbers in a CSV";
    EXPECT_FALSE(Control(&dlg, 1914)->isVisible());
    EXPECT_FALSE(Control(&dlg, print::CEstCsvDlg::IDC_SECURITY_COMBO)->isVisible());
    EXPECT_FALSE(Control(&dlg, print::CEstCsvDlg::IDC_ITEM_GROUPS)->isVisible()) << "only with -EDIT";
    EXPECT_TRUE(Control(&dlg, print::CEstCsvDlg::IDC_SUBSTITUTE)->isVisible());
    EXPECT_EQ(dlg.selection().node(0).kind, Kind::CoverRoot);
    EXPECT_EQ(dlg.selection().node(1).kind, Kind::WorkType) << "a CSV selection shows no covers";
    Control<QCheckBox>(&dlg, print::CEstCsvDlg::IDC_SUBSTITUTE)->setChecked(true);

    // The first press meets the cancelled request, the second gets a path. Only the second may
    // close the dialog with a result.
    QTest::mouseClick(Control(&dlg, print::CEstCsvDlg::IDC_OK), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible()) << "a cancelled save dialog keeps the output dialog";
    QTest::mouseClick(Control(&dlg, print::CEstCsvDlg::IDC_OK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The name comes from the user path, not from the work path, and is proposed without an
    // extension; the extension is passed separately.
    EXPECT_EQ(asked.front(), "ＣＳＶ形式で保存|本社 改修|csv") << "named after the estimate file";
    EXPECT_EQ(dlg.outputPath(), "/tmp/out/本社 改修.CSV");
    // The dialog shares the parameter block with the print dialog. Values that a CSV has no use
    // for must survive OK, or the next print would start with changed settings.
    EXPECT_EQ(p.PrtHyosi, 1);
    EXPECT_EQ(p.HyosiMode, 1);
    EXPECT_EQ(p.PrintCnt, 5);
    EXPECT_EQ(p.PrtPageNo, 1);
    EXPECT_EQ(p.PageNo, 5);
    EXPECT_EQ(p.PageNoOrder, 0);
    EXPECT_EQ(p.FitToPaper, 1);
    // The substitution box is a choice of the output itself and is therefore stored on OK.
    EXPECT_EQ(m_window.est.CSVStrCnv, 1);
    EXPECT_NE(m_services.settings.Globals().CsvCnvFolder, "/tmp/out")
        << "remembered for the next save dialog once the export wrote a file there, not at OK";
}

// Runs action on the next modal dialog of type T to open (polled from the event loop that runs it).
template <typename T> void WhenModal(std::function<void(T*)> action)
{
    // Must be armed before the call that opens the dialog, since that call does not return until
    // the dialog closes. The application owns the timer in case no such dialog appears.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // Another modal window, or none, fails the cast and the timer keeps polling, so the action
        // waits for its own type of dialog.
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, because the action may open a further modal dialog
            // whose event loop would let the timer fire again. deleteLater() leaves the timer, and
            // the action it holds, alive until this call has returned.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// The window of a real estimate file in the services' data folder.
struct FileWindow : FakeWindow
{
    FileWindow(testsupport::TestServices& services, std::string path)
        : FakeWindow(services), m_path(std::move(path))
    {
        // The form is B5 landscape, which differs from the test printer's A4 portrait and brings
        // up the paper question that previewConfirmed() answers.
        est.FormSize = 13;
        est.FormOrient = 2;
    }
    std::string workPath() const override { return m_path; }
    print::PrintSelection selection(const print::PrintSelection::Options& options) const override
    {
        // Reads the nodes and their marks from the estimate file on every call, so a test can
        // change the marks in the database and see the effect in the next command.
        return print::PrintSelection::FromFile(m_services.records, m_path, options);
    }
    std::string m_path;
};

class PrintCommandsTest : public PrintDialogsTest
{
protected:
    PrintCommandsTest()
    {
        // The form database and the estimate file must both exist before a command runs: the first
        // supplies the forms for the pages, the second the work types and the place where
        // parameters are stored.
        printtest::InstallFormDatabase(m_services.paths.dataFolder);
        m_path = (m_services.folder.path() / "見積.QV1").string();
        testsupport::BuildEstimate(m_path, "W 基礎\n  L 掘削 q=10 p=1000\n");
    }
    // The print dialog in preview mode, confirmed; the question a printer whose paper is not the
    // form's asks first (the test printer's A4 portrait on B5 landscape) is answered with OK.
    void previewConfirmed()
    {
        // Applies to the next print dialog alone, so it has to be called again before each
        // Preview().
        WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
            auto* check = new QTimer(dlg); // goes with the dialog when no question comes
            check->setInterval(5);
            QObject::connect(check, &QTimer::timeout, check, [check] {
                // The print dialog is not the active modal window while the question is open, so
                // the type of the active one shows which of the two is in front.
                if (auto* question = dynamic_cast<print::CPrintChkDlg*>(QApplication::activeModalWidget())) {
                    check->stop();
                    QTest::mouseClick(
                        dialogs::findControl<QPushButton>(question, print::CPrintChkDlg::IDC_OK),
                        Qt::LeftButton);
                }
            });
            // Started before the click, because the click may not return until the question has
            // been answered; by then the timer must already be polling.
            check->start();
            QTest::mouseClick(dialogs::findControl<QPushButton>(dlg, print::CEstPrintDlg::IDC_PRINT),
                              Qt::LeftButton);
        });
    }
    bool paramsStored()
    {
        // Looks in the file itself and not in the window's settings. LoadParam gives 1 once a
        // block for this form is stored, which separates a confirmed dialog from a cancelled one.
        settings::PrtParamData block;
        return CPrtParamSet(m_services.records).LoadParam(m_path, "見積書", &block) == 1;
    }

    std::string m_path;
};

TEST_F(PrintCommandsTest, NoPrintablePageOpensNothingAndAFailedCountEndsTheCommand)
{
    FileWindow window(m_services, m_path);
    print::PrintCommands commands(window);
    window.est.PrintParam.KosyuSelect = 1; // selected work types only, none marked
    // Clears every stored print mark. Together with printing selected work types alone this leaves
    // nothing to count, so the page count is 0 without an error.
    platform::db::Database::open(m_path)->execute("UPDATE TreeData SET PrintFlag = 0");
    previewConfirmed();
    m_services.prompter.answer(framework::IDOK);
    commands.Preview();
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "印刷出来るページが無いため、印刷ぺレビューを表示できません。");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "印刷プレビュー");
    // A count of 0 means that the run went through but found no page; the second half of the test
    // ends with -1, which stands for a failed count.
    EXPECT_EQ(commands.lastPageCount(), 0);
    EXPECT_FALSE(commands.preview());
    EXPECT_TRUE(paramsStored()) << "the confirmed parameters are in the file";

    // Back to printing everything, so the empty selection cannot be the cause of what follows.
    window.est.PrintParam.KosyuSelect = 0;
    // Without form sets the pages cannot be counted, which produces the error path instead of the
    // empty one.
    platform::db::Database::open((m_services.paths.dataFolder / print::kFormDatabaseName).string())
        ->execute("DELETE FROM FormSetTable");
    previewConfirmed();
    m_services.prompter.answer(framework::IDOK);
    commands.Preview();
    EXPECT_EQ(m_services.prompter.shown().back().caption, "印刷(ﾌﾟﾚﾋﾞｭｰ)ｴﾗｰ");
    EXPECT_EQ(commands.lastPageCount(), -1);
    EXPECT_FALSE(commands.preview());
    EXPECT_FALSE(commands.busy()) << "the job has ended";
}

TEST_F(PrintCommandsTest, CancelStoresNothingAndAPreviewEndsWhenItsWindowCloses)
{
    FileWindow window(m_services, m_path);
    print::PrintCommands commands(window);
    // Esc is sent from the event loop of the dialog that Print() is about to open.
    WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    commands.Print();
    EXPECT_FALSE(paramsStored());

    previewConfirmed();
    commands.Preview();
    ASSERT_TRUE(commands.preview());
    EXPECT_EQ(commands.preview()->pageCount(), commands.lastPageCount());
    // The command has returned, yet the job lasts as long as the preview window is open.
    EXPECT_TRUE(commands.busy());
    // A QPointer turns null when its object is deleted, so the check below sees the real end of
    // the window and not just that it was closed.
    QPointer<print::CPrtPreview> preview = commands.preview();
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    QApplication::processEvents();
    // processEvents() does not carry out deferred deletions, so they are sent explicitly; without
    // this the closed window would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview) << "the window is gone";
    EXPECT_FALSE(commands.preview());
    EXPECT_FALSE(commands.busy());
}

// A desktop without printers previews and counts on the PDF printer, and prints into the PDF file the
// user names; the file's print settings keep the PDF printer.
TEST_F(PrintCommandsTest, WithoutAnyPrinterThePdfPrinterPreviewsAndPrintsIntoAFile)
{
    m_services.printerCatalog.m_installed = false;
    FileWindow window(m_services, m_path);
    print::PrintCommands commands(window);
    previewConfirmed();
    commands.Preview();
    ASSERT_TRUE(commands.preview());
    const int pages = commands.lastPageCount();
    EXPECT_GT(pages, 0);
    EXPECT_EQ(commands.preview()->pageCount(), pages);
    commands.preview()->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    // Waits for the job to end before Print() is called further down, as the commands object is
    // used for both.
    testsupport::WaitUntil([&] { return !commands.busy(); });
    ASSERT_FALSE(commands.busy());

    const std::filesystem::path target = m_services.folder.path() / "印刷.pdf";
    std::vector<std::string> asked;
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string& title, const std::filesystem::path& proposed,
                          const std::string& extension) -> std::optional<std::filesystem::path> {
        asked.push_back(title + "|" + proposed.filename().string() + "|" + extension);
        return target;
    };
    commands.setOutputOptions(options);
    // Set before printing because the action below just presses the print button and has no answer
    // ready for a paper question.
    m_services.profile.WriteProfileInt("SYSTEMDATA", "Print_Check", 0);
    WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
        QTest::mouseClick(dialogs::findControl<QPushButton>(dlg, print::CEstPrintDlg::IDC_PRINT),
                          Qt::LeftButton);
    });
    commands.Print();
    // One request in total, titled with the printer's name. The proposed name already carries .pdf
    // here, unlike the CSV case.
    EXPECT_EQ(asked, std::vector<std::string>{std::string(estdata::kPdfPrinterName) + "|本社 改修.pdf|pdf"})
        << "proposed under the user's file name";
    ASSERT_TRUE(std::filesystem::exists(target));
    std::ifstream in(target, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    // The five bytes at the start of a PDF file show that the target holds a real document and not
    // an empty or partial placeholder.
    EXPECT_EQ(head, "%PDF-");
    EXPECT_FALSE(commands.busy());

    std::optional<estdata::PrinterSettings> stored;
    {
        // A fresh state filled from the file shows what was stored; the printer state of the
        // running services could hold the PDF printer without it having been saved.
        estdata::PrinterState state(m_services.printerCatalog);
        CPrtParamSet(m_services.records).LoadPrinter(m_path, "見積書", state);
        stored = state.currentPrinter();
    }
    ASSERT_TRUE(stored);
    EXPECT_TRUE(estdata::IsPdfPrinter(*stored));
}

// A PDF file named in a folder the user may not write: the PDF printer says that the folder cannot be
// written, naming it, not that its settings are wrong, and prints nothing.
TEST_F(PrintCommandsTest, ThePdfPrinterSaysWhenItsFolderCannotBeWritten)
{
    testsupport::UnprivilegedRun run; // root may write in any folder
    // For root the folder would be writable and the message would not come, so the test body is
    // handed to a child run and this process returns with its outcome.
    if (run.asRoot())
        return run.runChild();
    m_services.printerCatalog.m_installed = false;
    // The folder name contains a space, which the message has to show unbroken.
    const testsupport::UnwritableFolder unwritable(m_services.folder.path() / "配布 資料");
    const std::filesystem::path& folder = unwritable.path();
    FileWindow window(m_services, m_path);
    print::PrintCommands commands(window);
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string&, const std::filesystem::path&,
                          const std::string&) -> std::optional<std::filesystem::path> {
        return folder / "印刷.pdf";
    };
    commands.setOutputOptions(options);
    m_services.profile.WriteProfileInt("SYSTEMDATA", "Print_Check", 0);
    WhenModal<print::CEstPrintDlg>([](print::CEstPrintDlg* dlg) {
        QTest::mouseClick(dialogs::findControl<QPushButton>(dlg, print::CEstPrintDlg::IDC_PRINT),
                          Qt::LeftButton);
    });
    // Counting from here makes the check below exact: one message from the failed print and no
    // second one about the printer's settings.
    const std::size_t shownBefore = m_services.prompter.shown().size();
    m_services.prompter.answer(framework::IDOK);
    commands.Print();
    ASSERT_EQ(m_services.prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "プリンター(PDFファイルに印刷)で印刷を開始できませんでした。\nフォルダー[" + folder.string() +
                  "]に書き込めません。");
    EXPECT_FALSE(std::filesystem::exists(folder / "印刷.pdf"));
    // A print that could not start must release the job too, otherwise the window would stay busy.
    EXPECT_FALSE(commands.busy());
}

TEST_F(PrintCommandsTest, AGroupThatIsGonePrintsOnTheStandardGroupAfterAWarning)
{
    FileWindow window(m_services, m_path);
    // No form database entry has this name, so the command falls back to the standard group after
    // the warning and still produces pages.
    window.est.DefFormGrpName = "消えたグループ";
    print::PrintCommands commands(window);
    previewConfirmed();
    m_services.prompter.answer(framework::IDOK);
    commands.Preview();
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "指定のﾌｫｰﾑｸﾞﾙｰﾌﾟが見つかりませんでした。\n標準ﾌｫｰﾑｸﾞﾙｰﾌﾟで印刷します。");
    ASSERT_TRUE(commands.preview());
    EXPECT_GT(commands.preview()->pageCount(), 0);
    QPointer<print::CPrtPreview> preview = commands.preview();
    // Closes the window directly instead of through the preview's own command; the job has to end
    // on this path as well.
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(commands.busy());
}

} // namespace
