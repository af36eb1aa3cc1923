// The small dialogs and controls: About, recent-file delete, restore prompt, option dialog, splash,
// colour tree, tree combo and the grid's header tips.
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/dialogs/ColorTreeCtrl.h"
#include "app/dialogs/MRUDelDlg.h"
#include "app/dialogs/SecrectSetDlg.h"
#include "app/dialogs/SplashDlg.h"
#include "app/dialogs/StartChkDlg.h"
#include "app/dialogs/TreeComboCtrl.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "settings/SystemSettings.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "widgets/DialogControls.h"
#include "widgets/MSFlexGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One counter serves the whole test: the clicks that must do nothing come first and leave it at 0,
// so the 1 at the end can only come from the click with both keys held.
TEST(AboutDlg, ShowsTheBuildVersionAndOpensTheOptionsOnlyWithCtrlAndShift)
{
    app::CAboutDlg dlg(false);
    int opened = 0;
    // The callback only counts, so the test learns whether the options would open without having a
    // window to close.
    dlg.setSecretSettings([&](QWidget*) { ++opened; });
    dlg.show();
    // The literal and QVX_VERSION are joined at compile time, so the expected text follows the
    // version of the build and needs no edit for a new one.
    EXPECT_EQ(dlg.versionText(), QStringLiteral("for Linux ﾗｲﾄ版 Version " QVX_VERSION));
    EXPECT_FALSE(dlg.buildText().isEmpty());
    EXPECT_TRUE(dlg.editionText().isEmpty());
    EXPECT_TRUE(dialogs::findControl(&dlg, 1850)->isVisible());

    QLabel* icon = dlg.iconLabel();
    const QPoint centre = icon->rect().center();
    // Ctrl alone, Shift alone and no key at all click the same point. The count is read after all
    // three, so a failure does not tell which one opened the options.
    for (auto mods : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                      Qt::KeyboardModifiers()})
        QTest::mouseClick(icon, Qt::LeftButton, mods, centre);
    EXPECT_EQ(opened, 0);
    QTest::mouseClick(icon, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, centre);
    EXPECT_EQ(opened, 1);

    app::CAboutDlg custom(true);
    custom.show();
    EXPECT_EQ(custom.editionText(), "ターネクス建設株式会社 専用版");
}

// Both halves expect 0 but prove different things. The first starts at 0, checks the box and
// rejects, so the change must be dropped; the second starts at 1, clears the box and accepts, so
// the change must be taken.
TEST(SecrectSetDlg, CancelKeepsTheModeAndOkTakesTheCheckBox)
{
    app::CSecrectSetDlg cancelled(0);
    cancelled.checkBox()->setChecked(true);
    cancelled.reject();
    EXPECT_EQ(cancelled.treeComboMode(), 0);

    app::CSecrectSetDlg confirmed(1);
    EXPECT_TRUE(confirmed.checkBox()->isChecked());
    confirmed.checkBox()->setChecked(false);
    confirmed.accept();
    EXPECT_EQ(confirmed.treeComboMode(), 0);
}

TEST(MRUDelDlg, TheChosenEntriesGoEvenFromAListThatChangedMeanwhile)
{
    app::CMRUDelDlg dlg({"/d/a.QV1", "/d/b.QV1", "/d/c.QV1"}, false, "/d");
    dlg.show();
    dlg.list()->setCurrentRow(1); // b
    dlg.OnDelete();
    dlg.OnOK();
    // The dialog reports the removal by path as well as by position. The path is what still
    // identifies the file once the list has been reordered.
    EXPECT_EQ(dlg.RemovedPaths(), std::vector<std::string>{"/d/b.QV1"});
    // Another instance opened two files and dropped c while the dialog was open.
    settings::RecentFileList list(5);
    // Add puts the newest entry in front, so the list reads newer, new, a, b. File b was row 1 in
    // the dialog but is entry 3 here; removal by position would have dropped new.QV1 instead.
    for (const char* f : {"/d/b.QV1", "/d/a.QV1", "/x/new.QV1", "/x/newer.QV1"})
        list.Add(f);
    dlg.ApplyTo(list);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"/x/newer.QV1", "/x/new.QV1", "/d/a.QV1"}));
}

TEST(MRUDelDlg, OkRemovesExactlyTheDeletedEntriesAndCancelNone)
{
    const std::vector<std::string> files{"/d/a.QV1", "/e/b.QV1", "/d/c.QV1", "/d/e.QV1"};
    // Builds a fresh list for each block. The files are added from last to first because Add puts
    // each one in front, which leaves the list in the same order as files.
    const auto listWith = [&] {
        settings::RecentFileList list(4);
        for (auto it = files.rbegin(); it != files.rend(); ++it)
            list.Add(*it);
        return list;
    };
    {
        app::CMRUDelDlg dlg(files, false, "/d");
        dlg.show();
        ASSERT_EQ(dlg.list()->count(), 4);
        // An entry inside the folder given to the dialog shows its bare name; one from another
        // folder shows its full path.
        EXPECT_EQ(dlg.list()->item(0)->text(), "a.QV1");
        EXPECT_EQ(dlg.list()->item(1)->text(), "/e/b.QV1");
        // Rows shift after a deletion while entry numbers do not. Removing row 1 (b) leaves a, c,
        // e, so row 2 is then e, which is entry 3 of files.
        dlg.list()->setCurrentRow(1);
        dlg.OnDelete();
        dlg.list()->setCurrentRow(2); // now "e.QV1"
        dlg.OnDelete();
        dlg.list()->clearSelection();
        dlg.OnDelete(); // nothing selected: nothing happens
        ASSERT_EQ(dlg.list()->count(), 2);
        dlg.OnOK();
        // These are indices into the original list, not the rows at the time of deletion. The
        // larger comes first although it was deleted last; erasing in that order leaves the
        // smaller index valid.
        EXPECT_EQ(dlg.RemovedEntries(), (std::vector<std::size_t>{3, 1}));
        settings::RecentFileList list = listWith();
        dlg.ApplyTo(list);
        EXPECT_EQ(list.entries(), (std::vector<std::string>{"/d/a.QV1", "/d/c.QV1"}));
    }
    {
        app::CMRUDelDlg dlg(files, false, "/d");
        dlg.show();
        dlg.list()->setCurrentRow(0);
        dlg.OnDelete();
        dlg.reject();
        settings::RecentFileList list = listWith();
        // Applying the removals is the caller's step and is taken only after an accepted dialog.
        // The row deleted before the reject therefore never reaches the list.
        if (dlg.result() == QDialog::Accepted)
            dlg.ApplyTo(list);
        EXPECT_EQ(list.entries(), files);
    }
    {
        app::CMRUDelDlg dlg(files, false, "/d");
        dlg.show();
        // The loop ends only because each OnDelete takes away the row just selected. Row 0 is used
        // each time since the remaining rows move up.
        while (dlg.list()->count() > 0) {
            dlg.list()->setCurrentRow(0);
            dlg.OnDelete();
        }
        dlg.OnOK();
        settings::RecentFileList list = listWith();
        dlg.ApplyTo(list);
        EXPECT_TRUE(list.entries().empty());
    }
}

// The first dialog lives in its own block and is gone before the second is made, so the second can
// know the chosen button only from the profile.
TEST(StartChkDlg, DefaultButtonFollowsTheStoredChoice)
{
    testsupport::TempDir dir;
    platform::RegistryStore store(dir.file("reg"));
    platform::Profile profile(store, "Norvane", "Qvx5L");
    {
        app::CStartChkDlg dlg(profile);
        dlg.show();
        EXPECT_TRUE(dlg.yesButton()->isDefault());
        // The command stores the button that has the focus at that moment, so the focus must be
        // moved before it. The No button is stored as 1.
        dlg.noButton()->setFocus();
        dlg.OnSysCommand(app::CStartChkDlg::ID_DEFAULT_BUTTON);
        // The fallback of -1 keeps a missing value apart from a stored 0 or 1.
        EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "StartPrevStateDlgBtn", -1), 1);
    }
    app::CStartChkDlg dlg(profile);
    dlg.show();
    EXPECT_TRUE(dlg.noButton()->isDefault());
    EXPECT_FALSE(dlg.yesButton()->isDefault());
    dlg.noButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// The system command writes at once, before the dialog is closed. Cancelling the first dialog
// afterwards does not undo it, as the second dialog shows with its default button and its checked
// box.
TEST(AppEndDlg, TheStandardItemKeepsTheFocusedButtonAndTheBoxForTheNextExit)
{
    testsupport::TempDir dir;
    platform::RegistryStore store(dir.file("reg"));
    platform::Profile profile(store, "Norvane", "Qvx5L");
    platform::SecretStore secrets(dir.file("secret.key"));
    settings::SystemSettings settings(secrets);
    {
        app::CAppEndDlg dlg(profile, settings);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("作業終了"));
        EXPECT_TRUE(dlg.okButton()->isDefault());
        EXPECT_FALSE(dlg.saveStateBox()->isChecked());
        dlg.saveStateBox()->setChecked(true);
        dlg.cancelButton()->setFocus();
        dlg.OnSysCommand(app::CAppEndDlg::ID_DEFAULT_BUTTON);
        EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "AppEndDlgDefBtn", -1), 1);
        EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "AppEndDlgSaveState", -1), 1);
        // The box is kept in two places, the profile and the settings in memory, and the command
        // has to update both.
        EXPECT_EQ(settings.Sys().Option.AppEndDlgSaveState, 1);
        dlg.cancelButton()->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    app::CAppEndDlg dlg(profile, settings);
    dlg.show();
    EXPECT_TRUE(dlg.cancelButton()->isDefault());
    EXPECT_FALSE(dlg.okButton()->isDefault());
    EXPECT_TRUE(dlg.saveStateBox()->isChecked());
    // This time the box is changed without the system command. OK alone must carry the cleared box
    // into saveState.
    dlg.saveStateBox()->setChecked(false);
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.saveState(), 0);
}

TEST(SplashDlg, AKeyOrAClickHidesItWithoutDestroyingIt)
{
    // Each pass needs a new splash because the input of the pass before has hidden the old one.
    for (bool key : {true, false}) {
        app::CSplashDlg splash;
        splash.show();
        ASSERT_TRUE(splash.isVisible());
        if (key)
            QTest::keyClick(&splash, Qt::Key_A);
        else
            QTest::mouseClick(splash.findChildren<QLabel*>().front(), Qt::RightButton);
        EXPECT_FALSE(splash.isVisible()) << key;
    }
}

TEST(ColorTreeCtrl, PaintsItsOwnColoursAndTheSelection)
{
    app::CColorTreeCtrl tree;
    auto* first = new QTreeWidgetItem(&tree, {QStringLiteral("工種A")});
    auto* second = new QTreeWidgetItem(&tree, {QStringLiteral("工種B")});
    tree.resize(200, 120);
    tree.show();
    // Gives the text colour and the background colour of an item, in that order, as the tree would
    // paint it.
    const auto colours = [&](QTreeWidgetItem* item) { return tree.ItemColors(tree.indexFromItem(item)); };
    using C = app::TreeColors;

    // Never given user colours: red on green.
    EXPECT_EQ(colours(first), std::make_pair(C::Rgb(255, 0, 0), C::Rgb(0, 255, 0)));
    const QImage image = tree.viewport()->grab().toImage();
    const QRect rect = tree.visualItemRect(second);
    // Sampled two pixels in from the right edge at half height, where the short text does not
    // reach, so the pixel shows the background that was really painted.
    EXPECT_EQ(image.pixelColor(rect.right() - 2, rect.center().y()), QColor(0, 255, 0));

    // Even a default set counts as given: from SetColors on, the entries of this set replace the
    // red on green.
    app::TreeColors user;
    tree.SetColors(user);
    tree.setCurrentItem(second);
    // Without focus the selection is grey; cut and drop-highlight take their own entries.
    EXPECT_EQ(colours(second),
              std::make_pair(user.color[C::InactiveSelectedText], user.color[C::InactiveSelectedBack]));
    tree.SetItemCut(first, true);
    EXPECT_EQ(colours(first), std::make_pair(user.color[C::CutText], user.color[C::CutBack]));
    app::TreeColors back;
    tree.GetColors(&back);
    // Marking an item as cut changes only how that item is painted; the set read back still equals
    // the one given.
    EXPECT_EQ(back, user);
}

TEST(TreeComboCtrl, DropsDownBelowTheFieldAndTogglesOnClicks)
{
    // Records the result the drop-down ends with and can claim key presses for itself. The
    // starting -1 differs from the 0 expected later, which shows that the hook was called.
    struct Combo : app::CTreeComboCtrl
    {
        int done = -1;
        bool eatArrows = false;
        void OnDropDownDone(int result) override { done = result; }
        bool OnEditKeyDown(int, bool, Qt::KeyboardModifiers) override { return eatArrows; }
    };
    Combo combo;
    auto* tree = new QTreeWidget;
    auto* item = new QTreeWidgetItem(tree, {QStringLiteral("仮設工事")});
    combo.SetDropDownTree(tree);
    combo.resize(180, 24);
    combo.show();

    QTest::mouseClick(combo.field(), Qt::LeftButton);
    testsupport::WaitUntil([&] { return tree->isVisible(); });
    ASSERT_TRUE(tree->isVisible());
    EXPECT_TRUE(app::CTreeComboCtrl::IsShown());
    EXPECT_EQ(tree->width(), combo.field()->width());
    EXPECT_EQ(tree->height(), 30);
    // The dropped tree is placed in screen coordinates, so the lower left corner of the field has
    // to be mapped to the screen before comparing.
    EXPECT_EQ(tree->pos(), combo.field()->mapToGlobal(QPoint(0, combo.field()->height())));

    QTest::mouseClick(combo.field(), Qt::LeftButton);
    testsupport::WaitUntil([&] { return !tree->isVisible(); });
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(app::CTreeComboCtrl::IsDroppedDown());
    // Closed by a second click with no item picked, the drop-down reports 0.
    EXPECT_EQ(combo.done, 0);

    // With the hook returning true the key counts as handled, and the Down key must not open the
    // tree.
    combo.eatArrows = true;
    QTest::keyClick(combo.field(), Qt::Key_Down);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // a drop-down the key posted would have shown
    EXPECT_FALSE(tree->isVisible());

    EXPECT_TRUE(combo.SelectTreeItem(item));
    EXPECT_EQ(combo.field()->text(), "仮設工事");
    EXPECT_EQ(combo.ChosenItem(), item);
}

TEST(MSFlexGrid, HeaderTipsFollowRowBandsAndColumns)
{
    // The grids get the address of this vector. It is declared before both of them and so is
    // destroyed after them.
    const std::vector<std::string> texts{"見出し", "1行目\n説明", "2行目"};
    CMSFlexGrid rows;
    rows.setRowCount(6);
    rows.setColumnCount(3);
    for (int i = 0; i < 6; ++i)
        rows.setRowHeight(i, 20);
    for (int c = 0; c < 3; ++c)
        rows.setColumnWidth(c, 50);
    rows.resize(300, 200);
    rows.show();
    EXPECT_EQ(rows.HeaderTipIndexAt({10, 5}), -1); // not enabled yet
    rows.EnableHeaderTips(&texts, 0);
    EXPECT_EQ(rows.HeaderTipIndexAt({10, 5}), 0);
    // With columns 50 wide and rows 20 high, x 99 is the last pixel of column 1 and y 25 lies in
    // row 1, so the tip is text 1.
    EXPECT_EQ(rows.HeaderTipIndexAt({99, 25}), 1);
    EXPECT_EQ(rows.HeaderTipIndexAt({100, 25}), -1); // beyond the first two columns
    // 65 / 20 gives row 3, but the three texts end at index 2.
    EXPECT_EQ(rows.HeaderTipIndexAt({10, 65}), -1);  // no text for band 3
    QTest::mouseMove(rows.viewport(), {10, 25});
    EXPECT_EQ(rows.LastTipIndex(), 1);
    EXPECT_EQ(rows.CurrentTipText(), "1行目\n説明");

    CMSFlexGrid cols;
    cols.setRowCount(2);
    cols.setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        cols.setColumnWidth(c, 40);
    cols.resize(300, 100);
    cols.show();
    cols.EnableHeaderTips(&texts, 1);
    cols.EnableHeaderTips(&texts, 0); // the mode stays as first given
    // In column mode only x counts: 60 / 40 gives column 1, even though y 300 lies below the
    // 100-pixel-high grid.
    EXPECT_EQ(cols.HeaderTipIndexAt({60, 300}), 1);
    EXPECT_EQ(cols.HeaderTipIndexAt({40, 5}), -1);  // on the border
    EXPECT_EQ(cols.HeaderTipIndexAt({130, 5}), -1); // column 3 has no text
    cols.SetShowToolTip(false);
    QTest::mouseMove(cols.viewport(), {60, 5});
    EXPECT_EQ(cols.LastTipIndex(), -1);
    // A twip is 1/1440 of an inch, so 1440 is one logical inch and 720 is half of one: at 96 dpi,
    // 96 and 48 pixels.
    EXPECT_EQ(cols.TwipsToPixels({1440, 720}), QPoint(cols.logicalDpiX(), cols.logicalDpiY() / 2));
}

} // namespace
