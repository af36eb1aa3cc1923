// The CP932 helpers. Properties: decoding always gives valid UTF-8 and is stable after one round
// trip; cuts keep whole characters within their byte limits; width conversions keep valid UTF-8.
#include "fuzz/FuzzSupport.h"
#include "platform/text/Cp932.h"
#include "platform/text/Utf8.h"

namespace cp932 = platform::cp932;

namespace {

bool validUtf8(std::string_view s)
{
    return platform::utf8::isValid(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader in(data, size);
    const std::size_t a = in.byte();
    const std::size_t b = in.byte();
    const std::string_view raw = in.rest();

    // The input as CP932 bytes.
    const std::string decoded = cp932::toUtf8(raw);
    FUZZ_CHECK(validUtf8(decoded));
    const std::string encoded = cp932::fromUtf8(decoded);
    FUZZ_CHECK(cp932::toUtf8(encoded) == decoded || decoded.find("\xEF\xBF\xBD") != std::string::npos);
    FUZZ_CHECK(cp932::fromUtf8(cp932::toUtf8(encoded)) == encoded);

    // The input as UTF-8 (valid or not).
    bool lossy = false;
    const std::string bytes = cp932::fromUtf8(raw, &lossy);
    FUZZ_CHECK(bytes.size() == cp932::byteLength(raw));
    FUZZ_CHECK(lossy == !cp932::isRepresentable(raw));
    FUZZ_CHECK(cp932::fromUtf8Strict(raw).has_value() == !lossy);

    const std::string left = cp932::left(raw, a);
    FUZZ_CHECK(raw.substr(0, left.size()) == left);
    FUZZ_CHECK(cp932::byteLength(left) <= a);
    FUZZ_CHECK(cp932::byteLength(left) + 1 >= std::min(a, cp932::byteLength(raw)));
    const std::string mid = cp932::mid(raw, a, b);
    FUZZ_CHECK(cp932::byteLength(mid) <= b);
    FUZZ_CHECK(raw.find(mid) != std::string_view::npos);
    FUZZ_CHECK(raw.find(cp932::mid(raw, a)) != std::string_view::npos);

    const std::string half = cp932::toHalfWidth(decoded);
    const std::string full = cp932::toFullWidth(decoded);
    FUZZ_CHECK(validUtf8(half) && validUtf8(full));
    FUZZ_CHECK(cp932::toHalfWidth(raw).size() <= raw.size() * 2 + 8);
    (void)cp932::toFullWidth(raw);
    return 0;
}
