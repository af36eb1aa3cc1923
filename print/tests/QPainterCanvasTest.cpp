// The QPainter canvas draws a composed page upright on an offscreen image, with Japanese text in the
// IPA faces (no pixel comparison: the page must not be blank and its text must have ink).
#include "print/QPainterCanvas.h"

#include "cover/model/HCtrlData.h"
#include "print/model/CoverLayoutPage.h"
#include "print/model/PageRenderer.h"
#include "print/model/tests/PrintFixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

using namespace printtest;

namespace {

int inkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

class QPainterCanvasTest : public PrintFixture
{
};

TEST_F(QPainterCanvasTest, DrawsAPageWithJapaneseTextOnAnImage)
{
    auto built = build("W 仮設工事\n  L 外部足場 q=120 p=1200\n");
    print::PageComposer composer(m_host, input(built));
    CollectSink pages;
    ASSERT_TRUE(composer.NextPage(pages));

    constexpr double dpi = 150;
    QImage image(static_cast<int>(14570 / 1440.0 * dpi), static_cast<int>(10318 / 1440.0 * dpi),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        print::QPainterCanvas canvas(painter, dpi, dpi);
        print::PageRenderer(composer.Input().mode, print::PageMetrics::ForPaper(13, 2))
            .Draw(pages.pages[0], canvas);
        const QFontInfo face(painter.font());
        EXPECT_TRUE(face.family().startsWith("IPA")) << face.family().toStdString();
        EXPECT_TRUE(QFontMetrics(painter.font()).inFontUcs4(U'工'));
    }
    EXPECT_GT(inkIn(image, image.rect()), 1000) << "not blank";

    // The title "工 事 費 内 訳 書" lies from x 5584 and y 880 to 1440 twips (y down; the double
    // underline at 1440 is left out).
    const auto device = [&](print::Rect r) {
        return QRectF(QPointF(r.left * dpi / 1440, -r.top * dpi / 1440),
                      QPointF(r.right * dpi / 1440, -r.bottom * dpi / 1440))
            .toRect();
    };
    const QRect title = device(print::Rect{5584, -880, 8984, -1400});
    EXPECT_GT(inkIn(image, title), 200) << "the Japanese title has ink";
    // The "工" of the title: its first glyph cell, 400 twips wide, is not empty.
    const QRect first = device(print::Rect{5584, -880, 5984, -1280});
    EXPECT_GT(inkIn(image, first), 20);
    // The page is upright: nothing is drawn in the bottom margin, the table frame's top rule is there.
    EXPECT_EQ(inkIn(image, device(print::Rect{0, -9700, 14570, -10318})), 0);
    EXPECT_GT(inkIn(image, device(print::Rect{720, -2395, 13850, -2405})), 100);
}

// The layout view draws a cover's items into its widget through the renderer: what it painted before
// stays (no page is started, nothing cleared), the widget's clip holds for the page and is its clip
// again afterwards, and one twip shows as 0.1 mm.
TEST(QPainterCanvasOnAWidget, ADesignPageDrawsOverTheViewInsideItsClip)
{
    cover::HCtrlData text;
    text.m_Type = 0;
    text.m_Str = "";
    text.m_Pos_x = 200;
    text.m_Pos_y = -200;
    text.m_Pos_x1 = 1000;
    text.m_Pos_y1 = -1000;
    cover::HCtrlData outside = text;
    outside.m_Pos_x = 1600;
    outside.m_Pos_x1 = 2400;
    const print::ComposedPage page = print::CoverLayoutPage({text, outside}, 9, 1);

    constexpr double dpi = 96;
    const double pixelsPerTwip = dpi / 254;
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QRect clip(0, 0, 500, 800); // 1323 twips: the first item lies inside it, the second outside
    {
        QPainter painter(&image);
        painter.setClipRect(clip);
        print::QPainterCanvas canvas(painter, dpi * 1440 / 254, dpi * 1440 / 254);
        print::PageRenderer(print::RunMode::Design(), print::PageMetrics::ForPaper(9, 1)).Draw(page, canvas);
        EXPECT_TRUE(painter.hasClipping());
        EXPECT_EQ(painter.clipBoundingRect().toRect(), clip);
    }
    const auto at = [&](int x, int y) {
        return image.pixelColor(static_cast<int>(x * pixelsPerTwip), static_cast<int>(-y * pixelsPerTwip));
    };
    EXPECT_EQ(at(600, -600), QColor(192, 192, 192)) << "the text item's grey ground, 0.1 mm a twip";
    EXPECT_EQ(at(2000, -600), QColor(Qt::blue)) << "outside the widget's clip";
    EXPECT_EQ(at(100, -100), QColor(Qt::blue)) << "no background";
}

} // namespace
