// The pages' encodings and the print page's leave gate.
#include "ledgers/model/SettingsCodes.h"

#include "data/ColumnRounding.h"
#include "data/PrinterSettings.h"
#include "data/PrinterState.h"
#include "platform/currency/Currency.h"
#include "settings/SysSetData.h"

#include <gtest/gtest.h>

using namespace ledgers;

// The sign of the stored number says whether the history is shown and its size is the count. So -7
// decodes to a hidden list of 7, and encoding that choice gives -7 again. Hiding the list
// therefore loses no count: showing it again can start from the same 7.
TEST(SettingsCodes, RecentFilesCountAndHiddenHistory)
{
    const struct
    {
        int stored;
        bool shown;
        int count;
    } cases[] = {{5, true, 5}, {-7, false, 7}, {10, true, 10}, {-1, false, 1}};
    for (const auto& c : cases) {
        const RecentFilesChoice choice = DecodeMruMax(c.stored);
        EXPECT_EQ(choice.shown, c.shown) << c.stored;
        EXPECT_EQ(choice.count, c.count) << c.stored;
        EXPECT_EQ(EncodeMruMax(choice), c.stored) << "unchanged page stores the value again";
    }
}

// Shown and stored values differ by a factor of ten: 800 ms is shown as 80, and 80 is stored as
// 800. The two limits are in the shown unit, so they go through LineSelectStored like an entered
// value and give 100 and 5000 ms. Comparing them with a stored value directly would be wrong by
// that factor.
TEST(SettingsCodes, LineSelectDelayIsShownInHundredthsStoredInMilliseconds)
{
    EXPECT_EQ(LineSelectShown(800), 80);
    EXPECT_EQ(LineSelectStored(80), 800);
    EXPECT_EQ(LineSelectStored(kLineSelectMin), 100);
    EXPECT_EQ(LineSelectStored(kLineSelectMax), 5000);
}

// The offset is the calendar year before the era's year 1, so both directions are one subtraction:
// 2026 - 2018 = 8 for display, and 2019 - 1 = 2018 for storage. Any year of the same era gives the
// same offset, as 2019 with 1 and 2026 with 8 do here.
TEST(SettingsCodes, EraOffsetFollowsTheEnteredYear)
{
    // Injected clock: the year is an argument, never the machine's date.
    EXPECT_EQ(EraYearShown(2026, 2018), 8);
    EXPECT_EQ(EraOffsetStored(2019, 1), 2018);
    EXPECT_EQ(EraOffsetStored(2026, 8), 2018);
    EXPECT_EQ(EraYearShown(2019, 1988), 31);
}

// One integer holds several settings, so each encoder clears its own bits, sets the new ones and
// keeps the rest. The calculator columns use 4 (quantity), 8 (unit price) and 16 (amount): 31 with
// all three off becomes 3, and 1 | 16 with the unit price alone becomes 1 | 8.
TEST(SettingsCodes, LedgerAndCalculatorBitsLeaveTheOthers)
{
    const struct
    {
        int before;
        CalculatorColumns columns;
        int after;
    } cases[] = {{3, {true, false, false}, 7},
                 {31, {false, false, false}, 3},
                 {0, {true, true, true}, 28},
                 {1 | 16, {false, true, false}, 1 | 8}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeCalculatorBits(c.before, c.columns), c.after) << c.before;
    const CalculatorColumns decoded = DecodeCalculatorBits(4 | 16);
    EXPECT_TRUE(decoded.quantity);
    EXPECT_FALSE(decoded.unitPrice);
    EXPECT_TRUE(decoded.amount);
    // The old unit ledger bits are cleared before the new value goes in: 28 | 1 with 2 gives 28 |
    // 2. A plain OR would leave 28 | 3.
    EXPECT_EQ(ReplaceUnitLedgerBits(28 | 1, 2), 28 | 2);
    // Bit 1 goes as well when the word ledger's bit 2 is written: 1 becomes 2, not 3, and 3 | 4
    // switched off becomes 4.
    EXPECT_EQ(ReplaceWordLedgerBit(1, true), 2);
    EXPECT_EQ(ReplaceWordLedgerBit(3 | 4, false), 4);
    // The first flag stands for 256 and the second for 512. The old 256 is dropped, while the 5
    // below them stays.
    EXPECT_EQ(EncodeLineNoFlag(256 | 5, false, true), 512 | 5);
}

// Two independent checks meet here. The printer's status yields at most a note and does not block
// leaving. The refusal comes from the continuous form group with B5 paper, while A4 passes. With
// no printer and a wrong size both texts are set, so a caller has to handle the note and the error
// together.
TEST(SettingsCodes, PrintLeaveGate)
{
    const int a4 = estdata::kPaperA4, b5 = estdata::kPaperJisB5;
    const std::string plain = "標準ﾌｫｰﾑ";
    const struct
    {
        PrinterStatus printer;
        std::string group;
        int size;
        bool leave;
        const char* note;
        bool error;
    } cases[] = {
        {PrinterStatus::Usable, plain, b5, true, nullptr, false},
        {PrinterStatus::None, plain, b5, true, estdata::kNoDefaultPrinterText, false},
        {PrinterStatus::Unusable, plain, a4, true, kPrinterUnusableText, false},
        {PrinterStatus::Usable, kContinuousFormGroup, b5, false, nullptr, true},
        {PrinterStatus::Usable, kContinuousFormGroup, a4, true, nullptr, false},
        {PrinterStatus::None, kContinuousFormGroup, b5, false, estdata::kNoDefaultPrinterText, true},
        {PrinterStatus::Unusable, kContinuousFormGroup, a4, true, kPrinterUnusableText, false},
    };
    for (const auto& c : cases) {
        const PrintLeaveDecision d = DecidePrintLeave(c.printer, c.group, c.size);
        SCOPED_TRACE(c.group + " " + std::to_string(c.size) + " " +
                     std::to_string(static_cast<int>(c.printer)));
        EXPECT_EQ(d.allowLeave, c.leave);
        EXPECT_TRUE(d.takeValues) << "values are kept whatever the printer";
        // Both sides may be null for "no note", and a std::string must not be built from a null
        // pointer, so null is compared as an empty text.
        EXPECT_EQ(std::string(d.printerNote ? d.printerNote : ""), std::string(c.note ? c.note : ""));
        EXPECT_EQ(d.formError != nullptr, c.error);
    }
}

// The rules as the automatic-rounding pages store them, evaluated by the engine's exact rounding.
TEST(SettingsCodes, AutomaticRoundingRules)
{
    using estdata::Column;
    using estdata::Side;
    using platform::Currency;
    // The arguments are the range's start and end as text, then the digit position, the side it
    // applies to and the rounding kind.
    const auto rule = [](std::string st, std::string ed, int beam, int target, int round) {
        return settings::AutoRoundRule{std::move(st), std::move(ed), beam, target, round};
    };
    // Values are ten-thousandths, so 12050000 is 1205. Beam 2 works in hundreds: with kind 2, 1205
    // becomes 1200 and 1250 becomes 1300. Beam -1 with kind 0 cuts 12.345 to 12. The first rule
    // whose range fits decides alone: with beam 0 it leaves 1205 as it is although the second rule
    // would give 1200, and 1250 stops at 1300 although the second would cut it to 1000. A cost is
    // left alone by target 0 and rounded by target 1.
    const struct
    {
        settings::AutoRoundRule first;
        settings::AutoRoundRule second;
        std::int64_t value; // ten-thousandths
        Side side;
        std::int64_t expected;
    } cases[] = {
        {rule("1000", "2000", 2, 2, 2), {}, 12050000, Side::Estimate, 12000000},
        {rule("1000", "2000", 2, 2, 1), {}, 12500000, Side::Estimate, 13000000},
        {rule("0", "100", -1, 2, 0), {}, 123450, Side::Estimate, 120000},
        {rule("0", "100", -3, 2, 1), {}, 10050, Side::Estimate, 10100},   // exact, not binary
        {rule("0", "", 2, 2, 2), {}, 12050000, Side::Estimate, 12050000}, // empty end: never
        {rule("0", "9999", 0, 2, 2), rule("0", "9999", 2, 2, 2), 12050000, Side::Estimate, 12050000},
        {rule("0", "9999", 2, 2, 2), rule("0", "9999", 3, 2, 0), 12500000, Side::Estimate, 13000000},
        {rule("0", "9999", 2, 0, 2), {}, 12500000, Side::Cost, 12500000},
        {rule("0", "9999", 2, 1, 2), {}, 12500000, Side::Cost, 13000000},
    };
    for (const auto& c : cases) {
        settings::EstSetData settings;
        settings.Tanka = {12, 3, 1};
        settings.TATRFlg = 0;
        settings.TRound[0] = c.first;
        settings.TRound[1] = c.second;
        estdata::ColumnRounding rounding(settings);
        const Currency result =
            rounding.applyAutoRules(Currency::fromUnits(c.value), Column::UnitPrice, c.side);
        EXPECT_EQ(result, Currency::fromUnits(c.expected)) << c.value << " beam " << c.first.Beam;
    }
}
