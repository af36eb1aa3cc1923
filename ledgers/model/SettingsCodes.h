// How the settings pages show the stored values and store what the user entered: the window-free
// half of each page, so that every encoding can be checked without windows.
#pragma once

#include "data/PrinterSettings.h"

#include <string>

namespace ledgers {

// --- Ranges of the pages' inputs (the spin boxes offer exactly what the check accepts) ---
inline constexpr int kDecimalsMax = 3;
inline constexpr int kTaxMax = 100;
inline constexpr int kMruMin = 1, kMruMax = 10;
inline constexpr int kBackupFilesMax = 50;
inline constexpr int kBackupMinutesMin = 1, kBackupMinutesMax = 60;
inline constexpr int kBackupDaysMax = 60;
inline constexpr int kLineSelectMin = 10, kLineSelectMax = 500; // hundredths of a second
inline constexpr int kWinMoveMin = 1, kWinMoveMax = 100;
inline constexpr int kOffsetLimit = 9999; // print offsets, tenths of a millimetre
inline constexpr int kBeamMin = -3, kBeamMax = 4;

// "MRUMAX": the number of recent files, negative while the history is hidden.
struct RecentFilesChoice
{
    bool shown = true;
    int count = 5;
};
RecentFilesChoice DecodeMruMax(int stored);
int EncodeMruMax(const RecentFilesChoice& choice);

// "LineSelectCnt" is kept in milliseconds and shown in hundredths of a second.
inline int LineSelectShown(int storedMs)
{
    return storedMs / 10;
}
inline int LineSelectStored(int shown)
{
    return shown * 10;
}

// The era: the page shows the era year (the current Western year minus "WAREKIOFFSET") and
// stores the offset computed back from the year entered.
inline int EraYearShown(int currentYear, int offset)
{
    return currentYear - offset;
}
inline int EraOffsetStored(int currentYear, int eraYear)
{
    return currentYear - eraYear;
}

// "TaniDlgSet": bits 0 and 1 the unit-ledger options, bits 2 to 4 the calculator shown in the
// quantity, unit-price and amount columns.
struct CalculatorColumns
{
    bool quantity = false;
    bool unitPrice = false;
    bool amount = false;
};
CalculatorColumns DecodeCalculatorBits(int taniDlgSet);
int EncodeCalculatorBits(int taniDlgSet, const CalculatorColumns& columns);
int ReplaceUnitLedgerBits(int taniDlgSet, int bits01);
// The unit-ledger options as bits (not as whole values: the calculator's bits share the number):
// bit 0 the ledger shows by itself in the unit column, bit 1 a double-click inserts the unit.
struct UnitLedgerOptions
{
    bool autoShow = false;
    bool insertOnDoubleClick = false;
};
UnitLedgerOptions DecodeUnitLedgerBits(int taniDlgSet);
int EncodeUnitLedgerBits(int taniDlgSet, const UnitLedgerOptions& options);
// "StrDlgSet": bit 1 a double-click on a word inserts it; the option's OK replaces bit 1 and clears
// bit 0.
inline bool WordLedgerInserts(int strDlgSet)
{
    return (strDlgSet & 2) != 0;
}
int ReplaceWordLedgerBit(int strDlgSet, bool bit1);

// "SysEst_LineNoFlag": bit 0x100 line marks on work-type lines, 0x200 running numbers on detail
// lines; the other bits stay.
inline constexpr int kLineMarksBit = 0x100;
inline constexpr int kRunningNumbersBit = 0x200;
int EncodeLineNoFlag(int stored, bool lineMarks, bool runningNumbers);

// The print page's leave gate.
enum class PrinterStatus { None, Unusable, Usable };
struct PrintLeaveDecision
{
    bool takeValues = false; // form size, orientation, simple mode, page format, form group
    bool allowLeave = false;
    const char* printerNote = nullptr; // the printer's note or warning (null: none), shown first
    const char* formError = nullptr;   // the form-group error (null: none); the page is not left
};
inline constexpr const char* kContinuousFormGroup = estdata::kContinuousFormGroup;
inline constexpr const char* kPrinterUnusableText =
    "現在選択されているプリンター(%s)は使用できません。\nプリンターの設定を行ってください。";
inline constexpr const char* kFormSizeErrorText =
    "フォームサイズの設定が不正です。\nフォームグループで｢%s｣を選択した時はフォームサイズで｢%s｣を選択"
    "してください。";
// The values are taken over whatever the printer (a machine without a printer still keeps what the
// user chose); the continuous-form group with a size other than A4 keeps the user on the page.
PrintLeaveDecision DecidePrintLeave(PrinterStatus printer, const std::string& formGroup, int formSize);

} // namespace ledgers
