// A line entered into an open estimate the way the detail view stores a typed line, for tests whose
// subject is what happens to the file afterwards (save, reopen, read-only), not the typing.
#pragma once

#include "app/Qvxm4WApp.h"
#include "data/EditRunner.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <gtest/gtest.h>
#include <string>

// One line "name" with quantity q and unit price p as the first line of the tree's top work type,
// stored through the engine and the edit runner, the file marked changed and the notices the commit
// posted delivered to the windows.
inline void EnterTopLine(app::CQvxm4WApp& app, CEstTreeView* view, const std::string& name, int q, int p)
{
    ASSERT_TRUE(view);
    const std::string work = view->estDoc()->workPath();
    const long top = view->model().snapshot().topId;
    CEstItemSet set(app);
    set.SetDefaultDBName(work);
    set.m_strSort = "[UpperID],[Order1],[Order2]";
    set.Open();
    estdata::EditRunner runner(*view->engine(), set);
    ASSERT_TRUE(runner.run({}, [&](AmountDelta*) { view->engine()->EnsureRows(&set, top, 0); }).ok());
    ASSERT_TRUE(set.FindFirst("[UpperID]=" + std::to_string(top) + " AND [Order1]=0"));
    CEstItemData line;
    line.LoadFromSet(&set);
    line.m_Name1 = name;
    line.m_Suryo1 = platform::Currency::fromWhole(q);
    line.m_Tanka1 = platform::Currency::fromWhole(p);
    ASSERT_TRUE(runner
                    .run({},
                         [&](AmountDelta*) {
                             AmountDelta delta;
                             view->engine()->StoreRow(&set, &line, &delta, CEstLineEngine::Propagate::ToTop);
                         })
                    .ok());
    set.Close();
    app.markModified(work); // the detail view marks its file changed after a commit
    ASSERT_TRUE(testsupport::DeliverPostedEvents());
}
