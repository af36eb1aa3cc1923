// The toolbar layout model and the customisation dialog that edits it.
#include "app/ToolbarLayout.h"

#include "app/CommandIds.h"
#include "app/MainFrameTables.h"
#include "app/ToolbarCustomizeDlg.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "testsupport/TempDir.h"

#include <QListWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::vector<int> idsIn(const QListWidget* list)
{
    std::vector<int> ids;
    for (int i = 0; i < list->count(); ++i)
        ids.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

app::ToolbarLayout twoBars()
{
    app::ToolbarLayout layout;
    layout.addStandard("ToolBar1", "標準", {app::ID_FILE_NEW, app::ID_FILE_OPEN, 0, app::ID_FILE_SAVE});
    layout.addStandard("ToolBar2", "計算", {app::ID_CALC});
    return layout;
}

} // namespace

TEST(ToolbarLayoutTest, ButtonsAreAddedRemovedAndMovedWithinTheBar)
{
    app::ToolbarLayout layout = twoBars();
    EXPECT_EQ(layout.insertButton(0, 1, app::ID_HELP), 1);
    EXPECT_EQ(layout.insertButton(0, -1, 0), 5); // a separator at the end
    EXPECT_EQ(layout.bar(0)->ids,
              (std::vector<int>{app::ID_FILE_NEW, app::ID_HELP, app::ID_FILE_OPEN, 0, app::ID_FILE_SAVE, 0}));
    EXPECT_EQ(layout.moveButton(0, 1, -5), 0); // clamped to the front
    EXPECT_EQ(layout.moveButton(0, 0, 1), 1);
    EXPECT_TRUE(layout.removeButton(0, 5));
    EXPECT_EQ(layout.bar(0)->ids,
              (std::vector<int>{app::ID_FILE_NEW, app::ID_HELP, app::ID_FILE_OPEN, 0, app::ID_FILE_SAVE}));
    // Out of range: nothing changes.
    EXPECT_FALSE(layout.removeButton(0, 5));
    EXPECT_EQ(layout.moveButton(0, 9, 1), -1);
    EXPECT_EQ(layout.insertButton(7, 0, app::ID_HELP), -1);
    EXPECT_TRUE(layout.resetBar(0));
    EXPECT_EQ(layout.bar(0)->ids, layout.bar(0)->defaults);
}

TEST(ToolbarLayoutTest, UserBarsTakeTheLowestFreeNumberUpToTen)
{
    app::ToolbarLayout layout = twoBars();
    EXPECT_EQ(layout.createUserBar(), 2);
    EXPECT_EQ(layout.bar(2)->name, "ユーザー定義1");
    EXPECT_EQ(layout.bar(2)->key, "UserToolBar0");
    EXPECT_FALSE(layout.deleteUserBar(0)); // standard bars stay
    EXPECT_FALSE(layout.resetBar(2));
    EXPECT_FALSE(layout.renameUserBar(0, "x"));
    EXPECT_FALSE(layout.renameUserBar(2, ""));
    for (int n = 1; n < app::ToolbarLayout::kMaxUserBars; ++n)
        EXPECT_GE(layout.createUserBar(), 0);
    EXPECT_EQ(layout.createUserBar(), -1);
    EXPECT_TRUE(layout.deleteUserBar(layout.indexOfKey("UserToolBar3")));
    const int again = layout.createUserBar();
    EXPECT_EQ(layout.bar(again)->name, "ユーザー定義4");
}

TEST(ToolbarLayoutTest, TheStoredLayoutComesBackAndUnknownIdsAreSkipped)
{
    testsupport::TempDir dir;
    platform::RegistryStore store(dir.file("reg"));
    platform::Profile profile(store, "Company", "App");
    app::ToolbarLayout layout = twoBars();
    layout.removeButton(0, 0);
    const int user = layout.createUserBar();
    layout.renameUserBar(user, "私の道具");
    layout.insertButton(user, -1, app::ID_CALC);
    layout.save(profile);
    // A bar equal to its defaults is not stored.
    EXPECT_EQ(profile.GetProfileString(app::ToolbarLayout::kSection, "ToolBar2", "none"), "none");

    const auto known = [](int id) { return app::FindMainCommand(id) != nullptr; };
    app::ToolbarLayout restored = twoBars();
    restored.load(profile, known);
    ASSERT_EQ(restored.barCount(), 3);
    EXPECT_EQ(restored.bar(0)->ids, layout.bar(0)->ids);
    EXPECT_EQ(restored.bar(1)->ids, layout.bar(1)->ids);
    EXPECT_EQ(restored.bar(2)->name, "私の道具");
    EXPECT_EQ(restored.bar(2)->ids, std::vector<int>{app::ID_CALC});

    // Hand-edited or older entries: unknown ids, text and negative numbers are skipped.
    profile.WriteProfileString(app::ToolbarLayout::kSection, "ToolBar1", "99999,abc,,-5,57600, 0,0");
    restored.load(profile, known);
    EXPECT_EQ(restored.bar(0)->ids, (std::vector<int>{app::ID_FILE_NEW, 0}));
    // An empty stored bar stays empty.
    profile.WriteProfileString(app::ToolbarLayout::kSection, "ToolBar1", "");
    restored.load(profile, known);
    EXPECT_TRUE(restored.bar(0)->ids.empty());
}

TEST(ToolbarLayoutTest, TheDialogEditsACopyThroughItsTwoLists)
{
    app::ToolbarLayout layout = twoBars();
    app::CToolbarCustomizeDlg dialog(layout, 1, true);
    EXPECT_EQ(dialog.windowTitle(), "ツールバーの変更(計算)");
    EXPECT_EQ(app::CToolbarCustomizeDlg(layout, -1, true).windowTitle(), "ツールバーの変更");
    EXPECT_EQ(dialog.commandList()->property("controlId").toInt(), 201);
    EXPECT_EQ(dialog.buttonList()->property("controlId").toInt(), 203);
    // Every command of the table that acts from a bar of the main window, by its button name (with the
    // developer switch, the developer's too). Not the commands without a button name (they do nothing,
    // like 136 and the help items 57669 and 57671, or belong to a menu of their own, like the status bar's
    // toolbar items, or to no entry at all, like the PDF output's test page), nor the tree pane's own (the
    // main window's route never reaches the pane) or the help item the main window takes and ignores.
    const auto named = std::count_if(app::MainCommandTable().begin(), app::MainCommandTable().end(),
                                     [](const app::MainCommand& c) { return app::IsButtonCommand(c.id); });
    ASSERT_EQ(dialog.commandList()->count(), static_cast<int>(named));
    const std::vector<int> offered = idsIn(dialog.commandList());
    for (const int id :
         {app::ID_ESTFILE_OPEN_EMPTY, app::ID_PANE_PROPERTIES, app::ID_PANE_SHOW_TREE, app::ID_OPEN_MASTER,
          app::ID_PANE_NEW_MENU, app::ID_HELP_FINDER, app::ID_HELP_57669, app::ID_HELP_57671,
          app::ID_PDF_TEST_OUTPUT, app::ID_TOOLBAR_SHOW_FIRST, app::ID_PANE_137, app::ID_PANE_138})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), id), 0) << id;
    // The list's commands that act once a list leads: 下層明細, 工種別設定, 確認, [行]移動.
    for (const int id : {app::IDM_NEWLOWERLIST, app::ID_KOSYUSET, app::ID_LIST_CHECK, app::ID_LINE_MOVE})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), id), 1) << id;
    EXPECT_EQ(dialog.commandList()->item(0)->text(),
              QString::fromUtf8(app::MainCommandTable().front().button));
    EXPECT_EQ(idsIn(dialog.buttonList()), std::vector<int>{app::ID_CALC});

    for (int i = 0; i < dialog.commandList()->count(); ++i)
        if (dialog.commandList()->item(i)->data(Qt::UserRole).toInt() == app::ID_HELP)
            dialog.commandList()->setCurrentRow(i);
    dialog.addSelected(); // before the selected ID_CALC
    dialog.addSeparator();
    EXPECT_EQ(idsIn(dialog.buttonList()), (std::vector<int>{0, app::ID_HELP, app::ID_CALC}));
    dialog.buttonList()->setCurrentRow(2);
    dialog.moveSelected(-1);
    EXPECT_EQ(idsIn(dialog.buttonList()), (std::vector<int>{0, app::ID_CALC, app::ID_HELP}));
    dialog.buttonList()->setCurrentRow(0);
    dialog.removeSelected();
    EXPECT_EQ(idsIn(dialog.buttonList()), (std::vector<int>{app::ID_CALC, app::ID_HELP}));

    dialog.createBar();
    EXPECT_EQ(dialog.currentBar(), 2);
    dialog.renameBar("新しい名前");
    EXPECT_EQ(dialog.layout().bar(2)->name, "新しい名前");
    dialog.selectBar(0);
    dialog.deleteBar(); // a standard bar: refused
    dialog.resetBar();
    EXPECT_EQ(dialog.layout().barCount(), 3);
    // The caller's layout is untouched until it takes the dialog's.
    EXPECT_EQ(layout.bar(1)->ids, std::vector<int>{app::ID_CALC});
    EXPECT_EQ(dialog.layout().bar(1)->ids, (std::vector<int>{app::ID_CALC, app::ID_HELP}));
}
