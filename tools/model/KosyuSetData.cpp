/*
 * Moves a work type's print settings between its TreeData row and KosyuSetData, and works out what
 * they mean for display. The Derive functions share one pattern: a flag bit decides between the
 * work type's own values and the estimate's standard row for its level. ChoicesOf and
 * ApplyKosyuSetChoices translate the packed bits to plain booleans and back in memory; nothing is
 * stored until SaveKosyuSetData runs.
 */
#include "tools/model/KosyuSetData.h"

#include "platform/db/Database.h"
#include "platform/text/Cp932.h"
#include "settings/SysSetData.h"

#include <algorithm>
#include <type_traits>

namespace tools {

namespace {

// A NULL column loads as an empty string.
std::string textOf(platform::db::Statement& statement, int column)
{
    return statement.isNull(column) ? std::string() : statement.columnText(column);
}

// 128 double-byte characters take 256 bytes, so they are cut to 127 characters, 254 bytes.
std::string bounded(const std::string& text)
{
    return platform::cp932::byteLength(text) > KosyuSetData::kMaxTextBytes
               ? platform::cp932::left(text, KosyuSetData::kMaxTextBytes)
               : text;
}

// Index in the estimate's TotalStr rows; levels are clamped to 0..8, so no level reaches this row
// by itself.
constexpr std::size_t kLowestTotalRow = 9;

} // namespace

bool LoadKosyuSetData(platform::db::Database& db, long kosyuId, KosyuSetData* data)
{
    // The column numbers below follow the order of this list. When no row matches, data keeps its
    // former contents.
    auto statement = db.prepare("SELECT Name1, Name2, PrintFlag, UchiwakeStr, TotalStr, UchiwakeStrFlag,"
                                " TotalStrFlag, LineNoFlag, LineNoStr FROM TreeData WHERE KosyuID = ?1");
    statement.bindAll({kosyuId});
    const bool found = statement.step();
    if (found) {
        data->name1 = textOf(statement, 0);
        data->name2 = textOf(statement, 1);
        data->printFlag = static_cast<long>(statement.columnInt64(2));
        data->uchiwakeStr = textOf(statement, 3);
        data->totalStr = textOf(statement, 4);
        data->uchiwakeStrFlag = static_cast<std::uint8_t>(statement.columnInt64(5));
        data->totalStrFlag = static_cast<std::uint8_t>(statement.columnInt64(6));
        data->lineNoFlag = static_cast<std::int16_t>(statement.columnInt64(7));
        data->lineNoStr = textOf(statement, 8);
    }
    statement.reset();
    return found;
}

bool SaveKosyuSetData(platform::db::Database& db, long kosyuId, const KosyuSetData& data)
{
    // An UPDATE that matches no row is not an error in SQL, so a missing work type has to be
    // detected beforehand. The two names are not saved.
    const auto exists = db.queryValue("SELECT COUNT(*) FROM TreeData WHERE KosyuID = ?1", {kosyuId});
    if (!exists || exists->toInt64() == 0)
        return false;
    db.execute("UPDATE TreeData SET PrintFlag = ?1, TotalStr = ?2, UchiwakeStr = ?3, TotalStrFlag = ?4,"
               " UchiwakeStrFlag = ?5, LineNoFlag = ?6, LineNoStr = ?7 WHERE KosyuID = ?8",
               {data.printFlag, bounded(data.totalStr), bounded(data.uchiwakeStr),
                static_cast<long>(data.totalStrFlag), static_cast<long>(data.uchiwakeStrFlag),
                static_cast<long>(data.lineNoFlag), bounded(data.lineNoStr), kosyuId});
    return true;
}

bool IsLowestLevel(platform::db::Database& db, long kosyuId)
{
    const auto lower =
        db.queryValue("SELECT COUNT(*) FROM EstItem WHERE UpperID = ?1 AND LowerCode = 'Yes'", {kosyuId});
    // A work type without lines counts as lowest, as does a query that yields no value.
    return !lower || lower->toInt64() == 0;
}

CaptionDisplay DeriveUchiwakeDisplay(const KosyuSetData& data, const settings::EstSetData& settings,
                                     int level, bool lowest)
{
    CaptionDisplay d;
    d.own = (data.uchiwakeStrFlag & KosyuSetData::kOwnSetting) != 0;
    if (d.own) {
        d.text = data.uchiwakeStr;
        d.nameColumn = (data.uchiwakeStrFlag & KosyuSetData::kNameColumn) != 0;
        d.printed = (data.uchiwakeStrFlag & KosyuSetData::kPrinted) != 0;
        return d;
    }
    // The defaults returned here are an empty text, the name column and not printed.
    if (level < 0 || level >= static_cast<int>(settings.UchiwakeStr.size()))
        return d; // no standard row: nothing prints
    const settings::PrintTextRow& row = settings.UchiwakeStr[static_cast<std::size_t>(level)];
    d.text = row.Text.str();
    d.nameColumn = (row.Flag & 4) != 0;
    // Two separate bits with opposite sense: flag 0 prints at a lowest level only, flag 1 at both,
    // flag 3 only above the lowest level.
    d.printed = lowest ? (row.Flag & 2) == 0 : (row.Flag & 1) != 0;
    return d;
}

CaptionDisplay DeriveTotalDisplay(const KosyuSetData& data, const settings::EstSetData& settings, int level,
                                  bool lowest)
{
    CaptionDisplay d;
    d.own = (data.totalStrFlag & KosyuSetData::kOwnSetting) != 0;
    if (d.own) {
        d.text = data.totalStr;
        d.nameColumn = (data.totalStrFlag & KosyuSetData::kNameColumn) != 0;
        d.printed = (data.totalStrFlag & KosyuSetData::kPrinted) != 0;
        return d;
    }
    const settings::PrintTextRow& row = settings.TotalStr[static_cast<std::size_t>(std::clamp(level, 0, 8))];
    const settings::PrintTextRow& shown = lowest ? settings.TotalStr[kLowestTotalRow] : row;
    d.text = shown.Text.str();
    d.nameColumn = (shown.Flag & 4) != 0;
    // Taken from the level's row even when the text comes from row 9: a lowest work type at level
    // 3 shows row 9's text, but row 3 decides whether it prints.
    d.printed = (row.Flag & 1) != 0;
    return d;
}

LineMarkDisplay DeriveLineMarkDisplay(const KosyuSetData& data, const settings::EstSetData& settings,
                                      int level)
{
    LineMarkDisplay d;
    // The bit means "use the standard", so own marks are the clear state, unlike kOwnSetting in
    // the string flags.
    d.own = (data.printFlag & KosyuSetData::kStandardMarks) == 0;
    const long flags = d.own ? data.printFlag : settings.LineNoFlag;
    d.automatic = (flags & KosyuSetData::kAutoMarks) != 0;
    // The serial bit has no effect unless automatic marks are on.
    d.serial = d.automatic && (flags & KosyuSetData::kSerialNumbers) != 0;
    if (d.own) {
        d.format = data.lineNoStr;
        d.kind = data.lineNoFlag & 0xFF;
        // 0x0102 gives kind 2 and placement 1. The mask also removes the sign bits that the shift
        // brings in for a negative value.
        d.placement = (data.lineNoFlag >> 8) & 0xFF;
    } else {
        const settings::LineNoRow& row =
            settings.LineNoStr[static_cast<std::size_t>(std::clamp(level, 0, 2))];
        d.format = row.Text.str();
        d.kind = row.Flag;
        d.placement = row.Data;
    }
    return d;
}

KosyuSetChoices ChoicesOf(const KosyuSetData& data)
{
    KosyuSetChoices c;
    c.estimatePrint = (data.printFlag & KosyuSetData::kEstimatePrint) != 0;
    c.costPrint = (data.printFlag & KosyuSetData::kCostPrint) != 0;
    // Only the needed-lines bit is read, so a row with neither line bit set counts as all lines.
    c.allLines = (data.printFlag & KosyuSetData::kNeededLines) == 0;
    c.ownUchiwake = (data.uchiwakeStrFlag & KosyuSetData::kOwnSetting) != 0;
    c.ownTotal = (data.totalStrFlag & KosyuSetData::kOwnSetting) != 0;
    c.ownLineMarks = (data.printFlag & KosyuSetData::kStandardMarks) == 0;
    return c;
}

// Writes both line bits as opposites, so a printFlag of 0 read by ChoicesOf and applied unchanged
// becomes 0x8. Switching an own setting off clears just its bit; the own text stays in data. Bits
// without a choice, such as kAutoMarks, are kept.
void ApplyKosyuSetChoices(KosyuSetData& data, const KosyuSetChoices& c)
{
    const auto set = [](auto& bits, auto bit, bool on) {
        using T = std::remove_reference_t<decltype(bits)>;
        // Integer promotion widens the 8-bit flags to int, hence the cast back to the field's
        // type.
        bits = on ? static_cast<T>(bits | bit) : static_cast<T>(bits & ~bit);
    };
    set(data.printFlag, KosyuSetData::kEstimatePrint, c.estimatePrint);
    set(data.printFlag, KosyuSetData::kCostPrint, c.costPrint);
    set(data.printFlag, KosyuSetData::kNeededLines, !c.allLines);
    set(data.printFlag, KosyuSetData::kAllLines, c.allLines);
    set(data.uchiwakeStrFlag, KosyuSetData::kOwnSetting, c.ownUchiwake);
    set(data.totalStrFlag, KosyuSetData::kOwnSetting, c.ownTotal);
    set(data.printFlag, KosyuSetData::kStandardMarks, !c.ownLineMarks);
}

} // namespace tools
