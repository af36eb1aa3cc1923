// What the estimate window does with its file: the summary node edits the header, changed per-file
// settings recalculate when they must, the automatic backup writes generations beside the file.
#include "data/EstSettingsFile.h"
#include "files/DateField.h"
#include "files/EstDataDlg.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "ledgers/MyPropertyPage1.h"
#include "ledgers/SettingsCommands.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "settings/FileKinds.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/EstimateChecker.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Mouse.h"
#include "testsupport/TestServices.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::db::Database;

constexpr const char* kEstimate = R"(
W 仮設工事
  L 足場 q=10 p=1200 p2=1000
  L 養生 q=1.5 p=333 p2=300
)";

class TreeFilesTest : public ::testing::Test
{
protected:
    TreeFilesTest()
    {
        testsupport::BuildEstimate(m_user, kEstimate);
        testsupport::BuildEstimate(m_work, kEstimate);
        framework::DocTemplate::Parts p;
        p.document = [this] { return std::make_unique<CEstTreeDoc>(m_services.services()); };
        p.view = [this]() -> framework::View* {
            auto* view = new CEstTreeView(m_services.services());
            ledgers::AttachEstSettingsCommand(*view, view->attachedCommandMap(),
                                              CEstTreeView::IDM_ESTTREESYSTEMSET, m_services.services(),
                                              [view] { return view->estSettingsTarget(); });
            return view;
        };
        p.frame = [this]() -> framework::ChildFrame* { return new CEstTreeFrame(&m_services.records); };
        m_tree = std::make_unique<framework::DocTemplate>("EstTree", std::move(p), m_services.prompter);
    }
    ~TreeFilesTest() override
    {
        m_tree->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CEstTreeView* open(framework::OpenContext context, const std::string& path)
    {
        auto* doc = dynamic_cast<CEstTreeDoc*>(m_tree->OpenDocumentFile(path, context, true));
        if (!doc || doc->views().empty())
            return nullptr;
        auto* view = dynamic_cast<CEstTreeView*>(doc->views().front());
        if (view)
            view->GetParentFrame()->resize(600, 400);
        return view;
    }
    CEstTreeView* open()
    {
        framework::OpenContext context;
        context.shownPath = m_user;
        return open(context, m_work);
    }

    testsupport::TestServices m_services;
    const std::string m_user = m_services.folder.file("見積 A.QV1").string();
    const std::string m_work = m_services.folder.file("5f_1_0_見積 A.QV1").string();
    std::unique_ptr<framework::DocTemplate> m_tree;
};

TEST_F(TreeFilesTest, TheSummaryNodeEditsTheHeader)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* summary = view->model().FindSpecialRoot(2) /* 概要 */;
    ASSERT_TRUE(summary);
    view->estDoc()->settings().Nengo = settings::NengoInfo{"令和", 2018, 0}; // dates in era years
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<CEstDataDlg>([](CEstDataDlg* dlg) {
            EXPECT_EQ(dlg->nameEdit()->text(), QString::fromUtf8("テスト見積"));
            dlg->codeEdit()->clear();
            dlg->nameEdit()->setText(QString::fromUtf8("本社改修"));
            dlg->placeEdit()->setText(QString::fromUtf8("東京都"));
            QLineEdit* date = dlg->dateField()->edit();
            date->setFocus();
            date->selectAll();
            QTest::keyClick(date, Qt::Key_Delete);
            date->home(false);
            QTest::keyClicks(date, QStringLiteral("00061225")); // 令和6年12月25日
            QTest::keyClick(dlg->nameEdit(), Qt::Key_Return);
        });
        CEstTreeCtrl* ctrl = view->treeCtrl();
        const QRect rect = ctrl->visualRect(view->model().indexOf(summary));
        testsupport::DoubleClick(ctrl->viewport(), rect.center());
    }
    auto db = Database::open(m_work, platform::db::OpenMode::ReadOnly);
    // An empty code is stored as one blank; the title and the tree show it empty.
    EXPECT_EQ(
        db->queryValue("SELECT Code || '|' || Name || '|' || Place || '|' || Date FROM EstData")->toText(),
        " |本社改修|東京都|2024-12-25T00:00:00");
    EXPECT_EQ(view->estDoc()->GetTitle(), " []:本社改修");
    EXPECT_EQ(view->model().indexOf(view->model().topWorkType(), 0).data().toString(),
              QString::fromUtf8("[] 本社改修"));
    EXPECT_TRUE(view->estDoc()->IsFileModified());
}

// The header dialog opened on a dated estimate shows the file's date, in either year form and in any
// language the program runs in; OK after changing another field writes the same date back (a header
// without a date shows an empty field and stays without one).
TEST_F(TreeFilesTest, TheSummaryDialogShowsTheStoredDateAndWritesBackWhatItShows)
{
    struct Case
    {
        const char* name;
        const char* storedDate; // EstData.Date
        bool dated;
        int eraType;       // 0 era years, 1 Western years
        const char* shown; // the date field's text
    };
    const Case cases[] = {
        {"era years", "2026-12-15T00:00:00", true, 0, "   8年12月15日"},
        {"Western years", "2026-12-15T00:00:00", true, 1, "2026年12月15日"},
        // A header made without a date, and one that never had one (the zero date).
        {"no date, era years", "0100-01-01T00:00:00", false, 0, "    年  月  日"},
        {"the zero date, Western years", "1899-12-30T00:00:00", false, 1, "    年  月  日"},
    };
    const QLocale kept;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Japanese, QLocale::Japan),
                                  QLocale(QLocale::English, QLocale::UnitedStates)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + locale.name().toStdString());
            QLocale::setDefault(locale);
            testsupport::BuildEstimate(m_work, kEstimate);
            Database::open(m_work)->execute(
                "UPDATE EstData SET Date = ?1, Nehgo = '令和', NenOffset = 2018, NenType = ?2",
                {platform::db::Value(std::string(c.storedDate)),
                 platform::db::Value(std::int64_t{c.eraType})});
            CEstTreeView* view = open();
            ASSERT_TRUE(view);
            QString shown;
            QDate picked;
            {
                testsupport::ModalDialogs dialogs;
                dialogs.then<CEstDataDlg>([&](CEstDataDlg* dlg) {
                    shown = dlg->dateField()->edit()->displayText();
                    picked = dlg->dateField()->picker()->date();
                    dlg->placeEdit()->setFocus();
                    QTest::keyClicks(dlg->placeEdit(), QStringLiteral("Tokyo"));
                    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                      Qt::LeftButton);
                });
                CEstTreeCtrl* ctrl = view->treeCtrl();
                const QRect rect = ctrl->visualRect(view->model().indexOf(view->model().FindSpecialRoot(2)));
                testsupport::DoubleClick(ctrl->viewport(), rect.center());
                EXPECT_TRUE(dialogs.done());
            }
            EXPECT_EQ(shown.toStdString(), c.shown);
            if (c.dated) {
                EXPECT_EQ(picked.toString(Qt::ISODate).toStdString(), "2026-12-15");
            }
            auto db = Database::open(m_work, platform::db::OpenMode::ReadOnly);
            EXPECT_EQ(db->queryValue("SELECT Date || '|' || Place FROM EstData")->toText(),
                      std::string(c.storedDate) + "|Tokyo");
            const files::HeaderDate expected = c.dated ? files::HeaderDate{2026, 12, 15} : files::kNoDate;
            EXPECT_EQ(files::DateDigits(files::FromFileDate(view->estDoc()->settings().Date)),
                      files::DateDigits(expected));
            view->estDoc()->ClearFileModified();
            m_tree->CloseAllDocuments();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    QLocale::setDefault(kept);
}

TEST_F(TreeFilesTest, ChangedSettingsRecalculateOnlyWhenAFigureSettingAsksForIt)
{
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    CEstTreeDoc* doc = view->estDoc();
    const int runs = view->recalcRuns();
    const settings::EstSetData before = doc->settings();

    // Automatic rounding switched on: the figures stay as they are.
    settings::EstSetData on = before;
    on.SATRFlg = 0;
    view->ApplyEstSettings(before, on);
    EXPECT_EQ(view->recalcRuns(), runs);
    EXPECT_EQ(doc->settings().SATRFlg, 0);
    EXPECT_EQ(doc->settings().WorkPath, before.WorkPath); // the file's own state stays

    // No decimals for amounts any more: the whole estimate is recalculated with them.
    settings::EstSetData rounded = doc->settings();
    rounded.Kingaku.MKeta = 0;
    rounded.Kingaku.Marume = 1;
    rounded.Suryo.MKeta = 0; // 1.5 becomes 2
    view->ApplyEstSettings(doc->settings(), rounded);
    EXPECT_EQ(view->recalcRuns(), runs + 1);
    auto db = Database::open(m_work, platform::db::OpenMode::ReadOnly);
    EXPECT_EQ(db->queryValue("SELECT Suryo1 FROM EstItem WHERE Name1 = '養生'")->toInt64(), 2 * 10000);
    EXPECT_EQ(doc->settings().Suryo.MKeta, 0);
}

// Amounts changed to one decimal, 切り捨て, while unit prices stay whole: the estimate's own settings
// sheet, confirmed with its keys and its OK button, recalculates the file by itself, and every work
// type, the tree and the total carry the sums of their lines (足場 2.5 x 81,665 = 204,162.5), so the
// quotation agrees with itself between its pages.
TEST_F(TreeFilesTest, AnAmountRoundingChangedInTheSheetBringsEveryTotalToItsLines)
{
    testsupport::BuildEstimate(m_work, R"(
W 仮設工事
  L 足場 q=2.5 p=81665
  L 養生 q=1 p=770680
W 躯体工事
  L 型枠 q=3 p=1000250
  L 鉄筋 q=1 p=840000
)");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    const tree::TreeNode* top = view->model().topWorkType();
    const long temporaryId = top->children[0]->id;
    const auto amountShown = [&](long id) {
        return view->model().indexOf(view->model().FindTreeMap(id), 1).data().toString().toStdString();
    };
    EXPECT_EQ(amountShown(temporaryId), "¥974,843");
    const int runs = view->recalcRuns();

    testsupport::ModalDialogs dialogs;
    dialogs.then<ledgers::CSysSetPropSheet>([](ledgers::CSysSetPropSheet* sheet) {
        QSpinBox* decimals = sheet->basicPage()->amountDecimals();
        decimals->setFocus();
        decimals->selectAll();
        QTest::keyClicks(decimals, QStringLiteral("1"));
        QComboBox* rounding = sheet->basicPage()->rounding(2);
        rounding->setFocus();
        QTest::keyClick(rounding, Qt::Key_Home); // 切り捨て
        ASSERT_EQ(rounding->currentIndex(), 0);
        auto* buttons = sheet->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    view->onCommand(CEstTreeView::IDM_ESTTREESYSTEMSET);
    EXPECT_TRUE(dialogs.done());

    CEstTreeDoc* doc = view->estDoc();
    EXPECT_EQ(view->recalcRuns(), runs + 1);
    EXPECT_EQ(doc->settings().Kingaku.MKeta, 1);
    EXPECT_EQ(doc->settings().Kingaku.Marume, 0);
    EXPECT_ESTIMATE_CONSISTENT(m_work, doc->settings());
    auto db = Database::open(m_work, platform::db::OpenMode::ReadOnly);
    const auto units = [&](const char* where) {
        return db->queryValue(std::string("SELECT Kingaku1 FROM EstItem WHERE ") + where)->toInt64();
    };
    EXPECT_EQ(units("Name1 = '足場'"), 2041625000);
    EXPECT_EQ(units("Name1 = '仮設工事'"), 9748425000);
    EXPECT_EQ(units("Code = '_Top'"), 48155925000);
    EXPECT_EQ(db->queryValue("SELECT Set_kingaku_mketa * 10 + Set_kingaku_marume FROM EstData")->toInt64(),
              10);
    EXPECT_EQ(amountShown(temporaryId), "¥974,842.5");
    EXPECT_EQ(amountShown(view->model().topWorkType()->id), "¥4,815,592.5");
}

TEST_F(TreeFilesTest, ARecalculationThatOverflowsKeepsTheOldSettingsAndFigures)
{
    // A line whose amount is beyond what an amount may hold: any recalculation overflows.
    testsupport::BuildEstimate(m_work, "L 巨大 q=999999 p=99999999\n");
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    CEstTreeDoc* doc = view->estDoc();
    const settings::EstSetData before = doc->settings();
    auto db = Database::open(m_work, platform::db::OpenMode::ReadOnly);
    const std::int64_t amount =
        db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Name1 = '巨大'")->toInt64();
    settings::EstSetData after = before;
    after.Kingaku.MKeta = before.Kingaku.MKeta + 1;
    m_services.prompter.answer({framework::IDOK, framework::IDOK, framework::IDOK});
    view->ApplyEstSettings(before, after);
    ASSERT_FALSE(m_services.prompter.shown().empty()); // the overflow was reported
    EXPECT_EQ(doc->settings().Kingaku, before.Kingaku);
    EXPECT_EQ(db->queryValue("SELECT Kingaku1 FROM EstItem WHERE Name1 = '巨大'")->toInt64(), amount);
}

TEST_F(TreeFilesTest, TheAutomaticBackupWritesGenerationsBesideTheFile)
{
    m_services.settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) {
        s.BackupCnt = 2;
        s.Option.AutoBackupCnt = 7;
    });
    CEstTreeView* view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->backupTimerMs(), 7 * 60000);
    view->RestartAutoBackup(1);
    EXPECT_EQ(view->backupTimerMs(), 60000);

    for (int tick = 0; tick < 3; ++tick)
        view->AutoBackup();
    for (int n = 1; n <= 2; ++n) {
        const std::string backup = settings::BackupFileName(m_user, n);
        ASSERT_TRUE(fs::exists(backup)) << backup;
        EXPECT_TRUE(Database::open(backup, platform::db::OpenMode::ReadOnly)->integrityCheck());
    }
    EXPECT_FALSE(fs::exists(settings::BackupFileName(m_user, 3)));
    // The user's file is never touched by a backup.
    EXPECT_FALSE(view->estDoc()->IsFileModified());

    // A read-only view is not backed up.
    fs::remove(settings::BackupFileName(m_user, 1));
    view->estDoc()->SetReadOnly(true);
    view->AutoBackup();
    EXPECT_FALSE(fs::exists(settings::BackupFileName(m_user, 1)));
}

// A file in a folder the user may not write: the automatic backup says so once, naming the folder
// rather than the hidden staging copy it could not make, and its timer goes on without another word;
// once the folder may be written again, its ticks make the backups.
TEST_F(TreeFilesTest, ABackupItsFolderRefusesIsToldOnceNamingTheFolder)
{
    testsupport::UnprivilegedRun run; // root may write in any folder
    if (run.asRoot())
        return run.runChild();
    const fs::path folder = m_services.folder.file("共有フォルダー");
    fs::create_directories(folder);
    const std::string user = (folder / "見積 B.QV1").string();
    testsupport::BuildEstimate(user, kEstimate);
    testsupport::UnwritableFolder unwritable(folder);
    m_services.settings.Modify(
        [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.BackupCnt = 2; });
    framework::OpenContext context;
    context.shownPath = user;
    CEstTreeView* view = open(context, m_work);
    ASSERT_TRUE(view);

    const std::size_t shownBefore = m_services.prompter.shown().size();
    m_services.prompter.answer(framework::IDOK);
    view->RestartAutoBackupMs(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_services.prompter.shown().size() > shownBefore; }));
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "ファイルのバックアップができませんでした\nフォルダー[" + folder.string() +
                  "]に書き込めません。");
    // The ticks of this stretch are the input: none of them says anything more.
    QTest::qWait(400);
    EXPECT_EQ(m_services.prompter.shown().size(), shownBefore + 1);
    EXPECT_FALSE(fs::exists(settings::BackupFileName(user, 1)));

    unwritable.allowWriting();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(settings::BackupFileName(user, 1)); }))
        << "the timer still runs";
    EXPECT_EQ(m_services.prompter.shown().size(), shownBefore + 1);
}

TEST_F(TreeFilesTest, ANeverSavedEstimateIsBackedUpInTheDefaultFolder)
{
    const fs::path folder = m_services.folder.file("見積書");
    m_services.settings.Modify(
        [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.DefaultPath = folder.string(); });
    const std::string made = m_services.folder.file("5f1a2b3c_2a_0_.QV1").string();
    testsupport::BuildEstimate(made, kEstimate);
    framework::OpenContext context;
    context.direct = true;
    CEstTreeView* view = open(context, made);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->estDoc()->savedPath().empty());
    view->AutoBackup();
    const fs::path backup = folder / "[新規]テスト見積_5f1a2b3c.QV1.Bak1";
    EXPECT_TRUE(fs::exists(backup)) << backup;
    EXPECT_TRUE(view->estDoc()->savedPath().empty()); // the file still has no place of its own
}

} // namespace
