// KosyuSetData: the per-work-type print settings (工種別設定) kept in a work type's TreeData row: its
// own inner string (内訳文字) and total string (合計文字), its line marks (行記号) and whether all or
// only the needed lines print; what the dialog shows for them and how its choices are applied.
#pragma once

#include <cstdint>
#include <string>

namespace settings {
struct EstSetData;
}

namespace platform::db {
class Database;
}

namespace tools {

struct KosyuSetData
{
    // PrintFlag bits
    static constexpr long kEstimatePrint = 0x1;
    static constexpr long kCostPrint = 0x2;
    static constexpr long kNeededLines = 0x4;
    static constexpr long kAllLines = 0x8;
    static constexpr long kAutoMarks = 0x100;
    static constexpr long kSerialNumbers = 0x200;
    static constexpr long kStandardMarks = 0x400;
    // UchiwakeStrFlag / TotalStrFlag bits
    static constexpr std::uint8_t kPrinted = 0x1;
    static constexpr std::uint8_t kNameColumn = 0x4;
    static constexpr std::uint8_t kSpecColumn = 0x8;
    static constexpr std::uint8_t kOwnSetting = 0x10;
    // The Text(255) fields, counted in CP932 bytes.
    static constexpr std::size_t kMaxTextBytes = 255;

    std::string name1;
    std::string name2;
    long printFlag = 0;
    std::string uchiwakeStr;
    std::string totalStr;
    std::uint8_t uchiwakeStrFlag = 0;
    std::uint8_t totalStrFlag = 0;
    std::int16_t lineNoFlag = 0; // low byte mark kind 0..3, high byte placement 0..2
    std::string lineNoStr;
};

// The mark kinds and placements, in list order.
inline constexpr const char* kMarkKinds[] = {"ｱﾙﾌｧﾍﾞｯﾄ大文字", "ｱﾙﾌｧﾍﾞｯﾄ小文字", "数字", "ｶﾅ五十音"};
inline constexpr const char* kMarkPlacements[] = {"左詰", "中央", "右詰"};

// Reads / writes the settings of work type kosyuId (its TreeData row, bound parameters). Load: false
// when the row is missing. Save writes PrintFlag, TotalStr, UchiwakeStr, TotalStrFlag, UchiwakeStrFlag,
// LineNoFlag and LineNoStr, the texts cut to kMaxTextBytes without splitting a character; false when
// the row is missing.
bool LoadKosyuSetData(platform::db::Database& db, long kosyuId, KosyuSetData* data);
bool SaveKosyuSetData(platform::db::Database& db, long kosyuId, const KosyuSetData& data);
// A work type is a lowest level when none of its lines leads to a lower level (LowerCode "Yes").
bool IsLowestLevel(platform::db::Database& db, long kosyuId);

// What the dialog shows for the inner or total string.
struct CaptionDisplay
{
    bool own = false;
    std::string text;
    bool nameColumn = true;
    bool printed = false;
};
// level: 0 for the top work type, one more per level below. The standard inner string is the
// estimate's row of the level; only the first three levels have one, so a deeper work type prints none
// (as the page composer does). A lowest-level work type shows its row not printed exactly when the
// row's flag 2 is set. The standard total string: the row of the level (levels past 8 take row 8), its
// text and column from the lowest-level row (row 9) for a lowest-level work type.
CaptionDisplay DeriveUchiwakeDisplay(const KosyuSetData& data, const settings::EstSetData& settings,
                                     int level, bool lowest);
CaptionDisplay DeriveTotalDisplay(const KosyuSetData& data, const settings::EstSetData& settings, int level,
                                  bool lowest);

struct LineMarkDisplay
{
    bool own = false;
    bool automatic = false;
    bool serial = false;
    std::string format;
    int kind = 0;
    int placement = 0;
};
// The work type's own marks (bit 0x400 clear) or the estimate's flags with its line-mark row of the
// level (levels past 2 take row 2, as the page composer does).
LineMarkDisplay DeriveLineMarkDisplay(const KosyuSetData& data, const settings::EstSetData& settings,
                                      int level);

// The main dialog's choices, applied on OK.
struct KosyuSetChoices
{
    bool estimatePrint = false;
    bool costPrint = false;
    bool allLines = false; // else needed lines only
    bool ownUchiwake = false;
    bool ownTotal = false;
    bool ownLineMarks = false; // else the estimate's line marks
};
KosyuSetChoices ChoicesOf(const KosyuSetData& data);
void ApplyKosyuSetChoices(KosyuSetData& data, const KosyuSetChoices& choices);

} // namespace tools
