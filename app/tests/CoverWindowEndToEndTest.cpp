// An estimate's cover window end to end, through the program's own windows: a new cover made from the
// tree's "[表紙]" (the master, then the name), the addressee typed into its list form and a discount
// and the tax chosen in its band; closed and opened again from its node, it shows what was typed and
// chosen; printed to PDF from its window, the page carries the addressee and the total with tax, and
// the estimate's own print parameters ("見積書") keep everything but the band's three choices.
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "app/tests/LaterStart.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiNebikiEdit.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/HyosiSelectDlg.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrtParamSet.h"
#include "framework/ChildFrame.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "print/EstimateWindow.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"
#include "widgets/HyosiNewNameDlg.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EditCtrl.h"
#include "widgets/edit/EditEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace covere2e;

class CoverWindowEndToEnd : public CoverAppTest
{
protected:
    // The list form of the open cover of that name (it opens after the tree's message).
    cover::CHyosiInpView* coverView(const std::string& name)
    {
        const std::string work = tree()->estDoc()->workPath();
        cover::CHyosiFrame* frame = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const services::CWindowMap* e =
                    m_app->windowMap().FindWindowEntry(work, services::WindowKey::Cover(name));
                frame = e ? dynamic_cast<cover::CHyosiFrame*>(e->frame.data()) : nullptr;
                return frame && frame->inputView() && frame->isVisible();
            },
            10000));
        return frame ? frame->inputView() : nullptr;
    }
};

TEST_F(CoverWindowEndToEnd, ACoverFilledInItsWindowKeepsItsValuesAndPrintsThem)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
    platform::db::Database::open(file)->execute("UPDATE EstData SET Set_Tax = 10, Set_Tax_marume = 1");
    start({file});
    ASSERT_TRUE(tree());
    settings::PrtParamData& estimateBlock = tree()->printWindow().settings().PrintParam;
    estimateBlock.PrintOffsetX = 15;
    estimateBlock.PrtArea = 1;
    const settings::PrtParamData before = estimateBlock;
    const std::string work = tree()->estDoc()->workPath();

    // "[表紙]": the master, then the new cover's name; the cover opens in its list form.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        const QList<QTreeWidgetItem*> found =
            dlg->list()->findItems(QStringLiteral("見積書表紙"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        dlg->list()->scrollToItem(found.front());
        QTest::mouseClick(dlg->list()->viewport(), Qt::LeftButton, {},
                          dlg->list()->visualItemRect(found.front()).center());
        ClickLater(dlg, 1);
    });
    m_dialogs.then<CHyosiNewNameDlg>([](CHyosiNewNameDlg* dlg) {
        testsupport::CommitInto(dlg->nameField(), QStringLiteral("本社表紙"));
        QMetaObject::invokeMethod(dlg->okButton(), "click", Qt::QueuedConnection);
    });
    enterOnCoverNode("");
    waitForDialogs();
    cover::CHyosiInpView* view = coverView("本社表紙");
    ASSERT_NE(view, nullptr);
    m_app->GetMainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));

    // The addressee in the first row, then the band: the discount and the tax.
    ASSERT_EQ(view->currentRow(), 1);
    testsupport::CommitInto(view->editor(), QStringLiteral("山田建設"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(view->currentRow(), 2);
    QTest::mouseClick(view->discountCheck(), Qt::LeftButton, {},
                      QPoint(6, view->discountCheck()->height() / 2));
    testsupport::FocusField(view->discountEdit());
    QTest::keyClicks(view->discountEdit(), QStringLiteral("20000"));
    QTest::mouseClick(view->taxCheck(), Qt::LeftButton, {}, QPoint(6, view->taxCheck()->height() / 2));
    EXPECT_EQ(view->taxEdit()->text(), QStringLiteral("10,000"));
    EXPECT_EQ(view->totalEdit()->text(), QStringLiteral("110,000"));

    // Closed and opened again from its node: what was typed and chosen is there.
    QPointer<framework::ChildFrame> frame = view->GetParentFrame();
    ASSERT_TRUE(frame);
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    enterOnCoverNode("本社表紙");
    view = coverView("本社表紙");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->grid()->item(0, 1)->text(), QStringLiteral("山田建設"));
    EXPECT_EQ(view->editor()->GetText(), "山田建設");
    EXPECT_TRUE(view->discountCheck()->isChecked());
    EXPECT_EQ(view->discountEdit()->GetText(), "20000");
    EXPECT_TRUE(view->taxCheck()->isChecked());
    EXPECT_EQ(view->totalEdit()->text(), QStringLiteral("110,000"));

    // Printed from its window to PDF: the addressee and the total with tax on the page.
    std::filesystem::create_directories(m_dir.file("printed"));
    print::PdfPrintDevices devices(m_dir.file("printed"));
    tree()->printCommands().setDevices(&devices);
    bringForward(view->GetParentFrame());
    m_dialogs.then<cover::CHyosiPrintDlg>(
        [](cover::CHyosiPrintDlg* dlg) { ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT); });
    m_dialogs.then<print::CPrintChkDlg>(
        [](print::CPrintChkDlg* check) { ClickLater(check, print::CPrintChkDlg::IDC_OK); });
    testsupport::FocusField(view->editor());
    QTest::keyClick(view->editor(), Qt::Key_P, Qt::ControlModifier); // the cover window's print
    waitForDialogs();
    ASSERT_FALSE(devices.lastFile().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(devices.lastFile()); }, 10000));
    const QString page = PdfText(devices.lastFile());
    EXPECT_TRUE(page.contains(QStringLiteral("山田建設"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("１１０，０００"))) << page.toStdString();

    // The estimate's block: its own parameters as they were, the band's choices in it, stored as
    // "見積書" when the cover window closes.
    frame = view->GetParentFrame();
    frame->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    settings::PrtParamData expected = before;
    expected.PrtDiscount = 1;
    expected.Discount = "20000";
    expected.PrtTax = 1;
    EXPECT_EQ(estimateBlock, expected);
    settings::PrtParamData stored;
    ASSERT_EQ(CPrtParamSet(*m_app).LoadParam(work, "見積書", &stored), 1);
    EXPECT_EQ(stored, expected);
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// The band over the list form (discount, tax, estimate amount, grand total) at the narrowest the
// window lets itself be made, with a 28-million estimate's figures: every caption reads whole and lies
// clear of every figure, in the program's font and in a larger one.
TEST_F(CoverWindowEndToEnd, TheBandsCaptionsStayClearOfItsFiguresAtTheWindowsNarrowest)
{
    const std::string file = m_dir.file("本社 新築.QV1").string();
    testsupport::BuildEstimate(file, "W 躯体工事\n  L 鉄骨 q=1 p=28951000\n");
    platform::db::Database::open(file)->execute("UPDATE EstData SET Set_Tax = 10, Set_Tax_marume = 1");
    start({file});
    ASSERT_TRUE(tree());
    for (const int fontHeight : {-12, -18}) {
        SCOPED_TRACE(fontHeight);
        m_app->settings().Modify(
            [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.AppFont.height = fontHeight; });
        m_app->OnSettingsChanged();
        const QString name = QStringLiteral("表紙") + QString::number(-fontHeight);
        if (fontHeight != -12)
            m_prompter.answer(framework::IDNO); // the first cover stays the one printed by default
        cover::CHyosiFrame* frame = makeCover(name);
        ASSERT_TRUE(frame);
        cover::CHyosiInpView* view = coverView(name.toStdString());
        ASSERT_NE(view, nullptr);
        if (!view->taxCheck()->isChecked()) // the band's choices are the estimate's, kept for the next cover
            QTest::mouseClick(view->taxCheck(), Qt::LeftButton, {},
                              QPoint(6, view->taxCheck()->height() / 2));
        EXPECT_EQ(view->totalEdit()->text(), QStringLiteral("31,846,100"));

        // As narrow as the window goes: a drag of its edge stops at its minimum width.
        frame->resize(1, frame->height());
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the layout the resize posted
        const QWidget* band = view->discountCheck()->parentWidget();
        std::vector<const QWidget*> captions;
        std::vector<const QWidget*> figures;
        for (const QWidget* w : band->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w))
                captions.push_back(w);
            else if (qobject_cast<const QLineEdit*>(w) || dynamic_cast<const CEditCtrl*>(w))
                figures.push_back(w);
        }
        ASSERT_EQ(captions.size(), 10u);
        ASSERT_EQ(figures.size(), 4u);
        for (const QWidget* caption : captions) {
            const std::string text = caption->property("text").toString().toStdString();
            EXPECT_GE(caption->width(), caption->sizeHint().width()) << text << " cut at " << frame->width();
            EXPECT_TRUE(band->rect().contains(caption->geometry())) << text << " past the band's edge";
            for (const QWidget* figure : figures)
                EXPECT_FALSE(caption->geometry().intersects(figure->geometry()))
                    << text << " over a figure at " << frame->width();
        }
        for (const QWidget* figure : figures) {
            EXPECT_TRUE(band->rect().contains(figure->geometry())) << "a figure past the band's edge";
            if (const auto* edit = qobject_cast<const QLineEdit*>(figure)) {
                EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8)
                    << edit->text().toStdString() << " cut";
            }
        }
        closeWindow(frame);
    }
    m_prompter.answer(framework::IDNO); // the changed estimate is not saved
}

// In the main window's area, tabbed as it is by default, a cover window keeps the width its band needs:
// in a main window narrower than that (700 and 600 pixels, 850 in a larger font), the area scrolls
// instead of cutting the band, so each figure of the band comes whole into view with the area's scroll
// bar (its right arrow clicked); and the cover opened again from the tree shows its list form's grid at
// its left edge, the captions of its rows in view.
TEST_F(CoverWindowEndToEnd, ANarrowMainWindowScrollsToTheCoversFiguresInsteadOfCuttingThem)
{
    const std::string file = m_dir.file("本社 新築.QV1").string();
    testsupport::BuildEstimate(file, "W 躯体工事\n  L 鉄骨 q=1 p=1604152.5\n");
    platform::db::Database::open(file)->execute("UPDATE EstData SET Set_Tax = 10, Set_Tax_marume = 1");
    app::CMainFrame& main = start({file});
    ASSERT_TRUE(tree());
    QMdiArea* area = main.workspace().area();
    const struct
    {
        int fontHeight;
        int width;
    } cases[] = {{-12, 700}, {-12, 600}, {-18, 850}};
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontHeight << " at " << c.width);
        m_app->settings().Modify([&](settings::SysSetData& s, settings::ProgramWideSettings&) {
            s.AppFont.height = c.fontHeight;
        });
        m_app->OnSettingsChanged();
        main.resize(c.width, 800);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.width() <= c.width + 1; }, 5000));
        const std::string name = "表紙" + std::to_string(++made);
        if (made > 1)
            m_prompter.answer(framework::IDNO); // the first cover stays the one printed by default
        cover::CHyosiFrame* frame = makeCover(QString::fromStdString(name));
        ASSERT_TRUE(frame);
        // Opened again from the tree (Enter on its node): the window shows, then its list form.
        closeWindow(frame);
        enterOnCoverNode(name);
        frame = coverWindow(name);
        ASSERT_TRUE(frame);
        cover::CHyosiInpView* view = coverView(name);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the layouts the window posted
        EXPECT_EQ(view->grid()->horizontalScrollBar()->value(), 0) << "the grid opens at its left edge";
        EXPECT_GE(view->grid()->visualRect(view->grid()->model()->index(0, 0)).left(), 0) << "its captions";

        const QWidget* band = view->discountCheck()->parentWidget();
        std::vector<const QWidget*> figures;
        for (const QWidget* w : band->findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<const QLineEdit*>(w) || dynamic_cast<const CEditCtrl*>(w)))
                figures.push_back(w);
        ASSERT_EQ(figures.size(), 4u);
        std::sort(figures.begin(), figures.end(), [band](const QWidget* a, const QWidget* b) {
            return a->mapTo(band, QPoint(0, 0)).x() < b->mapTo(band, QPoint(0, 0)).x();
        });
        // Whole when none of the figure lies outside the area's viewport.
        const auto whole = [area](const QWidget* figure) {
            const QRect shown(figure->mapTo(area->viewport(), QPoint(0, 0)), figure->size());
            return area->viewport()->rect().contains(shown);
        };
        QScrollBar* across = area->horizontalScrollBar();
        for (const QWidget* figure : figures) {
            for (int click = 0;
                 click < 200 && !whole(figure) && across->isVisible() && across->value() < across->maximum();
                 ++click) {
                QTest::mouseClick(across, Qt::LeftButton, {},
                                  QPoint(across->width() - 4, across->height() / 2));
                ASSERT_TRUE(testsupport::DeliverPostedEvents());
            }
            EXPECT_TRUE(whole(figure)) << figure->property("text").toString().toStdString() << " cut";
            if (const auto* edit = qobject_cast<const QLineEdit*>(figure)) {
                EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8)
                    << edit->text().toStdString() << " cut";
            }
        }
        closeWindow(frame);
    }
    m_prompter.answer(framework::IDNO); // the changed estimate is not saved
}

} // namespace
