// Profile helpers of the application for values that take more than one profile entry:
// split integers, window placements and the new-file wizard's defaults.
#pragma once

#include "platform/registry/Profile.h"
#include "platform/window/WindowPlacement.h"
#include "settings/NewFileDefaults.h"

#include <string_view>

namespace settings {

// The section of every key of the system settings.
inline constexpr std::string_view kSystemDataSection = "SYSTEMDATA";

// A 32-bit signed value kept as two DWORDs: key + "_hi" holds bits 31-16 and key + "_lo" bits 15-0,
// each as an unsigned 16-bit number (-13 is stored as 65535 and 65523). A missing half takes the
// same half of the default; a stored half is cut to its low 16 bits.
int GetProfileSplitInt(const platform::Profile& profile, std::string_view section, std::string_view key,
                       int defaultValue);
// The writer returns false when a half could not be written.
bool WriteProfileSplitInt(platform::Profile& profile, std::string_view section, std::string_view key,
                          int value);

// The 11 placement values under prefix + "WPlacement_length", "WPlacement_flags", ... in the order of
// the fields. A missing length reads as 0; every other missing value keeps the value already in *wp.
// The reader returns 1; the writer 1, or 0 when a value could not be written.
int ReadWindowPlacement(const platform::Profile& profile, platform::WindowPlacement* wp,
                        std::string_view prefix);
int WriteWindowPlacement(platform::Profile& profile, const platform::WindowPlacement* wp,
                         std::string_view prefix);

// The wizard's standard settings, in section "SYSTEMDATA" under the prefix "EST" or, with master
// nonzero, "MST": prefix + "_DIR", "_FNAME" (texts, default empty), "_MSTTYPE" (default 2) and
// "_CLSCLM" (default 0).
void ReadNewFileDefaults(const platform::Profile& profile, NewFileDefaults* rec, bool master);
void WriteNewFileDefaults(platform::Profile& profile, const NewFileDefaults* rec, bool master);

} // namespace settings
