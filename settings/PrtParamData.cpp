// The byte layout of the print parameter record.
#include "settings/PrtParamData.h"

#include "platform/text/Cp932.h"
#include "settings/BoundedText.h"

#include <cstring>

namespace settings {

namespace {

// Converts the print parameter record to and from its stored block. Both directions visit the
// integers through forEachInt, so an offset is kept in one place, and treat the discount text in
// the gap between offsets 68 and 84 separately. FromBytes remembers the raw discount bytes with
// the text they gave, and ToBytes and the comparison built on it depend on that pair.
constexpr std::size_t kDiscountOffset = 68;

// The integer fields with their offsets, in one table for both directions.
template <typename Rec, typename Fn> void forEachInt(Rec& r, Fn fn)
{
    fn(0, r.PrtArea);
    fn(4, r.PrtSuryo);
    fn(8, r.PrtTani);
    fn(12, r.PrtTanka);
    fn(16, r.PrtType);
    fn(20, r.PrtChk);
    fn(24, r.PrtPageNo);
    fn(28, r.PageNoOrder);
    fn(32, r.PrtTax);
    fn(36, r.PageRange);
    fn(40, r.KosyuSelect);
    fn(44, r.KosyuSelectSave);
    fn(48, r.Collate);
    fn(52, r.PageNo);
    fn(56, r.PrintCnt);
    fn(60, r.StPage);
    fn(64, r.EdPage);
    fn(84, r.PrtDiscount);
    fn(88, r.PrintOffsetX);
    fn(92, r.PrintOffsetY);
    fn(96, r.PaperSize);
    fn(100, r.PaperOrient);
    fn(104, r.Reserved);
    fn(108, r.PrtOrigin);
    fn(112, r.KosyuID);
    fn(116, r.FitToPaper);
    fn(120, r.PrtHyosi);
    fn(124, r.HyosiMode);
    fn(128, r.HideMask);
}

} // namespace

std::array<std::uint8_t, PrtParamData::kSize> PrtParamData::ToBytes() const
{
    std::array<std::uint8_t, kSize> out{};
    forEachInt(*this, [&](std::size_t off, const std::int32_t& v) {
        // Shifting the unsigned value puts the low byte first on any host: 258 is stored as 2, 1,
        // 0, 0.
        const auto u = static_cast<std::uint32_t>(v);
        for (std::size_t i = 0; i < 4; ++i)
            out[off + i] = static_cast<std::uint8_t>(u >> (8 * i));
    });
    const std::string text = Discount == m_readDiscountText
                                 ? m_readDiscountBytes
                                 : platform::cp932::fromUtf8(CutToCp932Bytes(Discount, kDiscountBytes));
    // At most 15 of the 16 bytes are filled; the zeroed array supplies the closing NUL.
    std::memcpy(out.data() + kDiscountOffset, text.data(), std::min(text.size(), kDiscountBytes));
    return out;
}

void PrtParamData::FromBytes(const std::uint8_t* data, std::size_t size)
{
    forEachInt(*this, [&](std::size_t off, std::int32_t& v) {
        // An integer that is only partly present is skipped whole: with size 66, EdPage at offset
        // 64 keeps its value.
        if (off + 4 > size)
            return;
        std::uint32_t u = 0;
        for (std::size_t i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(data[off + i]) << (8 * i);
        v = static_cast<std::int32_t>(u);
    });
    // A block that ends before the text leaves Discount and the remembered bytes as they were, so
    // they still match each other.
    if (size > kDiscountOffset) {
        const std::size_t avail = std::min(size - kDiscountOffset, kDiscountBytes);
        const char* p = reinterpret_cast<const char*>(data + kDiscountOffset);
        std::size_t n = 0;
        while (n < avail && p[n] != '\0')
            ++n;
        m_readDiscountBytes.assign(p, n);
        m_readDiscountText = platform::cp932::toUtf8(m_readDiscountBytes);
        Discount = m_readDiscountText;
    }
}

bool PrtParamData::operator==(const PrtParamData& other) const
{
    // The text check catches differences beyond the 15-byte cut. The block check catches different
    // raw bytes that read as the same text.
    return Discount == other.Discount && ToBytes() == other.ToBytes();
}

} // namespace settings
