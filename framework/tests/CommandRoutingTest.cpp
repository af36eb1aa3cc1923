// Command routing: view, document, frame, main frame, application; update handlers and QActions.
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"
#include "framework/Document.h"
#include "framework/View.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace framework;

namespace {

// Builds one chain of view, document, frame, main frame and application, and checks which of them
// a CommandRouter lets run a command or set its state. The targets write to the shared g_log, so
// the order and number of its entries show who ran. The fixture gives every target handlers for
// ID_SHARED and the MRU range; the tests add handlers for the other commands, then put
// CommandActions on top of the same router to see QActions follow it.
constexpr int ID_SHARED = 32805;   // handled everywhere
constexpr int ID_FRAME_UP = 32806; // handled from the frame on
constexpr int ID_APP_ONLY = 32807;
constexpr int ID_NOBODY = 32808;
constexpr int ID_MRU_FIRST = 57616;
constexpr int ID_MRU_LAST = 57631;

// Shared by all targets and tests; the fixture's constructor empties it, so no test sees entries
// of an earlier one.
std::vector<std::string> g_log;

// Wraps any target class so that it logs its own name. The using declaration makes commandMap
// public here, which lets the tests add handlers from outside; arguments after the name go on to
// the base's constructor.
template <class Base> class Logging : public Base
{
public:
    using Base::commandMap;
    template <class... Args>
    explicit Logging(std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), m_name(std::move(name))
    {
        this->commandMap()
            .on(ID_SHARED, [this] { g_log.push_back(m_name); })
            .onRange(ID_MRU_FIRST, ID_MRU_LAST,
                     [this](int id) { g_log.push_back(m_name + ":" + std::to_string(id - ID_MRU_FIRST)); });
    }
    std::string m_name;
};

class RoutingFixture : public ::testing::Test
{
protected:
    RoutingFixture()
    {
        g_log.clear();
        frame = new Logging<ChildFrame>("frame");
        view = new Logging<View>("view");
        frame->setView(view);
        document.AddView(view);
        // Asked through a function rather than stored as a pointer, so a test can replace the
        // source and take the frame out of the route.
        router.setActiveFrameSource([this] { return frame; });
        router.setMainFrame(&mainFrame);
        router.setApplication(&application);
    }
    // Runs before the members are destroyed, so the document still exists when the view, which the
    // frame owns, removes itself from it.
    ~RoutingFixture() override { delete frame; }

    Logging<Document> document{"document"};
    Logging<ChildFrame>* frame;
    Logging<View>* view;
    Logging<CommandTarget> mainFrame{"main"};
    Logging<CommandTarget> application{"app"};
    CommandRouter router;
};

} // namespace

TEST_F(RoutingFixture, offersCommandsInOrderAndFirstHandlerWins)
{
    ASSERT_EQ(router.route(),
              (std::vector<CommandTarget*>{view, &document, frame, &mainFrame, &application}));
    EXPECT_TRUE(router.execute(ID_SHARED));
    // 57616 + 3 lies in the MRU range; the handler logs the offset from the first ID, hence
    // "view:3".
    EXPECT_TRUE(router.execute(ID_MRU_FIRST + 3));
    EXPECT_EQ(g_log, (std::vector<std::string>{"view", "view:3"}));

    // Without an active frame the main frame comes first.
    router.setActiveFrameSource([] { return nullptr; });
    g_log.clear();
    // The view and the document are reached through the frame, so they drop out along with it and
    // "main" is logged, not "view".
    EXPECT_TRUE(router.execute(ID_SHARED));
    EXPECT_EQ(g_log, std::vector<std::string>{"main"});
}

TEST_F(RoutingFixture, laterTargetsGetWhatEarlierOnesDoNotHandle)
{
    frame->commandMap().on(ID_FRAME_UP, [] { g_log.push_back("frame-up"); });
    mainFrame.commandMap().on(ID_FRAME_UP, [] { g_log.push_back("main-up"); });
    application.commandMap().on(ID_APP_ONLY, [] { g_log.push_back("app-only"); });
    // The main frame handles this ID too, but the log holds only "frame-up": the search ends at
    // the first handler.
    EXPECT_TRUE(router.execute(ID_FRAME_UP));
    EXPECT_TRUE(router.execute(ID_APP_ONLY));
    EXPECT_FALSE(router.execute(ID_NOBODY));
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame-up", "app-only"}));
}

TEST_F(RoutingFixture, updateHandlersDecideAndUnhandledCommandsAreDisabled)
{
    // The document's update handler comes before the frame's; an empty one leaves the state alone.
    document.commandMap().onUpdate(ID_SHARED, [](CommandUi& ui) {
        ui.enable(false);
        ui.setCheck(1);
        ui.setText("元に戻す(&U)");
    });
    frame->commandMap().onUpdate(ID_SHARED, [](CommandUi& ui) { ui.enable(true); });
    mainFrame.commandMap().onUpdate(ID_APP_ONLY, [](CommandUi&) {});
    application.commandMap().on(ID_APP_ONLY, [] { g_log.push_back("app-only"); });

    // The view has a command handler for this ID but no update handler, and that does not end the
    // search: the document's update handler still decides.
    const CommandUi shared = router.update(ID_SHARED);
    EXPECT_EQ(shared.enabled(), false);
    EXPECT_EQ(shared.check(), 1);
    EXPECT_EQ(shared.text(), "元に戻す(&U)");
    // The main frame's empty handler counts as found, so the application's command handler does
    // not turn the state into enabled; it stays unset.
    EXPECT_FALSE(router.update(ID_APP_ONLY).enabled().has_value());
    EXPECT_EQ(router.update(ID_MRU_LAST).enabled(), true); // a handler, no update handler
    EXPECT_EQ(router.update(ID_NOBODY).enabled(), false);

    // A disabled command does not run, even when asked directly (a stale toolbar, a shortcut).
    EXPECT_FALSE(router.execute(ID_SHARED));
    // An unset state does not block the command; only an explicit false does.
    EXPECT_TRUE(router.execute(ID_APP_ONLY));
    EXPECT_EQ(g_log, std::vector<std::string>{"app-only"});
}

TEST_F(RoutingFixture, actionsRunCommandsAndTakeTheirStateBeforeAMenuShows)
{
    QObject owner;
    CommandActions actions(router, &owner);
    const CommandSpec table[] = {
        {ID_SHARED, "見積書を開く(&O)", "Ctrl+O", nullptr, "見積書を開きます"},
        {ID_NOBODY, "何もしない", nullptr, nullptr, nullptr},
    };
    actions.addTable(table);
    QAction* open = actions.action(ID_SHARED);
    QAction* nothing = actions.action(ID_NOBODY);
    ASSERT_TRUE(open && nothing);
    EXPECT_EQ(open->text(), QStringLiteral("見積書を開く(&O)"));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(actions.idOf(open), ID_SHARED);
    // Adding an ID a second time gives back the existing action instead of making another.
    EXPECT_EQ(actions.add({ID_SHARED, "other"}), open);

    bool checked = false;
    view->commandMap().onUpdate(ID_SHARED, [&checked](CommandUi& ui) { ui.setCheck(checked ? 1 : 0); });
    QMenu menu;
    menu.addAction(open);
    menu.addAction(nothing);
    actions.watchMenu(&menu);
    checked = true;
    // Emitted by hand, so the refresh is tested without a menu opening on the screen.
    emit menu.aboutToShow();
    EXPECT_TRUE(open->isChecked());
    EXPECT_FALSE(nothing->isEnabled());

    open->trigger();
    EXPECT_EQ(g_log, std::vector<std::string>{"view"});

    // Toolbar buttons follow the state on the idle timer.
    checked = false;
    actions.startIdleUpdates(1);
    QElapsedTimer clock;
    clock.start();
    // The idle timer needs a running event loop; the loop ends as soon as the mark goes, and after
    // two seconds at the latest, so a failure cannot hang the test.
    while (open->isChecked() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(open->isChecked());
}
