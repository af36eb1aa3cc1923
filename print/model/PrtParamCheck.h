// Checked print parameters: a stored 132-byte block is taken only whole, and every field is brought
// into its documented range before a job uses it.
#pragma once

#include "settings/PrtParamData.h"

#include <cstdint>
#include <span>

namespace print {

// The record a fresh profile gives (what ReadPrintParams takes for missing keys): page numbers on,
// estimate sheets, lines by each work type's setting, first page number 1, one copy, pages 1 to
// 32767, estimate covers, discount "0"; every other field 0.
settings::PrtParamData DefaultPrtParam();

// Reads a stored block. Anything but exactly PrtParamData::kSize bytes gives DefaultPrtParam() and
// false (a short or overlong blob is damaged or from another program, and reading part of it would
// mix stored values with whatever the record held). The discount text ends at its first NUL or at
// byte 15. The result is clamped (ClampPrtParam).
bool ReadStoredPrtParam(std::span<const std::uint8_t> bytes, settings::PrtParamData* out);

// Brings every field into its documented range: on/off fields to 0 or 1, PrtType 0-3, PrtChk 0-2,
// PageNo -32767..32767, PrintCnt, StPage and EdPage 1..32767, PrtOrigin 0-2, KosyuID >= 0,
// PaperOrient 1 or 2 (0 kept: none recorded), HyosiMode -1..1, HideMask to its eight defined bits, the
// discount text to 15 code page 932 bytes. Returns true when anything changed.
bool ClampPrtParam(settings::PrtParamData& p);

} // namespace print
