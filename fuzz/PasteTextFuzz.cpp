// Pasting text rows: a column table from the input's first bytes, then every line of the rest.
// Properties: every text a row gives has a CP932 form and fits its field; number texts read as
// currencies without trouble.
#include "data/CurrencyHelpers.h"
#include "data/PasteColumnTable.h"
#include "fuzz/FuzzSupport.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Cp932.h"

namespace {

// The width counts CP932 bytes, not characters: 6 holds six single-byte or three double-byte
// characters. A field the row does not give passes.
void checkText(const std::optional<std::string>& text, std::size_t width)
{
    if (!text)
        return;
    FUZZ_CHECK(platform::cp932::isRepresentable(*text));
    FUZZ_CHECK(platform::cp932::byteLength(*text) <= width);
}

void checkNumber(const std::optional<std::string>& text, int digitPos, int threshold)
{
    if (!text)
        return;
    FUZZ_CHECK(text->find(',') == std::string::npos);
    platform::Currency value;
    // The converted value is dropped; the step only has to finish for whatever text the row gave.
    TextToCurrency(value, RoundNumberText(*text, digitPos, threshold));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    PasteColumnTable table;
    // Loops over a copy, because SetColumn changes the table during the loop. Each entry takes one
    // input byte: 0 gives column -1, 9 gives 8, and 10 wraps to -1 again. An input that runs out
    // gives -1 for the remaining entries.
    for (const PasteColumnEntry& entry : std::vector<PasteColumnEntry>(table.Entries()))
        table.SetColumn(entry.m_itemId, in.between(-1, 8));
    const bool centreUnits = in.byte() & 1;
    const int digitPos = in.between(-5, 5);
    const int threshold = in.between(-1, 10);

    std::string_view text = in.rest();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line feed, end is npos and the whole remainder is the last line. "a\nb"
        // gives "a", then removes two characters and gives "b"; a trailing line feed adds no empty
        // line, but blank lines in between are parsed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        std::size_t tabs = 0;
        for (char c : line)
            tabs += c == '\t';
        // Empty fields count too: "a\t\tb" must split into three, and an empty line into one.
        FUZZ_CHECK(PasteColumnTable::SplitFields(line).size() == tabs + 1);

        const PastedTextRow row = table.Parse(line, centreUnits);
        checkText(row.m_Kigou, 6);
        checkText(row.m_Name1, 24);
        checkText(row.m_Name2, 24);
        checkText(row.m_Type1, 20);
        checkText(row.m_Type2, 20);
        checkText(row.m_Tani1, 6);
        checkText(row.m_Tani2, 6);
        checkText(row.m_Bikou1, 10);
        checkText(row.m_Bikou2, 10);
        for (const auto* number :
             {&row.m_Suryo1, &row.m_Suryo2, &row.m_Tanka1, &row.m_Tanka2, &row.m_Kingaku1, &row.m_Kingaku2})
            checkNumber(*number, digitPos, threshold);
    }
    return 0;
}
