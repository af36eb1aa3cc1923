// The print parameter record: its stored layout and the checks a job applies before using it.
#include "print/model/PrtParamCheck.h"
#include "settings/PrtParamData.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::int32_t intAt(const std::array<std::uint8_t, 132>& b, std::size_t off)
{
    // Lowest byte first: 01 02 00 00 reads as 0x0201 = 513. The top byte is made unsigned before
    // its shift because 24 places can reach the sign bit of an int. The caller keeps off at 128 or
    // less, as four bytes are read.
    return static_cast<std::int32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16 |
                                     static_cast<std::uint32_t>(b[off + 3]) << 24);
}

TEST(PrtParam, EveryFieldAtItsOffsetAndBack)
{
    struct Field
    {
        std::int32_t settings::PrtParamData::*member;
        std::size_t offset;
    };
    // The 29 integers lie four bytes apart with one gap, 68 to 83, for the 16 bytes of the
    // discount text: 29 x 4 + 16 = 132. A new integer field belongs in this list too, or its
    // offset goes unchecked.
    const Field fields[] = {
        {&settings::PrtParamData::PrtArea, 0},       {&settings::PrtParamData::PrtSuryo, 4},
        {&settings::PrtParamData::PrtTani, 8},       {&settings::PrtParamData::PrtTanka, 12},
        {&settings::PrtParamData::PrtType, 16},      {&settings::PrtParamData::PrtChk, 20},
        {&settings::PrtParamData::PrtPageNo, 24},    {&settings::PrtParamData::PageNoOrder, 28},
        {&settings::PrtParamData::PrtTax, 32},       {&settings::PrtParamData::PageRange, 36},
        {&settings::PrtParamData::KosyuSelect, 40},  {&settings::PrtParamData::KosyuSelectSave, 44},
        {&settings::PrtParamData::Collate, 48},      {&settings::PrtParamData::PageNo, 52},
        {&settings::PrtParamData::PrintCnt, 56},     {&settings::PrtParamData::StPage, 60},
        {&settings::PrtParamData::EdPage, 64},       {&settings::PrtParamData::PrtDiscount, 84},
        {&settings::PrtParamData::PrintOffsetX, 88}, {&settings::PrtParamData::PrintOffsetY, 92},
        {&settings::PrtParamData::PaperSize, 96},    {&settings::PrtParamData::PaperOrient, 100},
        {&settings::PrtParamData::Reserved, 104},    {&settings::PrtParamData::PrtOrigin, 108},
        {&settings::PrtParamData::KosyuID, 112},     {&settings::PrtParamData::FitToPaper, 116},
        {&settings::PrtParamData::PrtHyosi, 120},    {&settings::PrtParamData::HyosiMode, 124},
        {&settings::PrtParamData::HideMask, 128},
    };
    settings::PrtParamData p;
    std::int32_t value = -70000;
    for (const Field& f : fields)
        p.*f.member = value += 1234567;
    p.Discount = "１２３";
    const auto bytes = p.ToBytes();
    ASSERT_EQ(bytes.size(), 132u);
    for (const Field& f : fields)
        EXPECT_EQ(intAt(bytes, f.offset), p.*f.member) << "offset " << f.offset;
    // Three full-width digits take two bytes each in the stored text, 68 to 73, and the zero after
    // them ends it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 68, 6), "\x82\x50\x82\x51\x82\x52");
    EXPECT_EQ(bytes[74], 0);
    settings::PrtParamData back;
    back.FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(back, p);
}

TEST(PrtParam, OnlyAWholeBlockIsRead)
{
    settings::PrtParamData p = print::DefaultPrtParam();
    p.PrtType = 2;
    p.PageNo = 7;
    const auto bytes = p.ToBytes();
    settings::PrtParamData read;
    EXPECT_TRUE(print::ReadStoredPrtParam(bytes, &read));
    EXPECT_EQ(read, p);
    for (std::size_t size : {std::size_t{0}, std::size_t{60}, std::size_t{131}, std::size_t{133}}) {
        std::vector<std::uint8_t> blob(bytes.begin(), bytes.end());
        // Shorter sizes cut the block; 133 adds one byte of 0xEE. One byte too many is refused
        // just like one too few.
        blob.resize(size, 0xEE);
        EXPECT_FALSE(print::ReadStoredPrtParam(blob, &read)) << size;
        // On the first pass the record still holds type 2 and page 7 from the good read, so this
        // shows that a refused block resets it to the defaults.
        EXPECT_EQ(read, print::DefaultPrtParam()) << size;
    }
}

TEST(PrtParam, AnUnterminatedDiscountEndsAtFifteenBytes)
{
    auto bytes = print::DefaultPrtParam().ToBytes();
    // All 16 bytes are filled, with no zero to end the text. The last byte is kept for the
    // terminator, so 15 characters are read.
    for (std::size_t i = 68; i < 84; ++i)
        bytes[i] = '9';
    settings::PrtParamData read;
    ASSERT_TRUE(print::ReadStoredPrtParam(bytes, &read));
    EXPECT_EQ(read.Discount, std::string(15, '9'));
}

// Stored discount bytes that name no character read as U+FFFD; an unedited record writes the very
// bytes it read, an edited one the edited text.
TEST(PrtParam, AnUneditedDiscountKeepsItsStoredBytes)
{
    // The literals are split because a hex escape takes in every hex digit after it: "\x80"
    // followed directly by "2" would be read as one longer escape.
    const std::string cases[] = {
        "1\x80"
        "2", // a byte that is no character
        "\x85\x40"
        "500",                // a lead byte and a trail byte that together name none
        "\xFD\xFE\xFF",       // bytes past the lead-byte ranges
        "12345678901234\x82", // a lead byte cut off by the end of the field
        "\x8F\x6C"
        "1000", // a character: written as it was read
    };
    for (const std::string& stored : cases) {
        auto bytes = print::DefaultPrtParam().ToBytes();
        // The field is cleared first so that no default text stays behind a shorter one. The
        // longest case has 15 bytes, which leaves the final zero in place.
        std::fill(bytes.begin() + 68, bytes.begin() + 84, 0);
        std::copy(stored.begin(), stored.end(), bytes.begin() + 68);
        settings::PrtParamData read;
        ASSERT_TRUE(print::ReadStoredPrtParam(bytes, &read)) << stored;
        EXPECT_EQ(read.ToBytes(), bytes) << stored;
        settings::PrtParamData copy = read;
        // Changing another field must not cost the discount its stored bytes, and a copied record
        // has to carry them along.
        copy.PrtType = 2;
        const auto written = copy.ToBytes();
        EXPECT_EQ(std::string(written.begin() + 68, written.begin() + 84),
                  std::string(bytes.begin() + 68, bytes.begin() + 84))
            << stored;

        copy.Discount = "2000";
        const auto edited = copy.ToBytes();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(edited.data()) + 68), "2000") << stored;
        // The comparison is by text: once the discount equals what was read, the stored bytes are
        // written again, even though it held another text in between.
        copy.Discount = read.Discount; // edited back: the stored bytes again
        EXPECT_EQ(copy.ToBytes(), written) << stored;
    }

    // Records that show the same text but store different bytes differ.
    auto a = print::DefaultPrtParam().ToBytes();
    auto b = a;
    // Byte 68 is the first of the discount and the one place where the two blocks differ. Neither
    // value names a character, so the texts agree and equality has to look at the stored bytes as
    // well.
    a[68] = '\x80';
    b[68] = '\xA0';
    settings::PrtParamData readA, readB;
    ASSERT_TRUE(print::ReadStoredPrtParam(a, &readA));
    ASSERT_TRUE(print::ReadStoredPrtParam(b, &readB));
    EXPECT_EQ(readA.Discount, readB.Discount);
    EXPECT_FALSE(readA == readB);
    // A record read back from its own block equals the one that wrote it.
    settings::PrtParamData plain = print::DefaultPrtParam();
    // One record was read from a block and the other never was; that alone must not make them
    // unequal.
    settings::PrtParamData back;
    ASSERT_TRUE(print::ReadStoredPrtParam(plain.ToBytes(), &back));
    EXPECT_EQ(back, plain);
}

TEST(PrtParam, StoredFieldsAreClampedToTheirRanges)
{
    struct Case
    {
        std::int32_t settings::PrtParamData::*member;
        std::int32_t stored;
        std::int32_t used;
    };
    // A value outside its range moves to the nearer end: PrtArea 7 becomes 1 and EdPage 0 becomes
    // 1. PageNo and HyosiMode may be negative, down to -32767 and -1. The last case, 12, lies
    // inside and stays.
    const Case cases[] = {
        {&settings::PrtParamData::PrtArea, 7, 1},
        {&settings::PrtParamData::PrtTax, -3, 0},
        {&settings::PrtParamData::PrtType, 9, 3},
        {&settings::PrtParamData::PrtChk, -1, 0},
        {&settings::PrtParamData::PageNo, -40000, -32767},
        {&settings::PrtParamData::PageNo, 40000, 32767},
        {&settings::PrtParamData::PrintCnt, 0, 1},
        {&settings::PrtParamData::PrintCnt, 100000, 32767},
        {&settings::PrtParamData::StPage, -5, 1},
        {&settings::PrtParamData::EdPage, 0, 1},
        {&settings::PrtParamData::EdPage, 99999, 32767},
        {&settings::PrtParamData::PrtOrigin, 4, 2},
        {&settings::PrtParamData::KosyuID, -8, 0},
        {&settings::PrtParamData::HyosiMode, 3, 1},
        {&settings::PrtParamData::HyosiMode, -9, -1},
        {&settings::PrtParamData::PaperOrient, 5, 2},
        {&settings::PrtParamData::HideMask, 0x7FFFFFFF, 0xF0F},
        {&settings::PrtParamData::PageNo, 12, 12},
    };
    for (const Case& c : cases) {
        settings::PrtParamData p = print::DefaultPrtParam();
        p.*c.member = c.stored;
        settings::PrtParamData read;
        // ToBytes stores the odd value as it is, and the limits apply on reading. The read still
        // succeeds, so a single wild field does not throw the whole record away.
        ASSERT_TRUE(print::ReadStoredPrtParam(p.ToBytes(), &read));
        EXPECT_EQ(read.*c.member, c.used) << c.stored;
    }
}

} // namespace
