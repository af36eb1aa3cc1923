// CAtRoundSet: the record set on table AtMarume, the file's automatic rounding rules
// (type 1 unit prices, type 2 quantities; cnt 0 to 7 within each).
#pragma once

#include "data/BoundRecordset.h"

// Sorted by "[cnt]". Update raises the modified flag of the file. beam, target and round hold the
// low byte of their int (-1 is stored as 255); readers sign-extend them (SignedByte).
class CAtRoundSet : public estdata::BoundRecordset
{
public:
    explicit CAtRoundSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[AtMarume]"; }

    // The int a byte column holds: its low byte sign-extended (255 -> -1).
    static int SignedByte(std::uint8_t value) { return static_cast<std::int8_t>(value); }
    // The byte an int is stored as: its low byte.
    static std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

    std::string m_st;
    std::string m_ed;
    std::uint8_t m_beam = 0;
    std::uint8_t m_target = 0;
    std::uint8_t m_round = 0;
    std::uint8_t m_type = 0;
    std::uint8_t m_cnt = 0;
};
