// Number texts: currency reading and writing, rounding and display formatting, separators, and the
// CP932 substring helpers of the edit fields. Properties: what reads as a currency writes back to text
// that reads as the same value; display texts keep their width or become "E".
#include "fuzz/FuzzSupport.h"
#include "platform/currency/Currency.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    const int digitPos = in.between(-8, 8);
    const int threshold = in.between(-2, 11);
    const int width = in.between(-1, 40);
    const int decimals = in.between(0, 6);
    const unsigned flags = in.byte() & 7u;
    const int start = in.between(-2, 40);
    const int count = in.between(-2, 40);
    const std::string_view text = in.rest();

    platform::Currency value;
    if (value.parse(text)) {
        platform::Currency again;
        FUZZ_CHECK(again.parse(value.format()));
        FUZZ_CHECK(again == value);
        const platform::Currency rounded = RoundAtDigit(value, digitPos, threshold);
        (void)rounded.format();
    }

    const std::string roundedText = RoundNumberText(text, digitPos, threshold);
    if (digitPos != 0) {
        platform::Currency fromRounded;
        (void)fromRounded.parse(roundedText);
    }
    const std::string shown = FormatNumber(text, width, decimals, threshold, flags);
    // A value of blanks only is shown as a short blank text, as the edit fields always did.
    if (width >= 0 && text.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos)
        FUZZ_CHECK(shown == "E" || shown.size() == static_cast<std::size_t>(width));
    const std::string grouped = InsertThousandsSeparators(text);
    (void)RemoveSeparators(grouped);
    (void)LeftMbcs(text, start);
    (void)MidMbcs(text, start, count);

    (void)platform::number::parseInt64(text);
    (void)platform::number::parseDouble(text);
    (void)platform::number::leadingDouble(text);
    return 0;
}
