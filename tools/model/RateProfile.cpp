/*
 * Maps each kind of dialog to its profile section and moves settings between that section and a
 * RateProfile. Loading replaces out-of-range list values with usable ones. Load and save both
 * branch on the rounding kind, which stores its digit differently, so a change to one side needs
 * its counterpart on the other.
 */
#include "tools/model/RateProfile.h"

#include "platform/registry/Profile.h"
#include "tools/model/RateCalcTexts.h"

namespace tools {

const char* RateProfileSection(RateKind kind)
{
    switch (kind) {
    case RateKind::UnitPrice:
        return "KAKE_CALCDLG\\TANKA";
    case RateKind::Profit:
        return "KAKE_CALCDLG\\RIEKI";
    case RateKind::Rounding:
        return "KAKE_CALCDLG\\MARUME";
    case RateKind::Quantity:
        return "KAKE_CALCDLG\\SURYO";
    }
    return "KAKE_CALCDLG\\RIEKI";
}

RateProfile LoadRateProfile(const platform::Profile& profile, RateKind kind, bool autoUnitPrice)
{
    const char* section = RateProfileSection(kind);
    const bool rounding = kind == RateKind::Rounding;
    RateProfile p;
    if (!rounding)
        p.rate = profile.GetProfileString(section, "PARA", "0");
    p.source = profile.GetProfileInt(section, "SOURCE", 1) != 0 ? 1 : 0;
    p.target = profile.GetProfileInt(section, "TARGET", 0);
    // A value outside the range falls back to 0, not to the nearest limit: rounding accepts 0 to
    // 2, the other kinds 0 and 1, so a stored 2 becomes 0 for them.
    p.target = p.target < 0 || p.target > (rounding ? 2 : 1) ? 0 : p.target;
    p.kubun = profile.GetProfileString(section, "KUBUN", " ");
    p.lowerCalc = profile.GetProfileInt(section, "LOWERCALC", 0) != 0 ? 1 : 0;
    p.marumeFlag = rounding && autoUnitPrice ? 0 : profile.GetProfileInt(section, "MARUMEFLAG", 0);
    if (p.marumeFlag < 0 || p.marumeFlag > (rounding ? 1 : 2))
        p.marumeFlag = 0;
    const int keta = profile.GetProfileInt(section, "MARUMEKETA", 0);
    // A missing key reads as 0: rounding takes that as the first entry, while the other kinds find
    // no digit 0 and get index 8. A stored -2 gives index 0 for rounding and 6 for the others.
    p.marumeKetaIndex = rounding ? ClampMarumeKetaIndex(keta) : FindMarumeKetaIndex(keta);
    p.marumeSyori = ClampMarumeSyori(profile.GetProfileInt(section, "MARUMESYORI", 1));
    p.showExSet = profile.GetProfileInt(section, "SHOWEXSET", 0) != 0 ? 1 : 0;
    return p;
}

bool SaveRateProfile(platform::Profile& profile, RateKind kind, const RateProfile& values)
{
    const char* section = RateProfileSection(kind);
    const bool rounding = kind == RateKind::Rounding;
    // Every write is attempted even after an earlier one failed, since &= does not short-circuit;
    // false can therefore mean a partly written section.
    bool ok = true;
    if (!rounding)
        ok &= profile.WriteProfileString(section, "PARA", values.rate);
    ok &= profile.WriteProfileInt(section, "SOURCE", values.source);
    ok &= profile.WriteProfileInt(section, "TARGET",
                                  kind == RateKind::Profit ? (values.source == 0 ? 1 : 0) : values.target);
    ok &= profile.WriteProfileString(section, "KUBUN", values.kubun);
    ok &= profile.WriteProfileInt(section, "LOWERCALC", values.lowerCalc);
    ok &= profile.WriteProfileInt(section, "MARUMEFLAG", values.marumeFlag);
    const int index = ClampMarumeKetaIndex(values.marumeKetaIndex);
    // Clamping first keeps the array access in range. Index 5 is written as 5 for rounding and as
    // -1 for the other kinds.
    ok &= profile.WriteProfileInt(section, "MARUMEKETA",
                                  rounding ? index : kMarumeKetaList[static_cast<std::size_t>(index)].value);
    ok &= profile.WriteProfileInt(section, "MARUMESYORI", ClampMarumeSyori(values.marumeSyori));
    ok &= profile.WriteProfileInt(section, "SHOWEXSET", values.showExSet);
    return ok;
}

} // namespace tools
