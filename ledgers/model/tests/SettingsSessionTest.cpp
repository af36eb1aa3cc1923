// The page protocol of the settings sheet: first show loads, leaving stores, a refusal keeps the page
// and the copy, a page never shown touches nothing, OK stores the current page.
#include "ledgers/model/SettingsSession.h"

#include "ledgers/model/SettingsPage.h"

#include <gtest/gtest.h>

namespace {

using namespace ledgers;

// A page holding one value of the copy (the tax rate) that refuses to be left while refuse is set.
class TaxPage : public SettingsPage
{
public:
    void LoadPage(const settings::SysSetData& work) override
    {
        ++loads;
        value = work.Est.Tax;
    }
    bool StorePage(settings::SysSetData& work) override
    {
        ++stores;
        work.Est.Tax = value; // written even when refusing: the session must drop it
        return !refuse;
    }
    int value = -1;
    int loads = 0;
    int stores = 0;
    bool refuse = false;
};

TEST(SettingsSession, PagesLoadOnFirstShowAndStoreOnLeave)
{
    settings::SysSetData start;
    start.Est.Tax = 8;
    SettingsSession session(SheetMode::System, start);
    TaxPage a, b, c;
    session.AddPage(&a);
    session.AddPage(&b);
    session.AddPage(&c);
    session.Start();
    EXPECT_EQ(a.loads, 1);
    EXPECT_EQ(b.loads, 0);
    a.value = 10;
    ASSERT_TRUE(session.ShowPage(1));
    EXPECT_EQ(session.work().Est.Tax, 10);
    EXPECT_EQ(b.value, 10) << "b reads what a wrote";
    ASSERT_TRUE(session.ShowPage(0));
    EXPECT_EQ(a.loads, 1) << "shown once: not loaded again";
    EXPECT_EQ(c.loads + c.stores, 0) << "a page never shown touches nothing";
    EXPECT_FALSE(session.wasShown(2));
}

TEST(SettingsSession, RefusalKeepsPageAndCopy)
{
    const struct
    {
        bool viaOk;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        settings::SysSetData start;
        start.Est.Tax = 8;
        SettingsSession session(SheetMode::Estimate, start);
        TaxPage a, b;
        session.AddPage(&a);
        session.AddPage(&b);
        session.Start();
        a.value = 99;
        a.refuse = true;
        const bool left = c.viaOk ? session.Confirm() : session.ShowPage(1);
        EXPECT_FALSE(left);
        EXPECT_EQ(session.currentPage(), 0);
        EXPECT_EQ(session.work().Est.Tax, 8) << "a refusing page leaves the copy as it was";
        a.refuse = false;
        EXPECT_TRUE(c.viaOk ? session.Confirm() : session.ShowPage(1));
        EXPECT_EQ(session.work().Est.Tax, 99);
    }
}

TEST(SettingsSession, WithoutPagesOkKeepsTheCopy)
{
    settings::SysSetData start;
    start.Est.Tax = 8;
    SettingsSession session(SheetMode::Estimate, start);
    session.Start();
    EXPECT_TRUE(session.Confirm());
    EXPECT_EQ(session.work(), start);
}

} // namespace
