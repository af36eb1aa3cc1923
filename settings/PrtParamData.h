// The print parameter record: the 132-byte block of the print dialog, kept in the settings record
// and stored byte for byte in each estimate file and, partly, in the profile.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace settings {

// Every field is a 32-bit integer at the byte offset given, little-endian in the stored block,
// except `Discount` (offset 68, 16 bytes: CP932 text of at most 15 bytes and a NUL).
// In memory `Discount` is UTF-8; ToBytes converts it and cuts it to 15 CP932 bytes. The bytes
// FromBytes read are kept beside the text: while `Discount` still holds the text they gave, ToBytes
// writes those bytes again, so a byte that has no character (read as U+FFFD) survives a read and a
// write of a record whose discount nobody edited.
// No value is validated: a block read from an older file is used as it is.
struct PrtParamData
{
    static constexpr std::size_t kSize = 132;
    static constexpr std::size_t kDiscountBytes = 15;

    std::int32_t PrtArea = 0;         // 0
    std::int32_t PrtSuryo = 0;        // 4
    std::int32_t PrtTani = 0;         // 8
    std::int32_t PrtTanka = 0;        // 12
    std::int32_t PrtType = 0;         // 16
    std::int32_t PrtChk = 0;          // 20
    std::int32_t PrtPageNo = 0;       // 24
    std::int32_t PageNoOrder = 0;     // 28
    std::int32_t PrtTax = 0;          // 32
    std::int32_t PageRange = 0;       // 36
    std::int32_t KosyuSelect = 0;     // 40
    std::int32_t KosyuSelectSave = 0; // 44
    std::int32_t Collate = 0;         // 48
    std::int32_t PageNo = 0;          // 52
    std::int32_t PrintCnt = 0;        // 56
    std::int32_t StPage = 0;          // 60
    std::int32_t EdPage = 0;          // 64
    std::string Discount;             // 68, char[16]
    std::int32_t PrtDiscount = 0;     // 84
    std::int32_t PrintOffsetX = 0;    // 88, 0.1 mm
    std::int32_t PrintOffsetY = 0;    // 92, 0.1 mm
    std::int32_t PaperSize = 0;       // 96
    std::int32_t PaperOrient = 0;     // 100
    std::int32_t Reserved = 0;        // 104, kept as read
    std::int32_t PrtOrigin = 0;       // 108
    std::int32_t KosyuID = 0;         // 112
    std::int32_t FitToPaper = 0;      // 116
    std::int32_t PrtHyosi = 0;        // 120
    std::int32_t HyosiMode = 0;       // 124
    std::int32_t HideMask = 0;        // 128

    // Equal when the texts are equal and both records store the same block.
    bool operator==(const PrtParamData& other) const;

    // The stored form. Bytes after the Discount text's NUL are zero.
    std::array<std::uint8_t, kSize> ToBytes() const;
    // Reads a stored block; a shorter block leaves the fields it does not reach at their
    // current values, bytes past 132 are ignored. Discount stops at the first NUL or byte 15.
    void FromBytes(const std::uint8_t* data, std::size_t size);

private:
    std::string m_readDiscountBytes; // CP932, as FromBytes read them
    std::string m_readDiscountText;  // what they read as
};

} // namespace settings
