// Named context menus: registration, items enabled by the router, a chosen item runs its command.
#include "framework/ContextMenus.h"

#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using framework::ContextMenus;

// Registers menus by number, has ContextMenus build a QMenu from one of them, and checks that the
// router decides both which items are enabled and what a chosen item runs. The three commands
// cover the three cases: cut has no handler, copy has one, and paste has one but its update
// handler disables it.
constexpr int kMenu = 119;
constexpr int ID_CUT = 57635;
constexpr int ID_COPY = 57634;
constexpr int ID_PASTE = 57637;

// Makes commandMap public, so the test can fill the map from outside.
struct Application : framework::CommandTarget
{
    using CommandTarget::commandMap;
};

TEST(ContextMenus, ItemsFollowTheRouterAndRunThroughIt)
{
    std::vector<int> ran;
    Application application;
    application.commandMap().on(ID_COPY, [&] { ran.push_back(ID_COPY); });
    application.commandMap().on(ID_PASTE, [&] { ran.push_back(ID_PASTE); });
    application.commandMap().onUpdate(ID_PASTE, [](framework::CommandUi& ui) { ui.enable(false); });
    framework::CommandRouter router;
    router.setApplication(&application);

    ContextMenus menus;
    // The entry with ID 0 and no text comes out as the separator at index 2.
    menus.AddMenu(kMenu, "編集",
                  {{ID_CUT, "切り取り(&T)"}, {ID_COPY, "コピー(&C)"}, {0, {}}, {ID_PASTE, "貼り付け(&P)"}});
    menus.AddMenu(176, "エクスプローラー", {});
    EXPECT_EQ(menus.MenuName(kMenu), "編集");
    EXPECT_EQ(menus.MenuName(176), "エクスプローラー");
    EXPECT_EQ(menus.MenuName(1), "");
    // A registered menu without items gives null, just as an unknown number does.
    EXPECT_FALSE(menus.MakeMenu(176, router, nullptr)); // nothing to show
    EXPECT_FALSE(menus.MakeMenu(1, router, nullptr));

    // Made without a parent, so the unique_ptr is what deletes the menu.
    const std::unique_ptr<QMenu> menu(menus.MakeMenu(kMenu, router, nullptr));
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "切り取り(&T)");
    EXPECT_FALSE(items[0]->isEnabled()); // nobody handles it
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_FALSE(items[3]->isEnabled()); // its update handler says so
    items[1]->trigger();
    EXPECT_EQ(ran, std::vector<int>{ID_COPY});
}

} // namespace
