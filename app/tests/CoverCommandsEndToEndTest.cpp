// A cover window's own commands end to end, through the entries a user has: the cover's print and
// preview from the File menu (named and drawn as the cover's, a list's as its work type's), Ctrl+P and the
// window's toolbar (the cover's print dialog, one page on paper, its preview, which offers no work-type
// choice); the designer's master preview and print; 工種階層 bringing up the estimate's tree on the cover's
// node; a value typed on the page kept by the save; the print dialog's discount and tax choices reaching the
// band at once; the developer's commands offered with "-EDIT" only; the band following every kind of undo as
// the cover prints it; the window of an undone new cover closing with it.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainFrameFactory.h"
#include "app/Qvxm4WApp.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/WindSltDlg.h"
#include "app/tests/CoverAppFixture.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiNebikiEdit.h"
#include "cover/HyosiPrintDlg.h"
#include "cover/HyosiSelectDlg.h"
#include "cover/HyosiView.h"
#include "data/EstUndoBuf.h"
#include "data/UndoDataSet.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "files/EstDataDlg.h"
#include "files/model/FileOpener.h"
#include "files/model/OpenRoad.h"
#include "framework/CommandActions.h"
#include "framework/MdiWorkspace.h"
#include "ledgers/MyPropertyPage4.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "platform/registry/Profile.h"
#include "print/EstPrintDlg.h"
#include "print/PrintChkDlg.h"
#include "print/PrintCommands.h"
#include "print/PrintDevices.h"
#include "print/PrtParamPanel.h"
#include "print/PrtPreview.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/Images.h"
#include "testsupport/PdfFiles.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TitleBars.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"
#include "widgets/HyosiNewNameDlg.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EditEx.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace {

using testsupport::PdfPages;

using namespace covere2e;

constexpr const char* kMasterRow = "見積書表紙_B5_横";

class CoverCommandsEndToEnd : public CoverAppTest
{
protected:
    // The commands of the File menu as it opens, in order.
    std::vector<int> fileMenu()
    {
        QMenu* menu = m_app->GetMainFrame()->fileMenu();
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the File menu open";
        std::vector<int> ids;
        for (QAction* a : menu->actions())
            if (const int id = m_app->GetMainFrame()->actions().idOf(a); id != 0 && a->isVisible())
                ids.push_back(id);
        menu->hide();
        return ids;
    }

    // Picks the entry of the File menu as the user does (it must be there and enabled).
    void chooseInFileMenu(int id) { ChooseInFileMenu(m_app->GetMainFrame(), id); }

    // Whether the preview's toolbar holds 表示工種選択.
    static bool offersWorkTypeChoice(const print::CPrtPreview& preview)
    {
        const std::vector<int> buttons = preview.toolBarCommands();
        return std::find(buttons.begin(), buttons.end(), print::CPrtPreview::ID_SHOW_SELECTION) !=
               buttons.end();
    }

    static QWidget* toolButton(cover::CHyosiFrame* frame, int id)
    {
        for (QAction* a : frame->toolBar()->actions())
            if (a->data().toInt() == id)
                return frame->toolBar()->widgetForAction(a);
        return nullptr;
    }

    std::string estimate(const char* lines = "W 仮設工事\n  L 足場 q=1 p=120000\n")
    {
        const std::string file = m_dir.file("本社 改修.QV1").string();
        testsupport::BuildEstimate(file, lines);
        platform::db::Database::open(file)->execute("UPDATE EstData SET Set_Tax = 10, Set_Tax_marume = 1");
        return file;
    }

    static void click(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // The text the cover's page shows in its first text item linked to that code.
    static std::string pageText(cover::CHyosiFrame* frame, int link)
    {
        for (const cover::HCtrlData& item : frame->hyosiDoc()->layout().items)
            if (item.m_Type == cover::kItemText && item.m_LinkItemNo == link)
                return item.m_Str;
        return "<none>";
    }

    // The tree pane's 元に戻す clicked on its toolbar, once it is enabled.
    void clickPaneUndo()
    {
        app::CTreeViewPane& pane = m_app->GetMainFrame()->treePane();
        QAction* undo = pane.actions().action(app::ID_UNDO_ALL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return undo->isEnabled(); }, 5000));
        QWidget* button = pane.toolBar()->widgetForAction(undo);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The window of a new cover of that name, in front, its 宛先 being typed: text is in its editor, not
    // stored yet.
    cover::CHyosiFrame* newCoverTypedInto(const QString& name, const QString& text)
    {
        cover::CHyosiFrame* frame = makeCover(name);
        cover::CHyosiInpView* view = frame ? frame->inputView() : nullptr;
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        bringForward(frame);
        EXPECT_EQ(view->currentRow(), 1); // 宛先
        testsupport::CommitInto(view->editor(), text);
        return frame;
    }

    // The covers of a file as "<covers>:<rows of covers it does not have>".
    static std::string coverRows(const std::string& path)
    {
        const auto db = platform::db::Database::open(path, platform::db::OpenMode::ReadOnly);
        return db
            ->queryValue("SELECT COUNT(*) || ':' || (SELECT COUNT(*) FROM HyosiData d WHERE NOT EXISTS "
                         "(SELECT 1 FROM HyosiTable t WHERE t.TableID = d.TableID)) FROM HyosiTable")
            ->toText();
    }

    static std::optional<std::string> storedValue(const std::string& file, const std::string& cover,
                                                  const std::string& item)
    {
        auto db = platform::db::Database::open(file, platform::db::OpenMode::ReadOnly);
        auto value =
            db->queryValue("SELECT d.Str FROM HyosiData d JOIN HyosiTable t ON d.TableID = t.TableID "
                           "WHERE t.HyosiName = ?1 AND d.Name = ?2 AND d.Type = 1",
                           {cover, item});
        return value ? std::optional<std::string>(value->toText()) : std::nullopt;
    }
};

TEST_F(CoverCommandsEndToEnd, ACoverIsPrintedAndPreviewedFromItsFileMenuCtrlPAndItsToolbar)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    cover::CHyosiInpView* view = frame->inputView();
    ASSERT_NE(view, nullptr);
    bringForward(frame);
    testsupport::CommitInto(view->editor(), QStringLiteral("山田建設"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    std::filesystem::create_directories(m_dir.file("printed"));
    print::PdfPrintDevices devices(m_dir.file("printed"));
    tree()->printCommands().setDevices(&devices);
    framework::CommandActions& actions = m_app->GetMainFrame()->actions();

    // In the cover's window the File menu offers the cover's print and preview before the estimate's,
    // and Ctrl+P is the cover's.
    const std::vector<int> entries = fileMenu();
    const auto at = [&](int id) { return std::find(entries.begin(), entries.end(), id) - entries.begin(); };
    ASSERT_LT(at(app::ID_EST_FILE_PRINT_K), static_cast<long>(entries.size()));
    EXPECT_EQ(at(app::ID_EST_FILE_PRINT_PREVIEW_K), at(app::ID_EST_FILE_PRINT_K) + 1);
    EXPECT_EQ(at(app::ID_EST_FILE_PRINT), at(app::ID_EST_FILE_PRINT_K) + 2);
    EXPECT_EQ(actions.action(app::ID_EST_FILE_PRINT_K)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(actions.action(app::ID_EST_FILE_PRINT)->shortcut().isEmpty());

    // Ctrl+P: the cover's print dialog, the check before printing, one page with what was typed.
    std::string caption;
    m_dialogs.then<cover::CHyosiPrintDlg>([&](cover::CHyosiPrintDlg* dlg) {
        caption = dlg->windowTitle().toStdString();
        ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT);
    });
    m_dialogs.then<print::CPrintChkDlg>(
        [](print::CPrintChkDlg* check) { ClickLater(check, print::CPrintChkDlg::IDC_OK); });
    testsupport::FocusField(view->editor());
    QTest::keyClick(view->editor(), Qt::Key_P, Qt::ControlModifier);
    waitForDialogs();
    EXPECT_EQ(caption.rfind("表紙印刷設定 ", 0), 0u) << caption;
    ASSERT_FALSE(devices.lastFile().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(devices.lastFile()); }, 10000));
    const std::filesystem::path printed = devices.lastFile();
    EXPECT_EQ(PdfPages(printed), 1);
    const QString page = PdfText(printed);
    EXPECT_TRUE(page.contains(QStringLiteral("山田建設"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("１２０，０００"))) << page.toStdString();

    // The File menu's 表紙の印刷プレビュー: the dialog in its preview mode, then the cover's one page.
    m_dialogs.then<cover::CHyosiPrintDlg>([&](cover::CHyosiPrintDlg* dlg) {
        caption = dlg->windowTitle().toStdString();
        ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT);
    });
    chooseInFileMenu(app::ID_EST_FILE_PRINT_PREVIEW_K);
    waitForDialogs();
    EXPECT_EQ(caption.rfind("表紙印刷ﾌﾟﾚﾋﾞｭｰ設定 ", 0), 0u) << caption;
    print::CPrtPreview* preview = tree()->printCommands().preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
    // A cover has no work types to choose among: its preview offers no 表示工種選択.
    EXPECT_FALSE(offersWorkTypeChoice(*preview));
    EXPECT_FALSE(preview->RunCommand(print::CPrtPreview::ID_SHOW_SELECTION));
    preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree()->printCommands().preview(); }, 5000));

    // The window's toolbar: 印刷 opens the same dialog; its Cancel prints nothing.
    bringForward(frame);
    bool asked = false;
    m_dialogs.then<cover::CHyosiPrintDlg>([&](cover::CHyosiPrintDlg* dlg) {
        asked = true;
        ClickLater(dlg, cover::CHyosiPrintDlg::IDC_CANCEL);
    });
    QWidget* print = toolButton(frame, cover::CHyosiFrame::ID_COVER_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    waitForDialogs();
    EXPECT_TRUE(asked);
    EXPECT_EQ(devices.lastFile(), printed);
    ASSERT_NE(toolButton(frame, cover::CHyosiFrame::ID_COVER_PREVIEW), nullptr);

    // The cover's window gone, 印刷 and Ctrl+P are the estimate's again.
    closeWindow(frame);
    testsupport::WaitUntil([&] {
        return actions.action(app::ID_EST_FILE_PRINT)->shortcut() == QKeySequence(QStringLiteral("Ctrl+P"));
    });
    const std::vector<int> after = fileMenu();
    EXPECT_EQ(std::find(after.begin(), after.end(), app::ID_EST_FILE_PRINT_K), after.end());
    EXPECT_EQ(actions.action(app::ID_EST_FILE_PRINT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(actions.action(app::ID_EST_FILE_PRINT_K)->shortcut().isEmpty());
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// The File menu's print of the window in front names and draws what that window prints, each time
// another window comes in front: with 仮設工事's list leading 工種の印刷 and 工種の印刷プレビュー with
// the work type's glyph "工", with the cover's window 表紙の印刷 and 表紙の印刷プレビュー with the cover's
// "表", and with the list again the work type's; the text of a toolbar button of the entry follows too.
TEST_F(CoverCommandsEndToEnd, TheFileMenusWindowPrintEntriesDrawWhatTheWindowInFrontPrints)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    app::CMainFrame* main = m_app->GetMainFrame();
    const auto glyph = [](const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); };
    const auto expectEntries = [&](const char* what, const char* mark, const char* print, const char* preview,
                                   const char* button) {
        SCOPED_TRACE(what);
        QMenu* menu = main->fileMenu();
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the File menu open";
        framework::CommandActions& actions = main->actions();
        for (const auto& [id, text] : {std::pair{app::ID_EST_FILE_PRINT_K, print},
                                       std::pair{app::ID_EST_FILE_PRINT_PREVIEW_K, preview}}) {
            QAction* entry = actions.action(id);
            EXPECT_TRUE(menu->actions().contains(entry)) << text;
            EXPECT_EQ(entry->text(), QString::fromUtf8(text));
            EXPECT_TRUE(testsupport::SameImage(glyph(entry->icon()), glyph(app::MakeCommandIcon(mark))))
                << text;
        }
        EXPECT_EQ(actions.action(app::ID_EST_FILE_PRINT_K)->iconText(), QString::fromUtf8(button));
        menu->hide();
    };
    // 仮設工事's list in the pane, the keyboard in its grid.
    EnterOnWorkType(tree(), tree()->model().topWorkType()->children.front()->id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->treePane().detailView() != nullptr; }));
    auto* list = dynamic_cast<CEstView*>(main->treePane().detailView());
    ASSERT_TRUE(list);
    const auto listLeads = [&] {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        list->gridArea()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->router().route().front() == list; }));
    };
    listLeads();
    expectEntries("the list", "工", "工種の印刷(&K)...", "工種の印刷プレビュー(&W)", "工種の印刷");

    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    bringForward(frame);
    testsupport::FocusField(frame->inputView()->editor());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto* leading = dynamic_cast<const QWidget*>(m_app->router().route().front());
        return leading && frame->isAncestorOf(leading);
    })) << "the cover's window leads the menus";
    expectEntries("the cover", "表", "表紙の印刷(&K)...", "表紙の印刷プレビュー(&W)", "表紙の印刷");

    closeWindow(frame);
    listLeads();
    expectEntries("the list again", "工", "工種の印刷(&K)...", "工種の印刷プレビュー(&W)", "工種の印刷");
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// ウインドウ > ウインドウ... (Alt+W, W: the window list; ウインドウ一覧 waits for a second window) with the
// keyboard in the tree pane: the cover's window chosen and shown takes
// the keyboard, though it was the window in front of the area already, and what is typed next goes into
// its field.
TEST_F(CoverCommandsEndToEnd, TheWindowListGivesTheKeyboardToTheWindowItShows)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    app::CMainFrame* main = m_app->GetMainFrame();
    bringForward(frame);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    testsupport::FocusField(tree()->treeCtrl()); // a click in the pane's tree
    ASSERT_EQ(main->workspace().activeFrame(), frame);

    m_dialogs.then<app::CWindSltDlg>([frame](app::CWindSltDlg* dialog) {
        const QList<QListWidgetItem*> rows =
            dialog->list()->findItems(frame->windowTitle(), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {},
                          dialog->list()->visualItemRect(rows.front()).center());
        QTest::mouseClick(dialog->showButton(), Qt::LeftButton);
    });
    testsupport::TypeMenuKeys(*main, Qt::Key_W, {Qt::Key_W});
    waitForDialogs();
    main->activateWindow(); // the test platform gives the activation back to no window
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    testsupport::WaitUntil([&] { return frame->isAncestorOf(QApplication::focusWidget()); });
    ASSERT_TRUE(frame->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard is in "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_EQ(QApplication::focusWidget(), frame->inputView()->editor());
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// A work type opened in the tree pane (Return on 仮設工事), and at once a click on the cover window
// beside the pane: the list's editor, which takes the keyboard a moment after the list opened, leaves it
// in the cover's field the user went to.
TEST_F(CoverCommandsEndToEnd, AListJustOpenedInThePaneLeavesTheKeyboardInTheWindowClickedBesideIt)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    app::CMainFrame* main = m_app->GetMainFrame();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EnterOnWorkType(tree(), tree()->model().topWorkType()->children.front()->id); // 仮設工事
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->treePane().detailView() != nullptr; }));
    bringForward(frame); // the click on the cover, before the list's moment has passed
    QWidget* field = frame->inputView()->editor();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::qWait(500); // the list's moment passes
    EXPECT_EQ(QApplication::focusWidget(), field)
        << "the keyboard is in "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// The cover's print dialog, opened from the File menu for the print and for the preview, is as wide as
// a window manager's title bar needs for its title, the estimate's code and name in it
// ("表紙印刷ﾌﾟﾚﾋﾞｭｰ設定 [K-2024-118]:本社改修工事…"): the title reads whole.
TEST_F(CoverCommandsEndToEnd, TheCoversPrintDialogShowsItsTitleWhole)
{
    const std::string file = estimate();
    platform::db::Database::open(file)->execute(
        "UPDATE EstData SET Code = 'K-2024-118', Name = '本社改修工事（第二期 東棟・西棟 外構含む）'");
    start({file});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    for (const int id : {app::ID_EST_FILE_PRINT_K, app::ID_EST_FILE_PRINT_PREVIEW_K}) {
        SCOPED_TRACE(id);
        std::string title;
        std::string cut = "no dialog";
        m_dialogs.then<cover::CHyosiPrintDlg>([&](cover::CHyosiPrintDlg* dlg) {
            title = dlg->windowTitle().toStdString();
            cut = testsupport::CutTitleFault(*dlg);
            ClickLater(dlg, cover::CHyosiPrintDlg::IDC_CANCEL);
        });
        bringForward(frame);
        chooseInFileMenu(id);
        waitForDialogs();
        EXPECT_NE(title.find("[K-2024-118]:本社改修工事（第二期 東棟・西棟 外構含む）"), std::string::npos)
            << title;
        EXPECT_EQ(cut, "");
    }
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

TEST_F(CoverCommandsEndToEnd, TheDesignerPreviewsAndPrintsAMasterFromItsWindow)
{
    start({"-EDIT"}, {1200, 800}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar and its toolbars
    });
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QString::fromUtf8(kMasterRow));
        ClickLater(dlg, 1);
    });
    chooseInFileMenu(app::ID_EDIT_COVER_MASTER);
    waitForDialogs();
    cover::CHyosiFrame* frame = coverWindow(kMasterRow);
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    bringForward(frame);
    cover::CHyosiView* view = frame->layoutView();
    ASSERT_EQ(view->mode(), cover::CHyosiView::DesignMode);
    std::filesystem::create_directories(m_dir.file("printed"));
    print::PdfPrintDevices devices(m_dir.file("printed"));
    view->setPrintDevices(&devices);
    // The master's longest text, as the paper shows it (the spacing of its characters aside).
    QString text;
    for (const cover::HCtrlData& item : view->designLayout().items)
        if (item.m_Type == cover::kItemText && QString::fromStdString(item.m_Str).size() > text.size())
            text = QString::fromStdString(item.m_Str);
    ASSERT_FALSE(text.isEmpty());
    const auto onPaper = [&text](const std::filesystem::path& pdf) {
        static const QRegularExpression blanks(QStringLiteral("[ 　\\n]"));
        return PdfText(pdf).remove(blanks).contains(QString(text).remove(blanks));
    };

    // 工種階層 has no estimate to show in the designer.
    QWidget* treeButton = toolButton(frame, cover::CHyosiFrame::IDM_SHOWTREEWINDOW);
    ASSERT_NE(treeButton, nullptr);
    m_app->GetMainFrame()->actions().updateAll();
    EXPECT_FALSE(m_app->router().isEnabled(cover::CHyosiFrame::IDM_SHOWTREEWINDOW));

    // The File menu's preview: the master's page; the preview's print button puts it on paper.
    chooseInFileMenu(app::ID_EST_FILE_PRINT_PREVIEW_K);
    print::CPrtPreview* preview = view->designPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_FALSE(offersWorkTypeChoice(*preview));
    EXPECT_FALSE(preview->RenderPage(1, 50).isNull());
    // The preview window stands whole on the screen of the window it previews for.
    ASSERT_NE(preview->screen(), nullptr);
    EXPECT_TRUE(preview->screen()->availableGeometry().contains(preview->frameGeometry()))
        << preview->frameGeometry().x() << "," << preview->frameGeometry().y() << " "
        << preview->frameGeometry().width() << "x" << preview->frameGeometry().height() << " on "
        << preview->screen()->availableGeometry().width() << "x"
        << preview->screen()->availableGeometry().height();
    ASSERT_TRUE(preview->RunCommand(print::CPrtPreview::ID_PREVIEW_PRINT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !devices.lastFile().empty(); }, 10000));
    const std::filesystem::path first = devices.lastFile();
    EXPECT_TRUE(onPaper(first)) << text.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->designPreview(); }, 5000));

    // Ctrl+P in the designer prints the master's page.
    bringForward(frame);
    view->area()->setFocus();
    QTest::keyClick(view->area(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices.lastFile() != first; }, 10000));
    EXPECT_TRUE(onPaper(devices.lastFile())) << text.toStdString();

    // With the developer switch the toolbar customisation offers the developer's commands.
    bool listed = false;
    m_dialogs.then<app::CToolbarCustomizeDlg>([&](app::CToolbarCustomizeDlg* dlg) {
        for (int i = 0; i < dlg->commandList()->count(); ++i)
            listed = listed ||
                     dlg->commandList()->item(i)->data(Qt::UserRole).toInt() == app::ID_EDIT_COVER_MASTER;
        QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
    });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::ID_VIEW_CUSTOMIZE)->trigger();
    waitForDialogs();
    EXPECT_TRUE(listed);
}

TEST_F(CoverCommandsEndToEnd, TheDevelopersCommandsAreNotOfferedWithoutTheDeveloperSwitch)
{
    // A layout kept from a start with the switch put 表紙ﾏｽﾀｰ編集 on the standard toolbar.
    start({estimate()}, {1200, 800}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1);
        profile.WriteProfileString("MainFrameToolBars", "ToolBar128", "341,57600");
    });
    framework::CommandActions& actions = m_app->GetMainFrame()->actions();
    auto* standard = m_app->GetMainFrame()->findChild<QToolBar*>(QStringLiteral("ToolBar128"));
    ASSERT_NE(standard, nullptr);
    EXPECT_FALSE(standard->actions().contains(actions.action(app::ID_EDIT_COVER_MASTER)));
    EXPECT_TRUE(standard->actions().contains(actions.action(app::ID_FILE_NEW)));
    std::vector<int> offered;
    std::vector<int> nameless;
    m_dialogs.then<app::CToolbarCustomizeDlg>([&](app::CToolbarCustomizeDlg* dlg) {
        for (int i = 0; i < dlg->commandList()->count(); ++i) {
            const QListWidgetItem* entry = dlg->commandList()->item(i);
            offered.push_back(entry->data(Qt::UserRole).toInt());
            if (entry->text().trimmed().isEmpty())
                nameless.push_back(offered.back());
        }
        QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
    });
    actions.updateAll();
    actions.action(app::ID_VIEW_CUSTOMIZE)->trigger();
    waitForDialogs();
    ASSERT_FALSE(offered.empty());
    for (const int id : {app::ID_EDIT_COVER_MASTER, app::ID_DEV_SQL_STATEMENT, app::ID_DEV_PASTE_REPEAT,
                         app::ID_DEV_COVER_TEST, app::ID_DEV_COVER_ITEM_DIALOG, app::ID_DEV_GRID_SETTINGS})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), id), offered.end()) << id;
    EXPECT_EQ(nameless, std::vector<int>{}) << "every command offered has a name";
    m_prompter.answer(framework::IDNO);
}

TEST_F(CoverCommandsEndToEnd, TheTreeButtonBringsUpTheTreeOnTheCoversNode)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    app::CTreeViewPane& pane = m_app->GetMainFrame()->treePane();
    // Where the tree pane shows and where the user hid it, the button brings it up on the cover.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        tree()->treeCtrl()->selectNode(tree()->model().topWorkType());
        if (hidden)
            pane.hide();
        bringForward(frame);
        QWidget* button = toolButton(frame, cover::CHyosiFrame::IDM_SHOWTREEWINDOW);
        ASSERT_NE(button, nullptr);
        m_app->GetMainFrame()->actions().updateAll();
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
        testsupport::WaitUntil([&] {
            const tree::TreeNode* caret = tree()->treeCtrl()->caretNode();
            return pane.isVisible() && pane.mode() == app::CTreeViewPane::TreeShown && caret &&
                   caret->kind == tree::NodeKind::Cover && caret->text == "本社表紙" &&
                   tree()->treeCtrl()->hasFocus();
        });
        EXPECT_TRUE(pane.isVisible());
        EXPECT_EQ(pane.mode(), app::CTreeViewPane::TreeShown);
        const tree::TreeNode* caret = tree()->treeCtrl()->caretNode();
        ASSERT_NE(caret, nullptr);
        EXPECT_EQ(caret->kind, tree::NodeKind::Cover);
        EXPECT_EQ(caret->text, "本社表紙");
        EXPECT_TRUE(tree()->treeCtrl()->hasFocus());
    }
    m_prompter.answer(framework::IDNO);
}

TEST_F(CoverCommandsEndToEnd, AValueTypedOnTheCoversPageIsInTheSavedFile)
{
    const std::string file = estimate();
    platform::db::Database::open(file)->execute("UPDATE EstData SET Set_HyosiInpMode = 0");
    start({file});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->showsInputView());
    cover::CHyosiView* page = frame->layoutView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->editor()->isVisible(); }, 5000));
    ASSERT_EQ(page->findItem(page->editedItemNo())->m_Name, "宛先");
    bringForward(frame);
    testsupport::CommitInto(page->editor(), QStringLiteral("山田建設")); // typed, not yet left
    chooseInFileMenu(app::ID_FILE_SAVE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree()->estDoc()->IsFileModified(); }, 10000));
    EXPECT_EQ(storedValue(file, "本社表紙", "宛先"), "山田建設");
    EXPECT_EQ(page->editor()->GetText(), "山田建設");
}

TEST_F(CoverCommandsEndToEnd, ThePrintDialogsDiscountAndTaxReachTheBandAtOnce)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    cover::CHyosiInpView* view = frame->inputView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->taxCheck()->isChecked());
    bringForward(frame);
    // The estimate's print dialog from the cover's window: its tax choice shows in the band while the
    // dialog is open; Esc puts it back, and the band follows.
    bool shownInBand = false;
    QString total;
    m_dialogs.then<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
        QCheckBox* tax = dlg->panel()->taxCheck();
        ASSERT_NE(tax, nullptr);
        QTest::mouseClick(tax, Qt::LeftButton, {}, QPoint(6, tax->height() / 2));
        testsupport::WaitUntil([&] {
            return view->taxCheck()->isChecked() && view->totalEdit()->text() == QStringLiteral("132,000");
        });
        shownInBand = view->taxCheck()->isChecked();
        total = view->totalEdit()->text();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    chooseInFileMenu(app::ID_EST_FILE_PRINT);
    waitForDialogs();
    EXPECT_TRUE(shownInBand);
    EXPECT_EQ(total, QStringLiteral("132,000"));
    testsupport::WaitUntil([&] { return !view->taxCheck()->isChecked(); });
    EXPECT_FALSE(view->taxCheck()->isChecked());
    m_prompter.answer(framework::IDNO);
}

// The page of an estimate's cover shows what its paper prints: its linked texts, the total with the
// discount and tax among them, follow the band's choices made in the list form, the print dialog's
// choices made while the page shows, and the header.
TEST_F(CoverCommandsEndToEnd, TheCoversPageShowsItsLinkedTextsAsTheyChange)
{
    start({estimate()});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    cover::CHyosiInpView* view = frame->inputView();
    ASSERT_NE(view, nullptr);
    bringForward(frame);
    EXPECT_EQ(pageText(frame, 18), "￥１２０，０００-");

    // 値引印刷 with 1,234 and 消費税印刷 in the list form, then the page from the toolbar.
    click(view->discountCheck());
    testsupport::FocusField(view->discountEdit());
    QTest::keyClicks(view->discountEdit(), QStringLiteral("1234"));
    click(view->taxCheck());
    testsupport::WaitUntil([&] { return view->totalEdit()->text() == QStringLiteral("130,643"); });
    EXPECT_EQ(view->totalEdit()->text(), QStringLiteral("130,643"));
    m_app->GetMainFrame()->actions().updateAll();
    QWidget* swap = toolButton(frame, cover::CHyosiFrame::ID_INPUT_FORM);
    ASSERT_NE(swap, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return swap->isEnabled(); }, 5000));
    QTest::mouseClick(swap, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->showsInputView(); }, 5000));
    EXPECT_EQ(pageText(frame, 18), "￥１３０，６４３-");

    // The estimate's print dialog while the page shows: 値引印刷 off reaches the page at once; Esc puts
    // it back, and the page follows.
    std::string whileOpen;
    m_dialogs.then<print::CEstPrintDlg>([&](print::CEstPrintDlg* dlg) {
        click(dlg->panel()->discountCheck());
        testsupport::WaitUntil([&] { return pageText(frame, 18) == "￥１３２，０００-"; });
        whileOpen = pageText(frame, 18);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    chooseInFileMenu(app::ID_EST_FILE_PRINT);
    waitForDialogs();
    EXPECT_EQ(whileOpen, "￥１３２，０００-");
    testsupport::WaitUntil([&] { return pageText(frame, 18) == "￥１３０，６４３-"; });
    EXPECT_EQ(pageText(frame, 18), "￥１３０，６４３-");

    // The header's construction place, changed in 概要 while the page shows.
    m_dialogs.then<CEstDataDlg>([](CEstDataDlg* dlg) {
        dlg->placeEdit()->setFocus();
        dlg->placeEdit()->selectAll();
        testsupport::CommitInto(dlg->placeEdit(), QStringLiteral("本社ビル"));
        QMetaObject::invokeMethod(dlg, "accept", Qt::QueuedConnection);
    });
    tree::EstTreeModel& model = tree()->model();
    tree()->treeCtrl()->setFocus();
    tree()->treeCtrl()->setCurrentIndex(model.indexOf(model.FindSpecialRoot(2)));
    QTest::keyClick(tree()->treeCtrl(), Qt::Key_Return);
    waitForDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText(frame, 6) == "本社ビル"; }, 5000))
        << pageText(frame, 6);

    // The company name saved on the estimate's settings' company page reaches the page when the sheet
    // closes.
    m_dialogs.then<ledgers::CSysSetPropSheet>([](ledgers::CSysSetPropSheet* sheet) {
        ledgers::CMyPropertyPage4* company = sheet->companyPage();
        ASSERT_TRUE(sheet->showPage(sheet->stack()->indexOf(company)));
        company->askSaveName = [](const std::string& proposed) {
            return std::optional<std::string>(proposed);
        };
        company->field(3)->setFocus();
        company->field(3)->selectAll();
        testsupport::CommitInto(company->field(3), QStringLiteral("山田工務店"));
        QTest::mouseClick(company->saveButton(), Qt::LeftButton);
        QMetaObject::invokeMethod(sheet, "accept", Qt::QueuedConnection);
    });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::IDM_ESTTREESYSTEMSET)->trigger(); // ツール > 見積書の設定
    waitForDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText(frame, 11) == "山田工務店"; }, 5000))
        << pageText(frame, 11);
    m_prompter.answer(framework::IDNO);
}

// The cover toolbar's buttons follow the command route whenever a cover window becomes the active one:
// a pasted cover opened from the tree while another cover window is in front, and an estimate's cover
// in front again when the designer over it closes, offer 入力形式切替, 印刷 and 印刷ﾌﾟﾚﾋﾞｭｰ at once.
TEST_F(CoverCommandsEndToEnd, TheToolbarFollowsTheCommandRouteAtEveryActivation)
{
    const std::string file = estimate();
    start({"-EDIT"}); // the designer's command
    ASSERT_EQ(m_app->openRoad().Open(file, files::FileOpener::UserOpen()), files::OpenOutcome::Opened);
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* first = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(first, nullptr);
    bringForward(first);
    const auto offered = [](cover::CHyosiFrame* frame) {
        std::vector<int> grey;
        for (const int id : {cover::CHyosiFrame::ID_INPUT_FORM, cover::CHyosiFrame::ID_COVER_PRINT,
                             cover::CHyosiFrame::ID_COVER_PREVIEW}) {
            QWidget* button = toolButton(frame, id);
            if (!button || !button->isEnabled())
                grey.push_back(id);
        }
        return grey;
    };
    // Once the window is the active one and the events its activation posted have run, without
    // waiting for anything else to happen (the main window's idle update would offer the buttons in the
    // end whatever the activation did).
    const auto activated = [&](cover::CHyosiFrame* frame) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return m_app->GetMainFrame()->workspace().activeFrame() == frame; }, 5000));
        EXPECT_TRUE(testsupport::DeliverPostedEvents());
    };
    const auto settledOffered = [&](cover::CHyosiFrame* frame) {
        activated(frame);
        return offered(frame);
    };
    ASSERT_EQ(settledOffered(first), std::vector<int>{});

    // The cover copied and pasted in the tree (a click on its node and Ctrl+C, a click on it again and
    // Ctrl+V), then opened from its node with Enter while the first cover's window is in front.
    clickCoverNode("本社表紙");
    ctrlKeyInTree(Qt::Key_C, app::ID_EDIT_COPY);
    m_dialogs.then<CHyosiNewNameDlg>([](CHyosiNewNameDlg* dlg) {
        testsupport::CommitInto(dlg->nameField(), QStringLiteral("支店表紙"));
        QMetaObject::invokeMethod(dlg->okButton(), "click", Qt::QueuedConnection);
    });
    clickCoverNode("本社表紙");
    ctrlKeyInTree(Qt::Key_V, app::ID_EDIT_PASTE);
    waitForDialogs();
    bringForward(first);
    enterOnCoverNode("支店表紙");
    cover::CHyosiFrame* pasted = coverWindow("支店表紙");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(settledOffered(pasted), std::vector<int>{}) << "the pasted cover's window";

    // The designer opened over an estimate's cover, then closed: the cover's buttons again.
    m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
        ChooseLine(dlg, QString::fromUtf8(kMasterRow));
        ClickLater(dlg, 1);
    });
    m_app->GetMainFrame()->actions().updateAll();
    m_app->GetMainFrame()->actions().action(app::ID_EDIT_COVER_MASTER)->trigger();
    waitForDialogs();
    cover::CHyosiFrame* designer = coverWindow(kMasterRow);
    ASSERT_NE(designer, nullptr);
    activated(designer);
    designer->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CoverWindow(m_app->windowMap(), kMasterRow); }, 5000));
    auto* front = dynamic_cast<cover::CHyosiFrame*>(m_app->GetMainFrame()->workspace().activeFrame());
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(settledOffered(front), std::vector<int>{}) << "the cover in front after the designer closed";
    m_prompter.answer(framework::IDNO);
}

// The undo of a new cover closes its window before it puts the file back; a value still being typed in
// the window's editor then (no question came first to store it: the undo store's own step, as the undo
// runs it) is not written as the window goes, so it never becomes a row of the cover that is leaving.
// The undo then leaves neither the cover nor a row of it.
TEST_F(CoverCommandsEndToEnd, AnUndoClosingACoverWindowWritesNothingTypedThere)
{
    const std::string file = estimate();
    start({file});
    ASSERT_TRUE(tree());
    const std::string work = tree()->estDoc()->workPath();
    QPointer<cover::CHyosiFrame> frame =
        newCoverTypedInto(QStringLiteral("本社表紙"), QStringLiteral("Yamada"));
    ASSERT_TRUE(frame);
    ASSERT_NE(storedValue(work, "本社表紙", "宛先"), "Yamada") << "still in the editor";

    // The undo's first part: the windows whose cover the step lacks close.
    CEstUndoBuf* undo = m_app->windowServices().editBuffers.undoBuf();
    ASSERT_NE(undo, nullptr);
    int kind = 0;
    int step = 0;
    ASSERT_EQ(undo->GetLastUndoStep(work, "_ALL", &kind, &step), 1);
    ASSERT_EQ(std::string(estdata::UndoKindName(kind)), "表紙新規作成");
    undo->CloseWindowsMissingFromStep(work, kind, step);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000)) << "the window stayed";
    EXPECT_NE(storedValue(work, "本社表紙", "宛先"), "Yamada") << "written as the window closed";

    // The rest of it, from the tree pane's 元に戻す: no cover, no row of one.
    clickPaneUndo();
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    EXPECT_TRUE(tree()->model().FindSpecialRoot(1)->children.empty());
    EXPECT_EQ(coverRows(work), "0:0");
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// A window left showing a cover the file no longer has (its rows taken from the file behind it) writes
// no row of it back as it closes with its close box, though a value is still being typed in its editor.
TEST_F(CoverCommandsEndToEnd, AWindowOfACoverTheFileNoLongerHasWritesNoRowOfItAsItCloses)
{
    const std::string file = estimate();
    start({file});
    ASSERT_TRUE(tree());
    const std::string work = tree()->estDoc()->workPath();
    cover::CHyosiFrame* frame = newCoverTypedInto(QStringLiteral("本社表紙"), QStringLiteral("Yamada"));
    ASSERT_TRUE(frame);
    platform::db::Database::open(work)->execute("DELETE FROM HyosiData");
    platform::db::Database::open(work)->execute("DELETE FROM HyosiTable");
    ASSERT_EQ(coverRows(work), "0:0");
    closeWindow(frame);
    EXPECT_EQ(coverRows(work), "0:0");
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

// An undo that keeps a cover's window while it puts the cover's rows back as they were (the tree's 元に戻す
// of a second cover, made after a value was typed into the first, the first's window open again and the
// value typed over, that typing taken back too): the kept window shows the value the file holds again,
// and closing it leaves that value in the file.
TEST_F(CoverCommandsEndToEnd, ACoverWindowAnUndoKeepsShowsTheValuesItPutBack)
{
    const std::string file = estimate();
    start({file});
    ASSERT_TRUE(tree());
    const std::string work = tree()->estDoc()->workPath();
    // 宛先 of the cover's window typed and left with Enter: the row holds it.
    const auto type = [&](cover::CHyosiFrame* frame, const QString& text) {
        bringForward(frame);
        cover::CHyosiInpView* view = frame->inputView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->currentRow(), 1); // 宛先
        view->editor()->selectAll();
        testsupport::CommitInto(view->editor(), text);
        QTest::keyClick(view->editor(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    };
    cover::CHyosiFrame* first = makeCover(QStringLiteral("本社表紙"));
    ASSERT_TRUE(first);
    type(first, QStringLiteral("山田建設"));
    ASSERT_EQ(storedValue(work, "本社表紙", "宛先"), "山田建設");

    // A second cover (its window takes the first's place), closed; the first opened again from the
    // tree and its 宛先 typed over.
    m_prompter.answer(framework::IDNO); // the first cover stays the one printed by default
    cover::CHyosiFrame* second = makeCover(QStringLiteral("支店表紙"));
    ASSERT_TRUE(second);
    closeWindow(second);
    enterOnCoverNode("本社表紙");
    QPointer<cover::CHyosiFrame> kept = coverWindow("本社表紙");
    ASSERT_TRUE(kept);
    type(kept, QStringLiteral("鈴木工務店"));
    ASSERT_EQ(storedValue(work, "本社表紙", "宛先"), "鈴木工務店");

    // The tree's 元に戻す of 表紙新規作成, the typing after it taken back too.
    m_prompter.answer(framework::IDYES);
    clickPaneUndo();
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
    ASSERT_TRUE(kept) << "the first cover's window went";
    EXPECT_EQ(CoverWindow(m_app->windowMap(), "支店表紙"), nullptr);
    EXPECT_EQ(storedValue(work, "本社表紙", "宛先"), "山田建設");
    cover::CHyosiInpView* view = kept->inputView();
    ASSERT_NE(view, nullptr);
    const auto shown = [&] {
        return view->grid()->item(0, 1) ? view->grid()->item(0, 1)->text() : QString();
    };
    testsupport::WaitUntil([&] { return shown() == QStringLiteral("山田建設"); });
    EXPECT_EQ(shown(), QStringLiteral("山田建設"));

    closeWindow(kept);
    EXPECT_EQ(storedValue(work, "本社表紙", "宛先"), "山田建設");
    m_prompter.answer(framework::IDNO); // the estimate is not saved at the end
}

} // namespace

// Ctrl+C and Ctrl+V in the tree copy and paste covers as the tree's right-click menu does, and so does
// 編集 > 貼り付け: with no cover window open, and with one in front before the tree took the focus
// (the keys reach the tree, never the cover window's field).
TEST_F(CoverCommandsEndToEnd, CtrlCAndCtrlVInTheTreeCopyAndPasteCovers)
{
    m_withLedgers = true;
    start({estimate()}, {1200, 800}, [](platform::Profile& profile) {
        profile.WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1); // the menu bar with 編集
    });
    ASSERT_TRUE(tree());
    // The unit ledger in its pane, as a user's main window shows it: its own Ctrl+C (copy the unit)
    // must not take the key from the tree.
    app::CMainFrame& frame = *m_app->GetMainFrame();
    ASSERT_NE(frame.unitLedger(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.unitPane()->isVisible(); }, 5000));
    cover::CHyosiFrame* first = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(first, nullptr);
    closeWindow(first);

    tree::EstTreeModel& model = tree()->model();
    // The name dialog of the paste: the name it proposes (the copied cover's), and the new name.
    std::string proposed;
    const auto namePaste = [&](const QString& name) {
        m_dialogs.then<CHyosiNewNameDlg>([&proposed, name](CHyosiNewNameDlg* dlg) {
            proposed = dlg->nameField()->text().toStdString();
            testsupport::CommitInto(dlg->nameField(), name);
            QMetaObject::invokeMethod(dlg->okButton(), "click", Qt::QueuedConnection);
        });
    };
    const auto covers = [&] {
        std::vector<std::string> names;
        for (const auto& child : model.FindSpecialRoot(1)->children)
            names.push_back(child->text);
        return names;
    };

    // A click on the node copied and Ctrl+C, a click on the node pasted at and Ctrl+V, the paste named.
    const auto copyAndPaste = [&](const std::string& from, const std::string& at, const QString& name) {
        clickCoverNode(from);
        ctrlKeyInTree(Qt::Key_C, app::ID_EDIT_COPY);
        clickCoverNode(at);
        namePaste(name);
        ctrlKeyInTree(Qt::Key_V, app::ID_EDIT_PASTE);
        waitForDialogs();
    };

    // No cover window open: Ctrl+C on the cover, Ctrl+V on "[表紙]".
    copyAndPaste("本社表紙", "[表紙]", QStringLiteral("支店表紙"));
    EXPECT_EQ(proposed, "本社表紙");
    EXPECT_EQ(covers(), (std::vector<std::string>{"本社表紙", "支店表紙"}));

    // The first cover's window in front, then a click on the other cover: Ctrl+C copies that one, and
    // Ctrl+V on a cover pastes it.
    enterOnCoverNode("本社表紙");
    cover::CHyosiFrame* open = coverWindow("本社表紙");
    ASSERT_NE(open, nullptr);
    bringForward(open);
    copyAndPaste("支店表紙", "本社表紙", QStringLiteral("営業所表紙"));
    EXPECT_EQ(proposed, "支店表紙") << "the cover clicked in the tree was copied";
    EXPECT_EQ(covers(), (std::vector<std::string>{"本社表紙", "支店表紙", "営業所表紙"}));

    // 編集 > 貼り付け with the cover's window still open, chosen from the tree.
    clickCoverNode("[表紙]");
    QMenu* edit = nullptr;
    for (QAction* top : m_app->GetMainFrame()->menuBar()->actions())
        if (top->text() == QStringLiteral("編集(&E)"))
            edit = top->menu();
    ASSERT_NE(edit, nullptr);
    namePaste(QStringLiteral("工場表紙"));
    edit->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->isVisible(); }, 5000)) << "the 編集 menu open";
    QAction* paste = m_app->GetMainFrame()->actions().action(app::ID_EDIT_PASTE);
    ASSERT_TRUE(edit->actions().contains(paste));
    ASSERT_TRUE(paste->isEnabled());
    edit->setActiveAction(paste);
    QTest::keyClick(edit, Qt::Key_Return);
    waitForDialogs();
    EXPECT_EQ(proposed, "支店表紙");
    EXPECT_EQ(covers(), (std::vector<std::string>{"本社表紙", "支店表紙", "営業所表紙", "工場表紙"}));
    m_prompter.answer(framework::IDNO);
}

// The band of an open cover follows every undo at once, as it follows every other change of the
// estimate's amounts: a line undo (編集 > [行]元に戻す), the tree's whole-estimate 元に戻す and the undo
// of a rate run leave it showing what the file holds and what the cover prints (the page of its
// 表紙の印刷プレビュー).
TEST_F(CoverCommandsEndToEnd, TheBandFollowsEveryKindOfUndo)
{
    const std::string file =
        estimate("W 仮設工事\n  L 足場 q=1 p=120000 p2=100000\n  L 養生 q=2 p=5000 p2=4000\n");
    start({file});
    ASSERT_TRUE(tree());
    cover::CHyosiFrame* frame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_NE(frame, nullptr);
    cover::CHyosiInpView* band = frame->inputView();
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->estimateEdit()->text(), QStringLiteral("130,000"));
    app::CMainFrame& main = *m_app->GetMainFrame();
    const std::string work = tree()->estDoc()->workPath();
    const long list = tree()->model().topWorkType()->children.front()->id; // 仮設工事

    // 仮設工事's list in the pane (opened from the tree with Enter, the tree being shown), the cursor in
    // the name of its first line (足場).
    CEstView* view = nullptr;
    const auto clickFirstLine = [&] {
        const auto shown = [&] {
            const services::CWindowMap* e =
                m_app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(list));
            view = e && e->frame ? dynamic_cast<CEstView*>(e->frame->view()) : nullptr;
            return view && view->isVisible();
        };
        if (!shown()) {
            tree::EstTreeModel& model = tree()->model();
            tree()->treeCtrl()->setFocus();
            tree()->treeCtrl()->setCurrentIndex(model.indexOf(model.FindTreeMap(list)));
            QTest::keyClick(tree()->treeCtrl(), Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor(shown, 5000));
        }
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        const detail::GridRect cell = view->geometry().cellRect(view->FindColumn(detail::kColName), 0, 0);
        QTest::mouseClick(view->gridArea()->viewport(), Qt::LeftButton, {},
                          QPoint(cell.left + 3, cell.top + 3));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view->editor(); }, 5000));
    };
    // The main window's command, as its menu or the pane's toolbar has it (enabled).
    const auto run = [&](int id) {
        QAction* action = main.actions().action(id);
        ASSERT_TRUE(action) << id;
        main.actions().updateAll();
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    };
    const auto bandShows = [&](const QString& figure) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return band->estimateEdit()->text() == figure; }, 5000))
            << band->estimateEdit()->text().toStdString() << " for " << figure.toStdString();
    };
    // 行コピー and 行貼り付け of 足場: the band follows.
    const auto pasteALine = [&] {
        clickFirstLine();
        run(app::ID_LINECOPY);
        run(app::ID_SAILINEPASTE);
        bandShows(QStringLiteral("250,000"));
    };

    // 単価掛率計算 with a rate of 50 from the 計算 menu: the band follows.
    const auto rateRun = [&] {
        bool ran = false;
        m_dialogs.then<QDialog>([&](QDialog* dialog) {
            auto* rate = dialog->findChild<QLineEdit*>("rate");
            ASSERT_TRUE(rate);
            testsupport::CommitInto(rate, QStringLiteral("50"));
            m_prompter.answer(framework::IDOK); // 掛率計算を実行します。
            QTest::mouseClick(dialog->findChild<QPushButton*>("run"), Qt::LeftButton);
            ran = dialog->result() == QDialog::Accepted;
            if (dialog->isVisible())
                dialog->reject();
        });
        run(app::ID_SP_TANKACALC);
        waitForDialogs();
        ASSERT_TRUE(ran);
        bandShows(QStringLiteral("162,000")); // the cost prices and half again: 150,000 + 2 x 6,000
    };
    const auto lineUndo = [&] {
        clickFirstLine();
        run(app::ID_LINE_UNDO);
    };
    // The total the cover prints: the amount of its page in ファイル > 表紙の印刷プレビュー, as the band
    // writes it ("130,000" for "￥１３０，０００-").
    const auto printedTotal = [&] {
        std::vector<QString> amounts;
        bringForward(frame);
        m_dialogs.then<cover::CHyosiPrintDlg>(
            [](cover::CHyosiPrintDlg* dlg) { ClickLater(dlg, cover::CHyosiPrintDlg::IDC_PRINT); });
        chooseInFileMenu(app::ID_EST_FILE_PRINT_PREVIEW_K);
        waitForDialogs();
        print::CPrtPreview* preview = tree()->printCommands().preview();
        EXPECT_NE(preview, nullptr) << "the cover's preview";
        if (!preview)
            return QString();
        if (const print::ComposedPage* page = preview->job().Page(1))
            for (const CtrlData& cell : page->form.m_cells) {
                const QString text =
                    QString::fromStdString(cell.m_Str).normalized(QString::NormalizationForm_KC);
                if (text.startsWith(QChar(0x00A5)) && text.endsWith(u'-')) // "¥130,000-"
                    amounts.push_back(text.mid(1, text.size() - 2));
            }
        preview->RunCommand(print::CPrtPreview::ID_PREVIEW_CLOSE);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tree()->printCommands().preview(); }, 5000));
        EXPECT_EQ(amounts.size(), 1u) << "one amount on the cover's page";
        return amounts.empty() ? QString() : amounts.front();
    };

    struct Road
    {
        const char* name;
        std::function<void()> change; // the band shows something else afterwards
        std::function<void()> undo;
    };
    const Road roads[] = {
        // Before any list is open: the tree's caret on 仮設工事, the run, the pane toolbar's 元に戻す.
        {"the tree's 元に戻す after 単価掛率計算 in the tree",
         [&] {
             tree::EstTreeModel& model = tree()->model();
             tree()->treeCtrl()->setFocus();
             tree()->treeCtrl()->setCurrentIndex(model.indexOf(model.FindTreeMap(list)));
             rateRun();
         },
         [&] { clickPaneUndo(); }},
        {"編集 > [行]元に戻す after 行貼り付け in 仮設工事's list", pasteALine, lineUndo},
        {"編集 > [行]元に戻す after 単価掛率計算 in 仮設工事's list",
         [&] {
             clickFirstLine();
             rateRun();
         },
         lineUndo},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.change();
        ASSERT_FALSE(HasFatalFailure());
        road.undo();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        const auto db = platform::db::Database::open(work, platform::db::OpenMode::ReadOnly);
        ASSERT_EQ(db->queryValue(
                        "SELECT COUNT(*) || ':' || (SUM(Kingaku1) / 10000) FROM EstItem WHERE UpperID = ?1",
                        {static_cast<std::int64_t>(list)})
                      ->toText(),
                  "2:130000");
        // The file holds 130,000 again (amounts are kept in ten-thousandths), and so does the band; the
        // band's total is the one the cover prints.
        EXPECT_EQ(band->estimateEdit()->text(), QStringLiteral("130,000"));
        EXPECT_EQ(band->totalEdit()->text(), QStringLiteral("130,000"));
        EXPECT_EQ(band->totalEdit()->text(), printedTotal());
    }
    m_prompter.answer(framework::IDNO);
}

// A new cover undone (編集 > [行]元に戻す→[表紙新規作成] with its window in front, or the tree's 元に戻す)
// leaves the tree, and its window closes with it; nothing typed into the window before the undo comes
// back as rows of a cover the file no longer has: the file saved with Ctrl+S holds no such row, and
// opened again it has no cover.
TEST_F(CoverCommandsEndToEnd, AnUndoneNewCoverClosesItsWindowAndLeavesNoRowsOfIt)
{
    const std::string file = estimate();
    start({file});
    ASSERT_TRUE(tree());
    app::CMainFrame& main = *m_app->GetMainFrame();
    const std::string work = tree()->estDoc()->workPath();
    const auto covers = &CoverCommandsEndToEnd::coverRows;
    struct Road
    {
        const char* name;
        std::function<void(cover::CHyosiFrame*)> undo;
    };
    const Road roads[] = {
        {"編集 > [行]元に戻す with the cover's window in front",
         [&](cover::CHyosiFrame* frame) {
             bringForward(frame);
             QAction* undo = main.actions().action(app::ID_LINE_UNDO);
             main.actions().updateAll();
             ASSERT_TRUE(undo->isEnabled());
             EXPECT_EQ(undo->text(), QStringLiteral("[行]元に戻す→[表紙新規作成](&U)\tCtrl+Z"));
             undo->trigger();
         }},
        {"the tree's 元に戻す", [&](cover::CHyosiFrame*) { clickPaneUndo(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        QPointer<cover::CHyosiFrame> frame = makeCover(QStringLiteral("本社表紙"));
        ASSERT_TRUE(frame);
        cover::CHyosiInpView* view = frame->inputView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(covers(work), "1:0");
        // 宛先 typed, not yet left: the undo stores it first and asks whether to take it back too.
        bringForward(frame);
        testsupport::CommitInto(view->editor(), QStringLiteral("Yamada"));
        const std::size_t asked = m_prompter.shown().size();
        m_prompter.answer(framework::IDYES);
        road.undo(frame);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(m_prompter.shown().size(), asked + 1);
        EXPECT_EQ(m_prompter.shown().back().text,
                  "[表紙新規作成]"
                  "を元に戻すと、その後に入力・変更した内容も元に戻ります。\n元に戻してよろしいですか？");
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000)) << "the window stayed";
        EXPECT_EQ(CoverWindow(m_app->windowMap(), "本社表紙"), nullptr);
        EXPECT_TRUE(tree()->model().FindSpecialRoot(1)->children.empty());
        EXPECT_EQ(covers(work), "0:0");
        if (frame) // a window left open may not bring rows of the cover back as it closes
            closeWindow(frame);
        EXPECT_EQ(covers(work), "0:0");
    }
    // Saved with Ctrl+S: the file holds no cover and no row of one.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tree()->estDoc()->IsFileModified(); }, 10000));
    EXPECT_EQ(covers(file), "0:0");

    // Closed (ファイル > 閉じる) and opened again (ファイル > 開く, 見積書): no cover in the tree.
    m_app->GetMainFrame()->actions().updateAll();
    main.actions().action(app::ID_FILE_CLOSE)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() == nullptr; }, 5000));
    m_dialogs.then<QDialog>([](QDialog* kind) { ChooseFileKind(kind, false); });
    m_dialogs.then<QFileDialog>([&](QFileDialog* dialog) { testsupport::TypeFileName(dialog, file); });
    main.actions().updateAll();
    main.actions().action(app::ID_FILE_OPEN)->trigger();
    waitForDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }, 10000));
    EXPECT_TRUE(tree()->model().FindSpecialRoot(1)->children.empty());
    EXPECT_EQ(CoverWindow(m_app->windowMap(), "本社表紙"), nullptr);
    EXPECT_EQ(covers(tree()->estDoc()->workPath()), "0:0");
}
