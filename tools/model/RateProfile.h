// The standard settings (標準設定) of the rate and rounding dialogs, each in a profile section of its
// own, read when a dialog opens and written only by its 標準に設定 button.
#pragma once

#include <string>

namespace platform {
class Profile;
}

namespace tools {

// The four dialogs; the values are the engine's run kinds (KakeCalcParam, CEstLineEngine::ApplyRateCalc).
enum class RateKind : int {
    UnitPrice = 1, // 単価掛率
    Profit = 2,    // 利益率掛率
    Rounding = 3,  // 丸め処理
    Quantity = 4,  // 数量掛率
};

// "KAKE_CALCDLG\RIEKI", "…\TANKA", "…\SURYO", "…\MARUME".
const char* RateProfileSection(RateKind kind);

// One section's values as the dialogs use them. Differences of the rounding dialog: no rate; the
// digit is stored as the list index, the category as the shown text; MARUMEFLAG counts 0 automatic
// rules, 1 the digit given.
struct RateProfile
{
    std::string rate = "0";  // PARA
    int source = 1;          // SOURCE
    int target = 0;          // TARGET
    std::string kubun = " "; // KUBUN: stored form (rounding: shown text)
    int lowerCalc = 0;       // LOWERCALC
    int marumeFlag = 0;      // MARUMEFLAG
    int marumeKetaIndex = 8; // index into kMarumeKetaList (MARUMEKETA: digit value, rounding: index)
    int marumeSyori = 1;     // MARUMESYORI
    int showExSet = 0;       // SHOWEXSET
};

// Reads the section with its defaults. Values outside their lists are clamped into them, so the
// dialogs always open with a digit and a mode selected. A master file's rounding dialog always uses
// source 1 (the caller sets it); the rounding dialog's MARUMEFLAG is read only while the estimate does
// not use automatic unit-price rounding (autoUnitPrice false), else 0.
RateProfile LoadRateProfile(const platform::Profile& profile, RateKind kind, bool autoUnitPrice = false);
// Writes every key of the section (the profit-rate dialog writes TARGET as the opposite of SOURCE).
bool SaveRateProfile(platform::Profile& profile, RateKind kind, const RateProfile& values);

} // namespace tools
