/*
 * Translates between the integers kept in the settings and the values the pages show, and decides
 * whether the print page may be left. The functions keep no state. Encoders for shared numbers
 * take the old number and replace only their own bits, so pages must pass the current value to
 * preserve the others' settings.
 */
#include "ledgers/model/SettingsCodes.h"

#include "data/PrinterSettings.h"
#include "data/PrinterState.h"

#include <cstdlib>

namespace ledgers {

RecentFilesChoice DecodeMruMax(int stored)
{
    // The sign carries the visibility: -5 becomes hidden with 5 files. Zero reads as shown, so a
    // hidden choice survives storing only with a count of at least 1.
    return {stored >= 0, std::abs(stored)};
}

int EncodeMruMax(const RecentFilesChoice& choice)
{
    return choice.shown ? choice.count : -choice.count;
}

CalculatorColumns DecodeCalculatorBits(int taniDlgSet)
{
    return {(taniDlgSet & 4) != 0, (taniDlgSet & 8) != 0, (taniDlgSet & 16) != 0};
}

int EncodeCalculatorBits(int taniDlgSet, const CalculatorColumns& columns)
{
    // The three bits are cleared first so that an unticked column is really switched off. From 31
    // with only unitPrice set, 3 remains and the result is 11.
    int value = taniDlgSet & ~(4 | 8 | 16);
    if (columns.quantity)
        value |= 4;
    if (columns.unitPrice)
        value |= 8;
    if (columns.amount)
        value |= 16;
    return value;
}

int ReplaceUnitLedgerBits(int taniDlgSet, int bits01)
{
    // Both sides are masked, so stray higher bits in bits01 cannot reach the calculator's bits: 22
    // with bits01 1 gives 20 | 1 = 21.
    return (taniDlgSet & ~3) | (bits01 & 3);
}

UnitLedgerOptions DecodeUnitLedgerBits(int taniDlgSet)
{
    return {(taniDlgSet & 1) != 0, (taniDlgSet & 2) != 0};
}

int EncodeUnitLedgerBits(int taniDlgSet, const UnitLedgerOptions& options)
{
    return ReplaceUnitLedgerBits(taniDlgSet,
                                 (options.autoShow ? 1 : 0) | (options.insertOnDoubleClick ? 2 : 0));
}

int ReplaceWordLedgerBit(int strDlgSet, bool bit1)
{
    return (strDlgSet & ~3) | (bit1 ? 2 : 0);
}

int EncodeLineNoFlag(int stored, bool lineMarks, bool runningNumbers)
{
    int value = stored & ~(kLineMarksBit | kRunningNumbersBit);
    if (lineMarks)
        value |= kLineMarksBit;
    if (runningNumbers)
        value |= kRunningNumbersBit;
    return value;
}

PrintLeaveDecision DecidePrintLeave(PrinterStatus printer, const std::string& formGroup, int formSize)
{
    PrintLeaveDecision d;
    d.takeValues = true;
    d.allowLeave = true;
    // The printer only chooses the note and never blocks leaving; a usable one leaves it null.
    // Note and form error can both be set.
    if (printer == PrinterStatus::None)
        d.printerNote = estdata::kNoDefaultPrinterText;
    else if (printer == PrinterStatus::Unusable)
        d.printerNote = kPrinterUnusableText;
    if (formGroup == kContinuousFormGroup && formSize != estdata::kPaperA4) {
        d.allowLeave = false;
        d.formError = kFormSizeErrorText;
    }
    return d;
}

} // namespace ledgers
