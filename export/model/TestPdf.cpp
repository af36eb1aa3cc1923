// The test page of the PDF output.
#include "export/model/TestPdf.h"

#include "export/model/HaruCanvas.h"
#include "export/model/PdfDocument.h"
#include "print/model/FontTable.h"

#include <cmath>
#include <string>

namespace estexport {

namespace {

// A4 landscape in twips (297 x 210 mm).
constexpr int kPageWidth = 16838;
constexpr int kPageHeight = 11906;
constexpr int kMargin = 1440;
// The sample a detail cell's font is measured with.
constexpr const char* kSampleText =
    "１２３４５６７８９０テスト印刷123456１２３４５ABC abc１２３４５６７８９０";

} // namespace

bool WriteTestPdf(const std::filesystem::path& target)
{
    PdfDocument doc;
    if (!doc.ok())
        return false;
    HaruCanvas canvas(doc);
    canvas.beginPage(kPageWidth, kPageHeight);
    // The font of a detail cell of the standard forms: ＭＳ 明朝, 10.5 points, fixed pitch.
    print::Font font;
    font.family = std::string(print::FontTable::Lookup("ＭＳ 明朝").family);
    font.height = 210;
    font.width = 105;
    canvas.setFont(font);
    const int width = static_cast<int>(std::lround(canvas.TextWidth(kSampleText)));
    const print::Rect box{kMargin, -kMargin, kMargin + width, -kMargin - 2 * font.height};
    canvas.setPen(print::Pen{});
    canvas.drawRect(box);
    canvas.drawTextBox(box, "ABCabc123", print::kDtSingleLine | print::kDtVCenter);
    canvas.endPage();
    return !canvas.failed() && width > 0 && doc.SaveTo(target);
}

} // namespace estexport
