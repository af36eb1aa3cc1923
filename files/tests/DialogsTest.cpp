// The file dialog's checks, the kind choices, the new-file wizard and the header dialog, driven
// through their widgets.
#include "data/SeedFiles.h"
#include "files/DateField.h"
#include "files/EstDataDlg.h"
#include "files/EstFileDlg.h"
#include "files/FileNewMakeSelectDlg.h"
#include "files/FileOpenSelectDlg.h"
#include "files/NewMakeWz.h"
#include "files/NewMakeWzPPage1.h"
#include "files/NewMakeWzPPage2.h"
#include "files/NewMakeWzPPage4.h"
#include "print/model/FormDatabase.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/TestServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Replaces the content of a field the way a user would, through key events, so that input masks
// and change signals take part. An empty text only clears the field.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // In a masked field the cursor may stand behind the blanks, so it goes to the start and the
    // first key fills the first place of the mask.
    edit->home(false);
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    // QTest's key clicks send single-byte characters and cannot type Japanese text, so such text
    // is inserted in one piece.
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text); // what an input method commits
}

// Calls the check that runs on confirmation directly, without showing the dialog. An answer is
// queued before each step that is expected to show a message, and the messages shown are inspected
// afterwards.
TEST(EstFileDlgTest, ANameIsCheckedWhenTheUserConfirmsIt)
{
    testsupport::TestServices s;
    const fs::path folder = s.folder.file("見積書");
    fs::create_directories(folder);
    testsupport::BuildEstimate(folder / "本社.QV1", "W 仮設\n  L 足場 q=1 p=100\n");

    CEstFileDlg dlg(s.prompter, s.files, CEstFileDlg::kModeOpen, framework::FileKind::Estimate);
    // Typed without an extension: the estimate's is added, the header is read.
    EXPECT_TRUE(dlg.OnFileNameOK((folder / "本社").string()));
    EXPECT_EQ(dlg.m_strPath, (folder / "本社.QV1").string());
    // This name comes from the header inside the estimate, not from the file's name 本社, which
    // proves that the file was read.
    EXPECT_EQ(dlg.m_strName, "テスト見積");
    EXPECT_EQ(dlg.m_nFileKind, 0);

    // A missing file keeps the dialog open with its message.
    s.prompter.answer(framework::IDOK);
    EXPECT_FALSE(dlg.OnFileNameOK((folder / "ない.txt").string()));
    // Exactly one message also means that the successful confirmation before it showed none.
    ASSERT_EQ(s.prompter.shown().size(), 1u);
    EXPECT_EQ(s.prompter.shown()[0].caption, "ファイルを開く");
    // The message names the file without its extension: ない.txt appears as ない.
    EXPECT_NE(s.prompter.shown()[0].text.find("ない\nファイルが見つかりません。"), std::string::npos);

    // A backup keeps its own extension and is not read as a header.
    std::ofstream(folder / "本社.QV1.Bak2") << "x";
    // The backup's content is a single letter, which could not be read as an estimate. It is
    // accepted all the same, with kind 4 and an empty name, because nothing in it is read.
    CEstFileDlg backup(s.prompter, s.files, CEstFileDlg::kModeOpen, framework::FileKind::Estimate);
    EXPECT_TRUE(backup.OnFileNameOK((folder / "本社.QV1.Bak2").string()));
    EXPECT_EQ(backup.m_nFileKind, 4);
    EXPECT_EQ(backup.m_strPath, (folder / "本社.QV1.Bak2").string());
    EXPECT_TRUE(backup.m_strName.empty());

    // A file another instance holds: noted and taken for File Open, refused for the wizard's source.
    s.files.registered.emplace_back((folder / "本社.QV1").string(), "/w/5f_本社.QV1");
    s.prompter.answer(framework::IDOK);
    // The user is only told here, and the name is still accepted.
    CEstFileDlg open(s.prompter, s.files, CEstFileDlg::kModeOpen, framework::FileKind::Estimate);
    EXPECT_TRUE(open.OnFileNameOK((folder / "本社.QV1").string()));
    EXPECT_EQ(s.prompter.shown().back().text, CEstFileDlg::kAlreadyOpenText);
    s.prompter.answer(framework::IDOK);
    CEstFileDlg source(s.prompter, s.files, CEstFileDlg::kModeOpen, framework::FileKind::Estimate);
    // This switch turns the notice into a refusal with a different text. Path and registered entry
    // are the same as in the step before, so the switch alone makes the difference.
    source.m_bRefuseInUse = true;
    EXPECT_FALSE(source.OnFileNameOK((folder / "本社.QV1").string()));
    EXPECT_EQ(s.prompter.shown().back().text, CEstFileDlg::kInUseText);

    // Save mode: a master keeps its extension; an existing file is replaced only when the user agrees.
    CEstFileDlg save(s.prompter, s.files, CEstFileDlg::kModeSave, framework::FileKind::Master);
    // No file of this name exists, so no question is asked and no answer is queued.
    EXPECT_TRUE(save.OnFileNameOK((folder / "新しい原本").string()));
    EXPECT_EQ(save.m_strPath, (folder / "新しい原本.QM2").string());
    testsupport::BuildEstimate(folder / "既存.QM2", "W a\n");
    // The No makes the check fail, which keeps the dialog open for another name.
    s.prompter.answer(framework::IDNO);
    EXPECT_FALSE(save.OnFileNameOK((folder / "既存.QM2").string()));
}

// The file dialog's columns show the size, type and date of a file whole, and its name (they kept Qt's
// fixed widths, which cut them in the program's fonts); the last column, the date, is not cut off at
// the list's edge either, in the open and in the save dialog, and the dialog stays whole on its screen.
TEST(EstFileDlgTest, TheColumnsShowWhatTheyHoldWhole)
{
    testsupport::TestServices s;
    const struct
    {
        int mode;
        framework::FileKind kind;
        const char* file;
    } cases[] = {{CEstFileDlg::kModeOpen, framework::FileKind::Estimate, "本社改修工事_第二期_見積書.QV1"},
                 {CEstFileDlg::kModeOpen, framework::FileKind::Master, "基本.QM2"},
                 {CEstFileDlg::kModeSave, framework::FileKind::Estimate, "本社改修工事_第二期_見積書.QV1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.mode);
        // The distance of the case from the start of the array is its index, so each case gets a
        // folder of its own and the list shows only that case's file.
        const fs::path folder = s.folder.file("見積書" + std::to_string(&c - cases));
        fs::create_directories(folder);
        testsupport::BuildEstimate(folder / c.file, "W 仮設\n  L 足場 q=1 p=100\n");

        CEstFileDlg dlg(s.prompter, s.files, c.mode, c.kind);
        dlg.setDirectory(QString::fromStdString(folder.string()));
        dlg.setViewMode(QFileDialog::Detail);
        dlg.show();
        // Finds the list by the object name that Qt's own file dialog gives it, so this works only
        // while the dialog is drawn by Qt and not by the platform.
        auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(view);
        QHeaderView* header = view->header();
        // Qt's file model reads the folder in the background, so the columns get their final
        // widths some time after the dialog is shown. The wait ends as soon as they fit, or fails
        // after five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::FileColumnsWhole(&dlg); }, 5000));
        // Position 0 means that the list is not scrolled sideways. Otherwise the date could be in
        // full view at the cost of the name.
        EXPECT_EQ(header->sectionViewportPosition(0), 0);
        EXPECT_GE(view->columnWidth(0), header->sectionSizeHint(0));
        // The frame is compared, title bar and borders included, so columns may not be made to fit
        // by growing the dialog past the screen.
        EXPECT_TRUE(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()));
        dlg.reject();
    }
}

TEST(KindChoiceTest, EnterTakesTheEstimateAndADoubleClickTheClickedKind)
{
    {
        CFileOpenSelectDlg dlg;
        dlg.show();
        // No row is chosen beforehand, so this checks the list's initial row together with the
        // key.
        QTest::keyClick(dlg.list(), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_nKind, framework::FileKind::Estimate);
    }
    {
        CFileNewMakeSelectDlg dlg(true);
        dlg.show();
        QListWidget* list = dlg.list();
        EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("原本"));
        const QRect rect = list->visualItemRect(list->item(1));
        // Item views take mouse events on their viewport, and visualItemRect is given in the same
        // coordinates. The single click first moves the current row away from the initial one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_nKind, framework::FileKind::Master);
    }
}

// Puts the form database in place from its seed before a wizard is built. GoogleTest creates a new
// fixture for each test, so settings, files and messages do not carry over.
class WizardTest : public ::testing::Test
{
protected:
    WizardTest()
    {
        fs::create_directories(s.paths.dataFolder);
        estdata::CreateFromSeed(print::FormDatabasePath(s.records), print::kFormDatabaseSeed);
    }
    // A page may refuse to be left, and a click on a disabled button does nothing, so callers
    // check currentId() afterwards.
    void next(CNewMakeWz& wizard) { wizard.button(QWizard::NextButton)->click(); }

    testsupport::TestServices s;
    // The starting values given to the wizard. Tests change them before they build it and read the
    // results from its m_param.
    files::NewMakeParam caller;
};

TEST_F(WizardTest, ABlankDateIsNoDateAndAnInvalidOneStaysOnThePage)
{
    CNewMakeWz wizard(s.services(), caller);
    wizard.show();
    CNewMakeWzPPage1* page = wizard.page1();
    typeInto(page->codeEdit(), QStringLiteral("A1"));
    typeInto(page->nameEdit(), QString::fromUtf8("新築工事"));
    // 30 February 2024 fills every place of the mask, so only the check of the date itself can
    // refuse it.
    typeInto(page->dateField()->edit(), QStringLiteral("20240230"));
    s.prompter.answer(framework::IDOK);
    next(wizard);
    EXPECT_EQ(wizard.currentId(), CNewMakeWz::Page1);
    EXPECT_EQ(s.prompter.shown().back().caption, "新規作成ﾃﾞｰﾀ");

    // The same page can be left once the field is blank. Nothing else has changed since the
    // refusal, and the code and name typed earlier reach the parameters.
    page->dateField()->edit()->clear();
    next(wizard);
    EXPECT_EQ(wizard.currentId(), CNewMakeWz::Page2);
    EXPECT_EQ(wizard.m_param.date, files::kNoDate);
    EXPECT_EQ(wizard.m_param.code, "A1");
    EXPECT_EQ(wizard.m_param.name, "新築工事");
}

// The wizard's date field and its picker show one date while the user types into either: "2026/11/20"
// typed into the picker from its year is that date in both (it used to land parts in the wrong places,
// 2026/12/11), and a date typed into the field shows in the picker, in Western and in era years.
TEST_F(WizardTest, TheDateFieldAndItsPickerShowOneDateWhileTyping)
{
    // Runs once with era years (0) and once with Western years (1). The picker is typed into with
    // Western years in both.
    for (const int eraType : {0, 1}) {
        SCOPED_TRACE(eraType);
        s.settings.Modify([&](settings::SysSetData& sys, settings::ProgramWideSettings&) {
            sys.Est.Nengo = {"令和", 2018, eraType};
        });
        CNewMakeWz wizard(s.services(), caller);
        wizard.show();
        files::DateField* field = wizard.page1()->dateField();
        QDateEdit* picker = field->picker();
        // Starts from a date that differs from both typed ones in year, month and day, so a part
        // that is not updated shows up.
        field->setDate({2024, 6, 10});
        auto* pickerText = picker->findChild<QLineEdit*>();
        ASSERT_TRUE(pickerText);
        // A click near the left edge puts the cursor into the year, so the typed text begins with
        // that section.
        QTest::mouseClick(pickerText, Qt::LeftButton, {}, QPoint(3, pickerText->height() / 2));
        QTest::keyClicks(picker, "2026/11/20");
        EXPECT_EQ(picker->date(), QDate(2026, 11, 20));
        EXPECT_EQ(field->date(), (files::HeaderDate{2026, 11, 20}));

        // The digits are built in the current mode: 4 March 2025 is typed as year 7 with the
        // offset 2018, and as 2025 in Western years. The spaces are typed too, so that each part
        // lands in its places.
        const QString digits =
            QString::fromStdString(files::DateFieldDigits({2025, 3, 4}, s.settings.Sys().Est.Nengo));
        typeInto(field->edit(), digits);
        EXPECT_EQ(field->date(), (files::HeaderDate{2025, 3, 4}));
        EXPECT_EQ(picker->date(), QDate(2025, 3, 4));
        next(wizard);
        // The parameters hold the Western year in both modes, so code that uses them needs no
        // knowledge of the setting.
        EXPECT_EQ(wizard.m_param.date, (files::HeaderDate{2025, 3, 4}));
    }
}

TEST_F(WizardTest, AChosenSourceThatIsMissingFallsBackToNone)
{
    CNewMakeWz wizard(s.services(), caller);
    wizard.show();
    // The first page can be left with nothing typed into it.
    next(wizard);
    CNewMakeWzPPage2* page = wizard.page2();
    EXPECT_TRUE(page->noneRadio()->isChecked());
    EXPECT_FALSE(page->chooseButton()->isEnabled());
    // Chooses an estimate as the source but no file for it, which is the state that the next step
    // has to refuse.
    page->estimateRadio()->click();
    EXPECT_TRUE(page->chooseButton()->isEnabled());
    EXPECT_TRUE(page->quantityBox()->isEnabled()); // an estimate from an estimate may clear quantities
    s.prompter.answer(framework::IDOK);
    next(wizard);
    EXPECT_EQ(wizard.currentId(), CNewMakeWz::Page2);
    EXPECT_EQ(s.prompter.shown().back().caption, "新規作成元ﾃﾞｰﾀ指定");
    // After the refusal the choice is back at "none", so a second click gets through, and it leads
    // from the second page straight to Page4.
    EXPECT_TRUE(page->noneRadio()->isChecked());
    next(wizard);
    EXPECT_EQ(wizard.currentId(), CNewMakeWz::Page4);
}

TEST_F(WizardTest, AMasterTargetAlwaysClearsQuantities)
{
    // The kind has to be set before the wizard is built from these values.
    caller.kind = framework::FileKind::Master;
    CNewMakeWz wizard(s.services(), caller);
    wizard.show();
    next(wizard);
    CNewMakeWzPPage2* page = wizard.page2();
    page->masterRadio()->click();
    // The box is checked and locked, so the user sees that quantities are cleared but cannot
    // change it. With an estimate as target the box stays open to choice.
    EXPECT_TRUE(page->quantityBox()->isChecked());
    EXPECT_FALSE(page->quantityBox()->isEnabled());
}

// Each page's help text is the sheet's tip (over its title), only while tips are on: no page shows it
// as text of its own, so a master's pages say nothing of an estimate but in that tip.
TEST_F(WizardTest, EachPagesHelpTextIsTheSheetsTipWhileTipsAreOn)
{
    const QString page1 =
        QString::fromUtf8("見積書の基本データを入力します\nここの入力データは[概要]で変更できます");
    const QString page4 = QString::fromUtf8("見積書を印刷するフォーム・サイズ・向き等を設定します");
    for (const framework::FileKind kind : {framework::FileKind::Estimate, framework::FileKind::Master}) {
        for (const int tips : {0, 1}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " tips " + std::to_string(tips));
            s.settings.Modify([tips](settings::SysSetData& d, settings::ProgramWideSettings&) {
                d.Option.ShowToolTip = tips;
            });
            caller.kind = kind;
            CNewMakeWz wizard(s.services(), caller);
            wizard.show();
            // Lets the events that follow showing the wizard run before the visible labels are
            // collected.
            QApplication::processEvents();
            // Collects the labels visible at the time of the call, so the same function serves
            // each page after the wizard has moved on.
            const auto shownTexts = [&] {
                QStringList texts;
                for (const QLabel* label : wizard.findChildren<QLabel*>())
                    if (label->isVisible() && !label->text().isEmpty())
                        texts << label->text();
                return texts.join(QLatin1Char('|'));
            };
            EXPECT_FALSE(shownTexts().contains(QString::fromUtf8("基本データを入力します")))
                << shownTexts().toStdString();
            if (kind == framework::FileKind::Master) {
                EXPECT_FALSE(shownTexts().contains(QString::fromUtf8("見積"))) << shownTexts().toStdString();
            }
            // With tips off the tip must be empty, and not merely a different text.
            EXPECT_EQ(wizard.toolTip(), tips ? page1 : QString());
            next(wizard);
            next(wizard);
            ASSERT_EQ(wizard.currentId(), CNewMakeWz::Page4);
            // The tip has to change together with the page. The one from the first page must not
            // remain.
            EXPECT_EQ(wizard.toolTip(), tips ? page4 : QString());
            EXPECT_FALSE(shownTexts().contains(page4));
        }
    }
}

TEST_F(WizardTest, TheContinuousFormGroupNeedsA4)
{
    caller.formGroup = "どこにもないグループ";
    CNewMakeWz wizard(s.services(), caller);
    wizard.show();
    next(wizard);
    next(wizard);
    ASSERT_EQ(wizard.currentId(), CNewMakeWz::Page4);
    CNewMakeWzPPage4* page = wizard.page4();
    // At least two groups are needed, or falling back to the first one could not be told apart
    // from having no choice.
    ASSERT_GT(page->groupList()->count(), 1);
    EXPECT_EQ(page->groupList()->currentIndex(), 0); // a group that is not there selects the first
    const int continuous = page->groupList()->findText(QString::fromUtf8("専用連続用紙ﾌｫｰﾑ"));
    ASSERT_GE(continuous, 0);
    page->groupList()->setCurrentIndex(continuous);
    // A size other than A4 makes this group invalid. Finish then shows the message and leaves the
    // wizard open, so the size can be corrected in place.
    page->sizeList()->setCurrentIndex(page->sizeList()->findText(QStringLiteral("B5")));
    s.prompter.answer(framework::IDOK);
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(s.prompter.shown().back().caption, "設定ｴﾗｰ");
    EXPECT_TRUE(wizard.isVisible());
    page->sizeList()->setCurrentIndex(page->sizeList()->findText(QStringLiteral("A4")));
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.m_param.formGroup, "専用連続用紙ﾌｫｰﾑ");
    // The size is stored as a number and not as the text in the list: A4 gives 9.
    EXPECT_EQ(wizard.m_param.formSize, 9);
    EXPECT_EQ(wizard.m_param.sizeCode2, 19);
}

// The members are set first, OnInitDialog moves them into the widgets, and accept() writes them
// back only if the date is valid. Each block uses a new dialog, so no date or result carries over.
TEST(EstDataDlgTest, DatesAreReadInTheModeOfTheSettings)
{
    testsupport::TestServices s;
    {
        CEstDataDlg dlg(s.prompter, false);
        dlg.m_date = {2024, 5, 1};
        dlg.m_era.EraType = 1; // Western years
        dlg.OnInitDialog();
        dlg.show();
        dlg.dateField()->edit()->clear(); // an empty date is "no date"
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_date, files::kNoDate);
    }
    {
        CEstDataDlg dlg(s.prompter, false);
        dlg.m_date = files::kNoDate;
        dlg.m_era = {"平成", 1988, 0};
        dlg.OnInitDialog();
        dlg.show();
        // displayText() includes the mask's fixed characters, so a blank date still shows the
        // year, month and day signs.
        EXPECT_EQ(dlg.dateField()->edit()->displayText(), QString::fromUtf8("    年  月  日"));
        // The two leading spaces fill the unused places of the year. Era year 30 with the offset
        // 1988 is stored as 2018.
        typeInto(dlg.dateField()->edit(), QStringLiteral("  30 4 1"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_date, (files::HeaderDate{2018, 4, 1}));
    }
    {
        CEstDataDlg dlg(s.prompter, false);
        dlg.m_era.EraType = 1;
        dlg.OnInitDialog();
        dlg.show();
        typeInto(dlg.dateField()->edit(), QStringLiteral("20240230"));
        s.prompter.answer(framework::IDOK);
        dlg.accept();
        // The refused date keeps the dialog from being accepted, and it can still be used, as the
        // picker step below shows.
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(s.prompter.shown().back().text, "作成日付が不正です。西暦で正しく入力してください。");
        EXPECT_EQ(s.prompter.shown().back().caption, "概要");
        // The picker writes its date into the field.
        dlg.dateField()->picker()->setDate(QDate(2023, 7, 9));
        // The picker replaces the invalid text completely, and one-digit months and days are
        // padded with a space, not a zero.
        EXPECT_EQ(dlg.dateField()->edit()->displayText(), QString::fromUtf8("2023年 7月 9日"));
    }
}

TEST(EstDataDlgTest, MastersAndReadOnlyFilesShowWhatMayBeEdited)
{
    // Two rules meet in these three dialogs: a master has no place to edit, whether it is writable
    // or not, and a read-only file locks the other fields too.
    testsupport::TestServices s;
    CEstDataDlg master(s.prompter, false);
    master.m_nFileKind = framework::FileKind::Master;
    master.m_bReadOnly = 1;
    master.OnInitDialog();
    EXPECT_FALSE(master.placeEdit()->isEnabled());
    EXPECT_FALSE(master.outlineEdit()->isEnabled()) << "nothing typed into a read-only master is kept";
    EXPECT_FALSE(master.codeEdit()->isEnabled());
    EXPECT_FALSE(master.remarkEdit()->isEnabled());
    // Without the read-only mark the outline opens up while the place stays locked, so the lock on
    // the place comes from the kind alone.
    CEstDataDlg writable(s.prompter, false);
    writable.m_nFileKind = framework::FileKind::Master;
    writable.OnInitDialog();
    EXPECT_FALSE(writable.placeEdit()->isEnabled());
    EXPECT_TRUE(writable.outlineEdit()->isEnabled());
    // An estimate is not barred by its kind, so here both fields are locked by the read-only mark
    // alone.
    CEstDataDlg estimate(s.prompter, false);
    estimate.m_bReadOnly = 1;
    estimate.OnInitDialog();
    EXPECT_FALSE(estimate.outlineEdit()->isEnabled());
    EXPECT_FALSE(estimate.placeEdit()->isEnabled());
}

} // namespace
