// The estimate's rounding modes (the Marume settings) and the threshold of the number functions
// (platform/currency/NumberText.h) that each stands for: the one table for the line engine, the
// input fields and every other place that rounds a figure by a mode.
#pragma once

namespace settings {

enum class RoundingMode : int {
    Truncate = 0, // 切捨て: threshold 9
    HalfUp = 1,   // 四捨五入: threshold 5
    Up = 2,       // 切上げ: threshold 0 (up when the dropped part is 0.1 or more of the kept unit)
};

// The threshold of a mode as stored (0, 1, 2); a mode outside 0..2 does not come from the settings
// dialogs and rounds half up like 1.
constexpr int RoundingThreshold(int mode)
{
    constexpr int kThresholds[] = {9, 5, 0};
    return mode >= 0 && mode <= 2 ? kThresholds[mode] : kThresholds[1];
}

constexpr int RoundingThreshold(RoundingMode mode)
{
    return RoundingThreshold(static_cast<int>(mode));
}

} // namespace settings
