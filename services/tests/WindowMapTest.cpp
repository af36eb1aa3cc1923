// The map of open windows: entries by file identity and kind, and the windows a change notice reaches.
#include "services/WindowMap.h"

#include "data/EstUpdateData.h"
#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "framework/core/Message.h"
#include "services/CoverWindow.h"
#include "services/EstimateWindow.h"

#include <gtest/gtest.h>

namespace {

using services::WindowKey;
using services::WindowKind;
using services::WindowMap;

TEST(WindowMap, ChangeNoticesReachTheWindowsTheirFlagsChoose)
{
    // Stands in for a real window and counts the notices delivered to it, without acting on them.
    struct RecordingFrame : framework::ChildFrame
    {
        int received = 0;
        std::intptr_t onMessage(framework::Message& m) override
        {
            // Counts a message only when both the id and the payload type fit, so a notice sent
            // without its EstUpdateData would show up as 0.
            received += m.id == WindowMap::kUpdateMessage && m.payload.get<EstUpdateData>() ? 1 : 0;
            return 0;
        }
    };
    RecordingFrame tree, detail5, detailOther, cover, otherFile;
    WindowMap map;
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Tree(), &tree), 1);
    // The same file spelt otherwise.
    EXPECT_EQ(map.AddWindowEntry("/e/x/../a.QV1", WindowKey::Tree(), &tree), 0);
    map.AddWindowEntry("/e/a.QV1", WindowKey::Detail(5), &detail5);
    map.AddWindowEntry("/e/a.QV1", WindowKey::Detail(9), &detailOther);
    map.AddWindowEntry("/e/a.QV1", WindowKey::Cover("表紙"), &cover);
    map.AddWindowEntry("/e/b.QV1", WindowKey::Tree(), &otherFile);
    // The four are the tree, Detail(5), Detail(9) and the cover; the refused second tree added
    // nothing, and b.QV1 is another file.
    EXPECT_EQ(map.WindowsOfFile("/e/a.QV1").size(), 4u);

    EstUpdateData notice;
    notice.m_filePath = "/e/a.QV1";
    // The chain is node 1, then node 5, with level 1 as the current one. No window is registered
    // for node 1, so its lookup gives a null frame that must be passed over without stopping the
    // rest.
    notice.m_nodeIds = {1, 5};
    notice.m_currentLevel = 1;
    notice.m_flags = EstUpdateData::TotalsChanged;
    map.SendUpdateToWindows(notice, 0);
    EXPECT_EQ(tree.received, 1);
    EXPECT_EQ(detail5.received, 1);
    EXPECT_EQ(detailOther.received, 0); // not on the chain
    EXPECT_EQ(cover.received, 1);
    EXPECT_EQ(otherFile.received, 0);

    // KeepCursor widens the walk to every window of the file, so Detail(9) is now reached although
    // its node is not on the chain. The counters run on from the first notice: detailOther goes
    // from 0 to 1.
    notice.m_flags = EstUpdateData::KeepCursor;
    map.SendUpdateToWindows(notice, 0);
    EXPECT_EQ(detailOther.received, 1);
    EXPECT_EQ(otherFile.received, 0);
    EXPECT_EQ(map.RemoveWindowEntry("/e/a.QV1", WindowKey::Detail(9)), 1);
    EXPECT_EQ(map.RemoveWindowEntry("/e/a.QV1", WindowKey::Detail(9)), 0);
}

TEST(WindowMap, KeysAreTypedAndAFilesWindowsWalkDetailsCoversTreeLedgers)
{
    framework::ChildFrame tree, ledger, detail7, detail10, cover7, coverA;
    WindowMap map;
    // Registered out of order; a detail window of work type 7 and a cover named "7" are two windows.
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Ledger(WindowKind::MasterLedger), &ledger), 1);
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Tree(), &tree), 1);
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Cover("7"), &cover7), 1);
    // Added before Detail(7) on purpose: ids compare as numbers, so 7 walks before 10, while as
    // texts "10" would come first.
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Detail(10), &detail10), 1);
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Cover("A"), &coverA), 1);
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Detail(7), &detail7), 1);
    // Refused because the key is taken; the lookup of Detail(7) further down shows that detail7
    // was not replaced by this frame.
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Detail(7), &detail10), 0);
    // The same frame may stand under two keys, so coverA is registered as "A" and as "a" and
    // appears twice in the expected order.
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", WindowKey::Cover("a"), &coverA), 1); // names compare exactly

    std::vector<framework::ChildFrame*> order;
    for (const services::CWindowMap* e : map.WindowsOfFile("/e/a.QV1"))
        order.push_back(e->frame.data());
    // Kind decides first, then the node id or the cover name. The names sort by character code:
    // "7", then "A", then "a".
    const std::vector<framework::ChildFrame*> expected{&detail7, &detail10, &cover7, &coverA,
                                                       &coverA,  &tree,     &ledger};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(map.FindWindowEntry("/e/a.QV1", WindowKey::Detail(7))->frame, &detail7);
    EXPECT_EQ(map.FindWindowEntry("/e/a.QV1", WindowKey::Cover("7"))->frame, &cover7);
    EXPECT_EQ(map.FindWindowEntry("/e/a.QV1", WindowKey::Cover("7"))->key.coverName, "7");
    EXPECT_FALSE(map.FindWindowEntry("/e/a.QV1", WindowKey::Detail(8)));
    // A master ledger is registered, but each ledger kind is a key of its own.
    EXPECT_FALSE(map.FindWindowEntry("/e/a.QV1", WindowKey::Ledger(WindowKind::UnitLedger)));
}

TEST(WindowMap, TheEstimateWindowIsTheTreeWindowsViewInItsRole)
{
    // Derives from both the view and the role, which lets the dynamic_cast in estimateWindow cross
    // from framework::View to EstimateWindow. The overrides only make the type concrete; the test
    // never calls them.
    struct RoleView : framework::View, services::EstimateWindow
    {
        bool openWorkTypeWindow(long, framework::WindowOpen) override { return false; }
        bool rebuildTree() override { return false; }
        bool printBusy() const override { return false; }
        void printWorkType(long, framework::View*, int, bool) override {}
    };
    framework::ChildFrame plainTree, roleTree, detail;
    plainTree.setView(new framework::View);
    auto* role = new RoleView;
    roleTree.setView(role);
    detail.setView(new RoleView); // a role view registered as another kind is not the tree
    WindowMap map;
    map.AddWindowEntry("/e/a.QV1", WindowKey::Tree(), &plainTree);
    map.AddWindowEntry("/e/b.QV1", WindowKey::Tree(), &roleTree);
    map.AddWindowEntry("/e/c.QV1", WindowKey::Detail(5), &detail);
    // The tree entry is found, but its plain view fails the cast.
    EXPECT_EQ(map.estimateWindow("/e/a.QV1"), nullptr);
    // Found through another spelling of the path, and compared as the EstimateWindow part of the
    // same object.
    EXPECT_EQ(map.estimateWindow("/e/x/../b.QV1"), role);
    // Null already at the lookup: only the Tree key is asked for, so the detail window's fitting
    // view is never looked at.
    EXPECT_EQ(map.estimateWindow("/e/c.QV1"), nullptr);
    EXPECT_EQ(map.estimateWindow("/e/d.QV1"), nullptr);
}

TEST(WindowMap, TheCoverWindowIsTheCoverFrameInItsRole)
{
    // The role is on the frame here, since coverWindow casts the frame and not its view.
    struct RoleFrame : framework::ChildFrame, services::CoverWindow
    {
        void openCover(const std::string&, const std::string&, int, int) override {}
        void setSaveOnClose(bool) override {}
        void renameCover(const std::string&) override {}
        void applyPrintChoices() override {}
    };
    framework::ChildFrame plain;
    RoleFrame coverA, asTree;
    WindowMap map;
    map.AddWindowEntry("/e/a.QV1", WindowKey::Cover("A"), &coverA);
    map.AddWindowEntry("/e/a.QV1", WindowKey::Cover("B"), &plain);
    map.AddWindowEntry("/e/b.QV1", WindowKey::Tree(), &asTree); // a role frame of another kind is no cover
    EXPECT_EQ(map.coverWindow("/e/x/../a.QV1", "A"), &coverA);
    EXPECT_EQ(map.coverWindow("/e/a.QV1", "a"), nullptr); // names compare exactly
    // The entry for "B" exists, but its plain frame does not implement CoverWindow.
    EXPECT_EQ(map.coverWindow("/e/a.QV1", "B"), nullptr);
    // asTree would pass the cast, yet it is registered under the Tree key, which a lookup by a
    // Cover key cannot match.
    EXPECT_EQ(map.coverWindow("/e/b.QV1", ""), nullptr);
}

} // namespace
