// Command icons are drawn the first time they are shown, with the sizes and modes they always had.
#include "app/MainFrameFactory.h"
#include "testsupport/Images.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(CommandIcon, AGlyphIsDrawnWhenFirstAskedForWithItsThreeSizes)
{
    const QIcon icon = app::MakeCommandIcon("見");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}}));
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_NE(small.pixelColor(8, 1).alpha(), 0); // the rounded square's border
    EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0); // its corner stays clear
    // A size between is made from a drawn one, never larger than asked nor than the largest.
    EXPECT_EQ(icon.actualSize(QSize(20, 20)), QSize(20, 20));
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    // The style greys the disabled form.
    EXPECT_TRUE(testsupport::DifferentImages(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(), small));
    // A copy draws the same.
    const QIcon copy = icon;
    EXPECT_TRUE(
        testsupport::SameImage(copy.pixmap(QSize(24, 24)).toImage(), icon.pixmap(QSize(24, 24)).toImage()));
}

TEST(CommandIcon, StyleIconsByNameAndNoneForAnUnknownOrEmptyName)
{
    EXPECT_FALSE(app::MakeCommandIcon("sp:open").isNull());
    EXPECT_FALSE(app::MakeCommandIcon("sp:open").pixmap(QSize(16, 16)).isNull());
    EXPECT_TRUE(app::MakeCommandIcon("sp:nothing").isNull());
    EXPECT_TRUE(app::MakeCommandIcon("").isNull());
}

} // namespace
