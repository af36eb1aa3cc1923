// The map of open windows: entries by file identity and kind, and the windows a change notice reaches.
#include "services/WindowMap.h"

#include "data/EstUpdateData.h"
#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "framework/core/Message.h"

#include <gtest/gtest.h>

namespace {

using services::WindowMap;

TEST(WindowMap, ChangeNoticesReachTheWindowsTheirFlagsChoose)
{
    struct RecordingFrame : framework::ChildFrame
    {
        int received = 0;
        std::intptr_t onMessage(framework::Message& m) override
        {
            received += m.id == WindowMap::kUpdateMessage && m.payload.get<EstUpdateData>() ? 1 : 0;
            return 0;
        }
    };
    RecordingFrame tree, detail5, detailOther, cover, otherFile;
    WindowMap map;
    EXPECT_EQ(map.AddWindowEntry("/e/a.QV1", "_Tre", &tree), 1);
    EXPECT_EQ(map.AddWindowEntry("/e/x/../a.QV1", "_Tre", &tree), 0); // the same file spelt otherwise
    map.AddWindowEntry("/e/a.QV1", "5", &detail5);
    map.AddWindowEntry("/e/a.QV1", "9", &detailOther);
    map.AddWindowEntry("/e/a.QV1", "_Hyo表紙", &cover);
    map.AddWindowEntry("/e/b.QV1", "_Tre", &otherFile);
    EXPECT_EQ(map.WindowsOfFile("/e/a.QV1").size(), 4u);

    EstUpdateData notice;
    notice.m_filePath = "/e/a.QV1";
    notice.m_nodeIds = {1, 5};
    notice.m_currentLevel = 1;
    notice.m_flags = EstUpdateData::TotalsChanged;
    map.SendUpdateToWindows(notice, 0);
    EXPECT_EQ(tree.received, 1);
    EXPECT_EQ(detail5.received, 1);
    EXPECT_EQ(detailOther.received, 0); // not on the chain
    EXPECT_EQ(cover.received, 1);
    EXPECT_EQ(otherFile.received, 0);

    notice.m_flags = EstUpdateData::KeepCursor;
    map.SendUpdateToWindows(notice, 0);
    EXPECT_EQ(detailOther.received, 1);
    EXPECT_EQ(otherFile.received, 0);
    EXPECT_EQ(map.RemoveWindowEntry("/e/a.QV1", "9"), 1);
    EXPECT_EQ(map.RemoveWindowEntry("/e/a.QV1", "9"), 0);
}

} // namespace
