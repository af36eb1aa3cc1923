// Every dialog of the program, page by page, as its user meets it: a label that names an access key
// ("(&A)") passes it to the control it names instead of showing the "&", and no two controls shown
// together share a key; the dialog is as wide as a window manager's title bar needs for its title. The
// program runs on an estimate; the dialogs come from its own commands where a command opens them, else they
// are made as the window that opens them makes them.
#include "testsupport/AccessKeys.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MsgDlg.h"
#include "app/Qvxm4WApp.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/dialogs/PasswordDlg.h"
#include "app/dialogs/PrevWaitDlg.h"
#include "app/dialogs/SecrectSetDlg.h"
#include "app/dialogs/SplashDlg.h"
#include "app/dialogs/StartChkDlg.h"
#include "app/dialogs/WindSltDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/ItemTankaCalcDlg.h"
#include "export/CnvTaniDlg.h"
#include "export/CsvSetDlg.h"
#include "export/PDF_Pass_Chk_Dlg.h"
#include "export/PDF_Security_Dlg.h"
#include "export/model/CnvgrpSet.h"
#include "files/EstDataDlg.h"
#include "files/FileCommands.h"
#include "files/Modeless_MsgDlg.h"
#include "files/NewMakeSetDlg.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/CrtColorDlg.h"
#include "ledgers/LineNoSetDlg.h"
#include "ledgers/SettingsCommands.h"
#include "ledgers/StrDlgSetDlg.h"
#include "ledgers/SysSetPropSheet.h"
#include "ledgers/TaniDlgSetDlg.h"
#include "ledgers/TaxStrSetDlg.h"
#include "ledgers/ToolBarCustomDlg.h"
#include "print/FKoumokuEditDlg.h"
#include "print/FontExSetDlg.h"
#include "print/FormGrpSetDlg.h"
#include "print/FormParaSetDlg.h"
#include "print/FormSetDlg.h"
#include "print/KounokuSaveDlg.h"
#include "print/PrintCaptionEditor.h"
#include "print/PrintChkDlg.h"
#include "print/PrtHyosiSltDlg.h"
#include "print/model/FormDatabase.h"
#include "print/model/FormKoumoku.h"
#include "settings/StartupPassword.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "testsupport/TitleBars.h"
#include "testsupport/Waiting.h"
#include "tools/DropCntSetDlg.h"
#include "tools/KakeCalcDlg.h"
#include "tools/KosyuSetDlg.h"
#include "tools/LineCalcDlg.h"
#include "tools/LinePasteExDlg.h"
#include "tools/ListFindDlg.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"
#include "tree/NewKoushuNameDlg.h"
#include "widgets/RepassWordDlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks each modal window the program opens, once, and closes it as Esc does.
class ModalChecker
{
public:
    // The timer keeps firing inside the event loop that a modal dialog runs in exec, so the
    // checker gets its turn while the code that opened the dialog is still waiting. It must exist
    // before the first dialog is opened, or nothing would close that dialog.
    ModalChecker()
    {
        m_timer.setInterval(10);
        // The lambda holds a bare this. That is sound because the timer is a member: the
        // connection ends with it when the checker is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // How many windows were checked, and what was wrong with them, since the last take.
    int checked() const { return m_checked; }
    // Hands out the count and sets it back to 0, so each case starts its own count.
    int takeChecked() { return std::exchange(m_checked, 0); }
    std::vector<std::string> takeFaults() { return std::exchange(m_faults, {}); }

    // Checks a window the program shows without a loop of its own.
    void check(QWidget& window)
    {
        // Counts the window once, whether or not faults are found. The side windows checked below
        // add their faults but not to the count.
        ++m_checked;
        checkOne(window);
        // The windows it keeps beside itself (the print dialog's selection window).
        for (QDialog* own : window.findChildren<QDialog*>())
            if (own->isWindow())
                checkOne(*own);
    }

private:
    void checkOne(QWidget& window)
    {
        for (std::string& fault : testsupport::AccessKeyFaults(window))
            m_faults.push_back(std::move(fault));
        // The title is measured first and the visibility asked afterwards, so a window that is no
        // longer shown by then adds no title fault.
        if (std::string cut = testsupport::CutTitleFault(window); !cut.empty() && window.isVisible())
            m_faults.push_back(std::move(cut));
    }

    // Takes at most one window per tick. The same window is skipped on later ticks, so one that is
    // slow to close is neither counted nor checked twice.
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        // Set before the check, so that a tick arriving while the check or the closing is still
        // under way finds the window already taken.
        m_last = modal;
        check(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    // A QPointer turns null when its window is destroyed. A plain pointer could match a later
    // dialog created at the same address, and that dialog would be skipped and left open.
    QPointer<QWidget> m_last;
    int m_checked = 0;
    std::vector<std::string> m_faults;
};

class AccessKeysTest : public ::testing::Test
{
protected:
    // Starts the whole program on a small estimate and leaves it ready for the commands: main
    // window shown, first settings sheet gone, caret on a work type.
    AccessKeysTest() : m_prompter([](const std::string&) {}) // the boxes on the way are not the point
    {
        const std::string file = m_dir.file("本社 改修.QV1").string();
        // Two work types with one line each, so that the commands working on an estimate have
        // something to work on.
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200 p2=1000\nW 解体工事\n  L 撤去 q=2 "
                                         "p=100\n");
        m_app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(m_dir, m_prompter, m_printers));
        m_app->InitInstance({file});
        m_frame = m_app->GetMainFrame();
        // Stops with m_frame still null; the test asserts on the pointer before it uses the
        // window.
        if (!m_frame)
            return;
        m_frame->resize(1200, 800);
        m_frame->show();
        if (auto* sheet = ledgers::FindOpenSheet(*m_frame))
            sheet->reject(); // the first start's settings sheet
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame));
        // The sheet may take a moment to go. Up to five seconds of events are allowed, so that the
        // cases begin without a sheet left over from the start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ledgers::FindOpenSheet(*m_frame); }, 5000));
        // The estimate window's tools work on the work type at the caret.
        if (auto* tree = dynamic_cast<CEstTreeView*>(m_frame->activeTreeView())) {
            tree::EstTreeModel& model = tree->model();
            // Both the top node and its first child are used without a check. This relies on the
            // estimate built above, which has work types under the top.
            const tree::TreeNode* top = model.topWorkType();
            tree->treeCtrl()->expand(model.indexOf(top));
            tree->treeCtrl()->setCurrentIndex(model.indexOf(top->children.front().get()));
        }
    }
    // Gets a plain pointer, so the program is wound down here while m_app still owns it; the
    // object itself goes with the members afterwards.
    ~AccessKeysTest() override { EndTestApp(m_app.get()); }

    services::WindowServices& services() { return m_app->windowServices(); }
    estdata::RecordsetHost& records() { return *m_app; }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    // Declared after the folder, the prompter and the printers that its environment is made from,
    // so it is destroyed before them.
    std::unique_ptr<app::CQvxm4WApp> m_app;
    app::CMainFrame* m_frame = nullptr;
};

// Runs dialog as the program does (modally); the checker takes it.
template <class Dialog> void RunModal(Dialog&& dialog)
{
    // Returns only when the dialog is closed, which needs a live ModalChecker. A temporary passed
    // in stays alive until then, as it lasts to the end of the calling expression.
    dialog.exec();
}

TEST(AccessKeys, TheKeyOfAText)
{
    // The key is reported in upper case, so n gives N. A doubled ampersand is a plain character:
    // in "&&&x" the first two make one and the third marks x. An ampersand at the very end marks
    // nothing, and a null QChar stands for no key.
    const struct
    {
        const char* text;
        QChar key;
    } cases[] = {{"見積名称(&N)", u'N'}, {"次へ(&n) >", u'N'}, {"A && B", QChar()},
                 {"&&&x", u'X'},         {"末尾&", QChar()},   {"横オフセット(&1)", u'1'}};
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::AccessKeyOf(QString::fromUtf8(c.text)), c.key) << c.text;
}

// The check looks behind every page: a label without its buddy on the second tab and two controls of
// one key on the first are found; a label with its buddy and a plain ampersand are not faults.
TEST(AccessKeys, TheCheckTurnsEveryPage)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    layout->addWidget(tabs);
    layout->addWidget(new QLabel(QStringLiteral("A && B"), &dialog));
    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    auto* name = new QLineEdit(first);
    auto* nameLabel = new QLabel(QStringLiteral("名称(&N)"), first);
    // With the buddy set, the label's N belongs to the name field and the label itself is no
    // fault. The button below claims N as well, and that is the first fault expected.
    nameLabel->setBuddy(name);
    firstLayout->addWidget(nameLabel);
    firstLayout->addWidget(name);
    firstLayout->addWidget(new QPushButton(QStringLiteral("次へ(&N)"), first));
    auto* second = new QWidget;
    auto* secondLayout = new QVBoxLayout(second);
    // No buddy is set here, so L leads nowhere: the second fault expected.
    secondLayout->addWidget(new QLabel(QStringLiteral("一覧(&L)"), second));
    // N again, but on the other page. It is never shown together with the N of the first page, so
    // it must not be reported.
    secondLayout->addWidget(new QPushButton(QStringLiteral("名称変更(&N)"), second));
    tabs->addTab(first, QStringLiteral("一"));
    tabs->addTab(second, QStringLiteral("二"));

    const std::vector<std::string> faults = testsupport::AccessKeyFaults(dialog);
    // An ASSERT, because the lines below index both entries. The faults come in page order, first
    // tab before second.
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find(": key N on \"名称(&N)\" \"次へ(&N)\""), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("page 2: label \"一覧(&L)\" has no buddy"), std::string::npos) << faults[1];
    EXPECT_EQ(tabs->currentIndex(), 0); // left as it was
}

TEST_F(AccessKeysTest, EveryLabelKeyReachesItsControlAndNoKeyIsTakenTwice)
{
    ASSERT_TRUE(m_frame);
    // Made only after the fixture has closed the first settings sheet, so that sheet is not
    // counted for the first case.
    ModalChecker checker;
    framework::Prompter& prompter = m_prompter;
    platform::Profile& profile = m_app->profile();
    settings::SystemSettings& settings = m_app->settings();
    // A copy, so the dialogs given it get the settings as they were at the start, whatever the
    // cases before them did to the program's own.
    const settings::EstSetData estimate = settings.Sys().Est;
    settings::StartupPassword password(profile);

    // Builds the opener for a table row. The inner lambda outlives this call, so it holds the id
    // by value.
    const auto command = [this](int id) { return [this, id] { m_app->router().execute(id); }; };
    // The estimate window's own commands, as its menu and keys give them.
    const auto treeCommand = [this](int id) {
        // The active estimate window is looked up when the case runs, not when the table is built.
        // If there is none, nothing opens and the case fails with "no dialog came".
        return [this, id] {
            if (framework::View* tree = m_frame->activeTreeView())
                tree->onCommand(id);
        };
    };
    const auto wizard = [this](framework::FileKind kind) {
        return [this, kind] {
            // Each run fills a new parameter set and presets only the kind of file, so the two
            // wizard cases do not affect each other.
            files::NewMakeParam param;
            param.kind = kind;
            m_app->fileCommands().RunNewMakeWizard(param);
        };
    };
    // A host without windows is enough here: the window list is opened for its labels and keys,
    // not for its rows.
    struct NoWindows : app::WindowListHost
    {
        std::vector<app::WindowListRow> WindowRows() const override { return {}; }
        void ActivateWindow(QWidget*) override {}
        void CloseWindow(QWidget*) override {}
    } noWindows;
    const struct
    {
        // Used only in the failure messages, to tell which dialog is at fault.
        const char* name;
        std::function<void()> open;
    } cases[] = {
        // The main window's and the estimate window's commands.
        {"about", command(app::ID_APP_ABOUT)},
        {"system settings", [&] { ledgers::OpenSystemSettings(services(), m_frame, false, {}); }},
        {"system settings, developer", [&] { ledgers::OpenSystemSettings(services(), m_frame, true, {}); }},
        {"estimate settings", command(app::IDM_ESTTREESYSTEMSET)},
        {"window list", [&] { RunModal(app::CWindSltDlg(noWindows, profile, true)); }},
        {"recent files", command(app::ID_MRU_DELETE)},
        {"toolbars", command(app::ID_TOOLBAR_CUSTOM)},
        {"open", command(app::ID_FILE_OPEN_MENU)},
        {"new", command(app::ID_FILE_NEW)},
        {"new estimate", wizard(framework::FileKind::Estimate)},
        {"new master", wizard(framework::FileKind::Master)},
        {"print", command(app::ID_EST_FILE_PRINT)},
        {"csv", command(app::ID_FILE_CSV)},
        {"pdf", command(app::ID_FILE_PDF)},
        {"unit-price rate", treeCommand(app::ID_SP_TANKACALC)},
        {"profit rate", treeCommand(app::ID_SP_RIEKICALC)},
        {"rounding", treeCommand(app::ID_SP_MARUME)},
        {"quantity rate",
         [&] {
             // The steps keep an order: the target is handed over first, then OnInitDialog is
             // called by hand, and only then does the dialog run.
             tools::CKakeCalcDlg dialog(tools::RateKind::Quantity, prompter, profile);
             tools::KakeCalcTarget target;
             target.settings = &estimate;
             dialog.SetCalcTarget(std::move(target));
             dialog.OnInitDialog();
             RunModal(dialog);
         }},
        {"unit-price simulation", command(app::ID_SIM_TANKACALC)},
        {"profit simulation", command(app::ID_SIM_RIEKICALC)},
        {"copy columns", command(app::ID_LTABCOPYSET)},
        {"paste columns", command(app::ID_LTABPASTSET)},
        {"work type above", treeCommand(app::ID_WORKTYPE_ABOVE)},
        // Opened by other windows.
        {"message", [] { RunModal(app::CMsgDlg()); }},
        {"restore question", [&] { RunModal(app::CStartChkDlg(profile)); }},
        {"password", [&] { RunModal(app::CPasswordDlg(password, prompter, true)); }},
        {"password change", [&] { RunModal(CRepassWordDlg(password, prompter, true)); }},
        {"tree combo option", [] { RunModal(app::CSecrectSetDlg(0)); }},
        // Shown as the start shows it, without a loop of its own (Qt lets the events run while a splash
        // window shows, so a loop of its own could be left before it began).
        {"splash",
         [&] {
             app::CSplashDlg splash;
             splash.show();
             // Handed to the checker directly, since the splash is shown without exec. It goes
             // through the same count, so the loop below treats this case like the others.
             checker.check(splash);
         }},
        {"preview wait", [] { RunModal(app::CPrevWaitDlg()); }},
        {"exit", [&] { RunModal(app::CAppEndDlg(profile, settings)); }},
        {"toolbar buttons", [&] { RunModal(app::CToolbarCustomizeDlg(app::ToolbarLayout(), 0, false)); }},
        {"unit ledger options", [] { RunModal(ledgers::CTaniDlgSetDlg(true, true, true)); }},
        {"word ledger options", [] { RunModal(ledgers::CStrDlgSetDlg(0, true)); }},
        {"colours", [&] { RunModal(ledgers::CCrtColorDlg(m_app->colors())); }},
        {"line marks",
         [&] {
             RunModal(ledgers::CLineNoSetDlg({settings::LineNoRow{}, settings::LineNoRow{}}, 0, true));
         }},
        {"tax texts", [] { RunModal(ledgers::CTaxStrSetDlg({}, true)); }},
        {"window toolbars", [&] { RunModal(ledgers::CToolBarCustomDlg(settings, {})); }},
        {"unit price question", [&] { RunModal(CItemTankaCalcDlg(profile, true, nullptr)); }},
        {"pdf security", [&] { RunModal(estexport::CPDF_Security_Dlg({}, prompter, true)); }},
        {"pdf password",
         [&] {
             // The same class serves as two dialogs, chosen by the mode. Both are listed, since a
             // check of one mode says nothing about the other.
             RunModal(estexport::CPDF_Pass_Chk_Dlg("a", estexport::CPDF_Pass_Chk_Dlg::OpenPassword, prompter,
                                                   true));
         }},
        {"pdf password change",
         [&] {
             RunModal(estexport::CPDF_Pass_Chk_Dlg("a", estexport::CPDF_Pass_Chk_Dlg::ChangePassword,
                                                   prompter, true));
         }},
        {"character substitution", [&] { RunModal(estexport::CCnvTaniDlg({}, prompter, true)); }},
        {"csv items",
         [&] {
             RunModal(estexport::CCsvSetDlg(records(), estexport::ItemGroupDatabasePath(records()), 11,
                                            prompter, true));
         }},
        {"new-file options", [] { RunModal(CNewMakeSetDlg(true)); }},
        {"estimate header", [&] { RunModal(CEstDataDlg(prompter, true)); }},
        {"wait note", [] { RunModal(CModeless_MsgDlg("見出し", "文")); }},
        {"line paste",
         [&] { RunModal(tools::CLinePasteExDlg(prompter, profile, tools::LinePasteExMode::Lines, true)); }},
        {"repeat paste", [&] { RunModal(tools::CDropCntSetDlg(prompter, settings, {}, true)); }},
        {"breakdown text", [] { RunModal(tools::CKosyuStrSetDlg("内訳", "内訳文字", true)); }},
        {"work-type line marks", [] { RunModal(tools::CKosyuLineNoDlg({}, true)); }},
        {"work-type settings", [&] { RunModal(tools::CKosyuSetDlg(estimate, {}, 0, false, false, true)); }},
        {"calculator",
         [&] {
             // Lives in the lambda beside the dialog that gets its address. RunModal returns only
             // after the dialog has closed, so the field outlasts its use.
             QLineEdit target;
             RunModal(tools::CLineCalcDlg(prompter, estimate, &target, -1, "1+1", true));
         }},
        {"find", [] { RunModal(tools::CListFindDlg([](const tools::ListFindData&) { return 0L; }, true)); }},
        {"work-type name", [&] { RunModal(CNewKoushuName_Dlg(prompter, true)); }},
        {"cover choice",
         [&] {
             RunModal(print::CPrtHyosiSltDlg(
                 {"表紙 1", "表紙 2"}, [](const std::string&) {}, prompter));
         }},
        {"font", [] { RunModal(print::CFontExSetDlg(platform::LogFont{})); }},
        {"caption sets", [&] { RunModal(print::CFKoumokuEditDlg(records(), "", true)); }},
        {"caption set save",
         [&] {
             // The set must be given its database and opened before the dialog gets it, and it
             // stays alive in this lambda until the dialog has closed.
             CFormKoumoku set(records());
             set.SetDefaultDBName((records().dataFolder() / "Koumoku.mdb").string());
             set.Open();
             RunModal(print::CKounokuSaveDlg(set, CFormKoumoku::StandardCaptions(), "", prompter, true));
         }},
        {"print check", [] { RunModal(print::CPrintChkDlg(true)); }},
        {"form groups", [&] { RunModal(print::CFormGrpSetDlg(records())); }},
        {"form properties", [] { RunModal(print::CFormParaSetDlg({})); }},
        {"forms",
         [&] {
             RunModal(
                 print::CFormSetDlg(records(), print::FormDatabasePath(records()).string(), 1, "標準ﾌｫｰﾑ"));
         }},
        {"breakdown captions", [&] { RunModal(print::CPrtStrEditDlg(estimate, {}, true)); }},
        {"total captions", [&] { RunModal(print::CGPrtStrEditDlg(estimate, {}, false, true)); }},
    };
    // The cases run one after another in the same program, so what one dialog leaves behind is
    // there for the next.
    for (const auto& c : cases) {
        // For a modal dialog this returns after the checker has examined and closed it, and the
        // wait below is over at once.
        c.open();
        // A dialog opened without a loop of its own (the settings sheet) is checked a moment later.
        testsupport::WaitUntil([&] { return checker.checked() > 0; });
        // EXPECT rather than ASSERT, so that one missing dialog does not hide the results of the
        // rest. Taking the count also resets it for the next case.
        EXPECT_GT(checker.takeChecked(), 0) << c.name << ": no dialog came";
        // Taken even when no dialog was counted, so no fault is carried over and reported under
        // the name of the next case.
        for (const std::string& fault : checker.takeFaults())
            ADD_FAILURE() << c.name << ": " << fault;
    }
}

} // namespace
