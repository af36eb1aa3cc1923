// The window list dialog: rows act on their own windows (equal titles included), button states,
// refill after closing, the stored size and the row images.
#include "app/dialogs/WindSltDlg.h"

#include "platform/registry/RegistryStore.h"
#include "testsupport/TempDir.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Kind = app::WindowListRow::Kind;

// The main frame's side: child windows in window order; closing deletes the window.
struct FakeHost : app::WindowListHost
{
    struct Child
    {
        QString title;
        Kind kind;
        std::string path;
        // A real widget for each child gives it an address of its own, which is what tells
        // children with equal titles apart.
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    };
    std::vector<Child> children;
    std::vector<QWidget*> activated;
    std::vector<QWidget*> closed;

    QWidget* add(const char* title, Kind kind, std::string path = "/d/a.QV1")
    {
        children.push_back({QString::fromUtf8(title), kind, std::move(path)});
        // The pointer stays valid when the vector grows, because only the owning unique_ptr moves
        // and not the widget. It ends when CloseWindow erases the child.
        return children.back().window.get();
    }
    std::vector<app::WindowListRow> WindowRows() const override
    {
        std::vector<app::WindowListRow> rows;
        for (const Child& c : children)
            rows.push_back({c.title, c.kind, c.path, c.window.get()});
        return rows;
    }
    void ActivateWindow(QWidget* window) override { activated.push_back(window); }
    void CloseWindow(QWidget* window) override
    {
        // Noted before the erase, which deletes the widget. From then on the stored pointer may
        // only be compared, not followed.
        closed.push_back(window);
        std::erase_if(children, [&](const Child& c) { return c.window.get() == window; });
    }
};

struct WindSltDlgTest : ::testing::Test
{
    // The order of these members matters: the store works on a file in dir and the profile on the
    // store, so each is built after what it needs and destroyed before it.
    testsupport::TempDir dir;
    platform::RegistryStore store{dir.file("reg")};
    platform::Profile profile{store, "Norvane", "Qvx5L"};
    FakeHost host;

    static void select(QListWidget* list, std::initializer_list<int> rows)
    {
        // Cleared first, so that exactly the given rows are selected; an empty list leaves none.
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
};

TEST_F(WindSltDlgTest, ShowActsOnTheSelectedRowsOwnWindowWhenTitlesAreEqual)
{
    host.add("見積", Kind::EstimateTree);
    QWidget* first = host.add("同じ題", Kind::Detail);
    QWidget* second = host.add("同じ題", Kind::Detail);
    // The same kind as the two rows above but with a .QM2 path, which gives image 3 instead of 1
    // in the list below.
    host.add("原本", Kind::Detail, "/d/m.QM2");
    host.add("表紙", Kind::Cover);
    host.add("その他", Kind::Other);

    app::CWindSltDlg dlg(host, profile, true);
    dlg.show();
    QListWidget* list = dlg.list();
    ASSERT_EQ(list->count(), 6);
    std::vector<int> images;
    for (int i = 0; i < list->count(); ++i)
        images.push_back(list->item(i)->data(Qt::UserRole).toInt());
    EXPECT_EQ(images, (std::vector<int>{0, 1, 1, 3, 4, -1}));
    EXPECT_TRUE(list->item(0)->isSelected());

    // Showing needs exactly one selected row, closing at least one. Three rows and no row try both
    // limits.
    select(list, {0, 1, 2});
    EXPECT_FALSE(dlg.showButton()->isEnabled());
    EXPECT_TRUE(dlg.closeButton()->isEnabled());
    select(list, {});
    EXPECT_FALSE(dlg.showButton()->isEnabled());
    EXPECT_FALSE(dlg.closeButton()->isEnabled());

    // Row 2 is the second of the two equal titles. A search by title would find row 1 and activate
    // the wrong window.
    select(list, {2});
    ASSERT_TRUE(dlg.showButton()->isEnabled());
    dlg.showButton()->click();
    EXPECT_EQ(host.activated, std::vector<QWidget*>{second});
    EXPECT_EQ(dlg.activatedWindow(), second);
    EXPECT_NE(dlg.activatedWindow(), first);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(WindSltDlgTest, CloseActsOnTheSelectedWindowsAndKeepsThePlace)
{
    host.add("見積", Kind::EstimateTree);
    QWidget* first = host.add("同じ題", Kind::Detail);
    QWidget* second = host.add("同じ題", Kind::Detail);
    QWidget* last = host.add("表紙", Kind::Cover);

    app::CWindSltDlg dlg(host, profile, false);
    dlg.show();
    // The first closed row is 2, but only rows 0 and 1 remain after the refill, so the place is
    // clamped to 1.
    select(dlg.list(), {2, 3});
    dlg.closeButton()->click();
    EXPECT_EQ(host.closed, (std::vector<QWidget*>{second, last}));
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(dlg.list()->count(), 2);
    // The place of the first closed row, clamped to the shorter list.
    EXPECT_EQ(dlg.list()->currentRow(), 1);
    EXPECT_TRUE(dlg.list()->item(1)->isSelected());

    // The refilled row 1 must still lead to its own window, which is the first of the equal
    // titles.
    select(dlg.list(), {1});
    dlg.showButton()->click();
    EXPECT_EQ(host.activated, std::vector<QWidget*>{first});
}

TEST_F(WindSltDlgTest, CancelStoresTheSizeForTheNextOpening)
{
    host.add("見積", Kind::EstimateTree);
    {
        app::CWindSltDlg dlg(host, profile, false);
        dlg.show();
        dlg.resize(640, 420);
        // Leaving by cancel is enough to store the size; the next dialog takes it from the
        // profile.
        dlg.reject();
    }
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "WindSltDlg_wx", 0), 640);
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "WindSltDlg_wy", 0), 420);
    app::CWindSltDlg again(host, profile, false);
    again.show();
    EXPECT_EQ(again.size(), QSize(640, 420));

    // With no windows at all the dialog still opens, with an empty list and both buttons disabled.
    FakeHost none;
    app::CWindSltDlg empty(none, profile, false);
    empty.show();
    EXPECT_EQ(empty.list()->count(), 0);
    EXPECT_FALSE(empty.showButton()->isEnabled());
    EXPECT_FALSE(empty.closeButton()->isEnabled());
}

} // namespace
