// Split integers, window placements and new-file defaults in the profile.
#include "settings/ProfileValues.h"

#include <array>
#include <cstdint>
#include <string>

namespace settings {

namespace {

// Spreads composite values over several single profile entries and gathers them again. Reader and
// writer of each pair build the same key names through join, so a suffix changed in one must
// change in the other, and entries already stored under the old name are then no longer found.
// Defaults apply entry by entry, so a partly stored value comes back as a mix of stored and
// default parts.
std::string join(std::string_view a, std::string_view b)
{
    std::string s(a);
    s += b;
    return s;
}

using platform::WindowPlacement;
struct PlacementField
{
    const char* name;
    int WindowPlacement::*member;
};
// Reader and writer both loop over this table, so a field added here is loaded and saved without
// further code. The names are the stored keys, to which the caller's prefix is added.
constexpr std::array<PlacementField, 11> kPlacementFields{{
    {"WPlacement_length", &WindowPlacement::length},
    {"WPlacement_flags", &WindowPlacement::flags},
    {"WPlacement_showCmd", &WindowPlacement::showCmd},
    {"WPlacement_ptMinPosition_x", &WindowPlacement::ptMinPosition_x},
    {"WPlacement_ptMinPosition_y", &WindowPlacement::ptMinPosition_y},
    {"WPlacement_ptMaxPosition_x", &WindowPlacement::ptMaxPosition_x},
    {"WPlacement_ptMaxPosition_y", &WindowPlacement::ptMaxPosition_y},
    {"WPlacement_rcNormalPosition_left", &WindowPlacement::rcNormalPosition_left},
    {"WPlacement_rcNormalPosition_top", &WindowPlacement::rcNormalPosition_top},
    {"WPlacement_rcNormalPosition_right", &WindowPlacement::rcNormalPosition_right},
    {"WPlacement_rcNormalPosition_bottom", &WindowPlacement::rcNormalPosition_bottom},
}};

std::string_view newFilePrefix(bool master)
{
    return master ? "MST" : "EST";
}

} // namespace

int GetProfileSplitInt(const platform::Profile& profile, std::string_view section, std::string_view key,
                       int defaultValue)
{
    // The halves are taken from the unsigned form so that a negative default splits by its bit
    // pattern: -13 gives 65535 and 65523.
    const auto d = static_cast<std::uint32_t>(defaultValue);
    const auto hi = static_cast<std::uint32_t>(
        profile.GetProfileInt(section, join(key, "_hi"), static_cast<int>((d >> 16) & 0xFFFFu)));
    const auto lo = static_cast<std::uint32_t>(
        profile.GetProfileInt(section, join(key, "_lo"), static_cast<int>(d & 0xFFFFu)));
    // Without the masks, extra high bits in a stored low half would spill into the upper half.
    // 65535 and 65523 join to 0xFFFFFFF3, which is -13 again.
    return static_cast<int>(((hi & 0xFFFFu) << 16) | (lo & 0xFFFFu));
}

bool WriteProfileSplitInt(platform::Profile& profile, std::string_view section, std::string_view key,
                          int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // Both halves are written before the results are combined, so a failed high half does not keep
    // the low half from being tried. After false, the entries may hold halves of two different
    // values.
    const bool hi = profile.WriteProfileInt(section, join(key, "_hi"), static_cast<int>((v >> 16) & 0xFFFFu));
    const bool lo = profile.WriteProfileInt(section, join(key, "_lo"), static_cast<int>(v & 0xFFFFu));
    return hi && lo;
}

int ReadWindowPlacement(const platform::Profile& profile, WindowPlacement* wp, std::string_view prefix)
{
    for (const PlacementField& f : kPlacementFields) {
        // The current members serve as defaults, so *wp must be initialised before the call. Only
        // length ignores its old value, which keeps a leftover length from passing for a stored
        // one.
        const int current = f.member == &WindowPlacement::length ? 0 : wp->*f.member;
        wp->*f.member = profile.GetProfileInt(kSystemDataSection, join(prefix, f.name), current);
    }
    return 1;
}

int WriteWindowPlacement(platform::Profile& profile, const WindowPlacement* wp, std::string_view prefix)
{
    int result = 1;
    // A failed entry does not stop the loop; the remaining fields are still written and the result
    // stays 0.
    for (const PlacementField& f : kPlacementFields)
        if (!profile.WriteProfileInt(kSystemDataSection, join(prefix, f.name), wp->*f.member))
            result = 0;
    return result;
}

void ReadNewFileDefaults(const platform::Profile& profile, NewFileDefaults* rec, bool master)
{
    const std::string_view p = newFilePrefix(master);
    // All four fields are overwritten, so nothing set in *rec beforehand survives. The defaults 2
    // and 0 repeat the initialisers of NewFileDefaults and have to agree with them.
    rec->Folder = profile.GetProfileString(kSystemDataSection, join(p, "_DIR"), "");
    rec->FileName = profile.GetProfileString(kSystemDataSection, join(p, "_FNAME"), "");
    rec->MstType = profile.GetProfileInt(kSystemDataSection, join(p, "_MSTTYPE"), 2);
    rec->ClsClm = profile.GetProfileInt(kSystemDataSection, join(p, "_CLSCLM"), 0);
}

void WriteNewFileDefaults(platform::Profile& profile, const NewFileDefaults* rec, bool master)
{
    const std::string_view p = newFilePrefix(master);
    profile.WriteProfileString(kSystemDataSection, join(p, "_DIR"), rec->Folder);
    profile.WriteProfileString(kSystemDataSection, join(p, "_FNAME"), rec->FileName);
    profile.WriteProfileInt(kSystemDataSection, join(p, "_MSTTYPE"), rec->MstType);
    profile.WriteProfileInt(kSystemDataSection, join(p, "_CLSCLM"), rec->ClsClm);
}

} // namespace settings
