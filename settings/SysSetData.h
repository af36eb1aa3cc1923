// The settings record: every setting of the program (SysSetData) with the per-estimate part
// (EstSetData) that each estimate file also stores, and their small sub-records.
#pragma once

#include "platform/window/LogFont.h"
#include "platform/window/WindowPlacement.h"
#include "settings/BoundedText.h"
#include "settings/PrtParamData.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace settings {

// All texts are UTF-8; limits quoted in bytes are code page 932 bytes.
// Members start at the values a fresh profile gives (the "SYSTEMDATA" defaults), so a
// default-constructed record is a complete, usable set of settings. Copies are plain value
// copies (no pointers between instances); self-assignment leaves a record unchanged.

// Length, decimals and rounding mode of one numeric column.
struct DigitSpec
{
    int Len = 0;    // display length in characters
    int MKeta = 0;  // decimal digits
    int Marume = 0; // rounding mode (0 to 2)

    bool operator==(const DigitSpec&) const = default;
};

// One automatic rounding rule (a row of table AtMarume).
struct AutoRoundRule
{
    std::string St; // range start, as text
    std::string Ed; // range end, as text
    int Beam = 0;   // digits
    int Target = 0; // 0 estimate price, 1 cost price, 2 both
    int Round = 1;  // rounding mode 0 to 2

    bool operator==(const AutoRoundRule&) const = default;
};

// The Japanese era used for dates: era year = Western year - YearOffset.
struct NengoInfo
{
    std::string EraName = "令和";
    int YearOffset = 2018;
    int EraType = 0; // display type of the era date (0 = Japanese era)

    bool operator==(const NengoInfo&) const = default;
};

// A print caption row: at most 24 bytes of text and its print flags.
struct PrintTextRow
{
    BoundedText<24> Text;
    std::uint8_t Flag = 0;

    bool operator==(const PrintTextRow&) const = default;
};

// A line-number format row: at most 9 bytes of text, flags and data.
struct LineNoRow
{
    BoundedText<9> Text = "?";
    std::uint8_t Flag = 0;
    int Data = 1;

    bool operator==(const LineNoRow&) const = default;
};

// Behaviour options that are always system-wide.
struct SysOptionData
{
    int PassWordInp = 0;
    int StartPrevState = 2; // 0 restore, 1 do not restore, 2 ask
    int AppEndDlgSaveState = 0;
    int MruMax = 5;
    int ImeAutoCtrl = 0;
    int ImeInpMode = 0;
    int ToolBarOn = 1;
    int EditWindowTabOn = 1;
    int AutoBackupCnt = 5; // minutes
    int BackupDayCnt = 3;  // days
    int LineSelectCnt = 800;
    int ShowToolTip = 1;
    std::string PDFOpenPassword;     // in clear in memory only; protected in the profile
    std::string PDFSecurityPassword; // likewise
    int PDFSecurityFlag = 0;
    int WinMoveSpd = 12;
    // Set by the profile load when a stored password was protected but could not be decrypted
    // (another user's or a lost key). The password then reads as empty, but the stored value is
    // kept until the user enters a new one; PDF output should warn instead of writing an
    // unprotected file. Cleared when a new password is set (SystemSettings::SetPdfPasswords).
    bool PDFOpenPasswordUnreadable = false;
    bool PDFSecurityPasswordUnreadable = false;

    bool operator==(const SysOptionData&) const = default;
};

// The breakdown and total caption defaults (labels are for the settings lists).
struct CaptionDefault
{
    const char* Label;
    const char* Text;
    std::uint8_t Flag;
};
inline constexpr std::array<CaptionDefault, 3> kUchiwakeDefaults{{
    {"1階層", "     大  内  訳     ", 11},
    {"2階層", "     内      訳     ", 11},
    {"3階層", "     内      訳     ", 11},
}};
inline constexpr std::array<CaptionDefault, 15> kTotalDefaults{{
    {"1階層", "   合          計   ", 9},
    {"2階層", "   合          計   ", 9},
    {"3階層", "   合          計   ", 9},
    {"4階層", "   合          計   ", 9},
    {"5階層", "   合          計   ", 9},
    {"6階層", "   合          計   ", 9},
    {"7階層", "   合          計   ", 9},
    {"8階層", "   合          計   ", 9},
    {"9階層", "   合          計   ", 9},
    {"最下階層", "   小          計   ", 9},
    {"値引き", "   出  精  値  引   ", 9},
    {"値引後計", "   差    引    計   ", 9},
    {"消費税", "   消    費    税   ", 9},
    {"全合計", "   総    合    計   ", 9},
    {"全合計(最終頁)", "   総    合    計   ", 9},
}};
inline constexpr std::array<int, 3> kLineNoFlagDefaults{0, 2, 2};

// The "OLE zero date" 1899-12-30 00:00, the value of a new record's Date.
inline constexpr std::chrono::sys_seconds kZeroDate{
    std::chrono::sys_days{std::chrono::year{1899} / 12 / 30}.time_since_epoch()};

// The per-estimate settings; the live system copy holds the defaults for new estimates.
struct EstSetData
{
    EstSetData();

    std::string WorkPath; // path the settings were read from (the work copy of an open estimate)
    std::string RealPath; // the user's file; backups are named "%s.Bak%d" from it
    int NewFileState = 0; // 0 opened, 1 newly created, 2 newly created and saved with Save As
    int CanOverwrite = 0; // 1 when Save may write over the user's file
    int ShowRibbon = 1;   // meaningful in the live system copy only
    std::string Code;
    std::string Name;
    std::chrono::sys_seconds Date = kZeroDate; // creation date
    DigitSpec Suryo{11, 2, 1};
    DigitSpec Tanka{12, 0, 1};
    DigitSpec Kingaku{13, 0, 1};
    int Tax = 10; // percent
    int TaxMarume = 1;
    std::array<AutoRoundRule, 8> SRound; // quantity rules
    std::array<AutoRoundRule, 8> TRound; // unit-price rules
    int SATRFlg = 1;                     // 0 = the quantity rules are in use
    int TATRFlg = 1;                     // 0 = the unit-price rules are in use
    NengoInfo Nengo;
    int NewWindow = 0;
    int TreeWndMinimize = 0;
    int FormSize = 13;  // DEVMODE paper code (13 = B5)
    int FormOrient = 2; // 1 portrait, 2 landscape
    int AllPrint = 0;
    std::string CorpName;
    std::uint8_t HyosiInpMode = 1;
    int ReadOnly = 0;
    int LineNoFlag = 256;
    int PrintFlag = 1351;
    std::array<PrintTextRow, 3> UchiwakeStr;
    std::array<PrintTextRow, 15> TotalStr;
    std::array<LineNoRow, 3> LineNoStr;
    std::string DefFormGrpName = "標準ﾌｫｰﾑ";
    std::string PageStr = "? 頁";
    PrtParamData PrintParam;
    std::string TaxSetStr1;
    std::string TaxSetStr2;
    std::string TaxRSetStr1;
    std::string TaxRSetStr2;
    std::string STaxSetStr1;
    std::string STaxSetStr2;
    std::string STaxRSetStr1;
    std::string STaxRSetStr2;
    std::string KoumokuSetName = "標準項目(変更削除不可)";
    // NoStr, NameStr, TypeStr, SuStr, TanStr, TankaStr, KingakuStr, MemoStr of the caption set
    std::array<std::string, 8> Caption;
    int SelectCSVGpID = 0;
    int CSVStrCnv = 0;

    bool operator==(const EstSetData&) const = default;
};

// Every setting of the program.
struct SysSetData
{
    SysSetData();

    platform::WindowPlacement MainWndPlacement;
    platform::WindowPlacement MainMenuPlacement;   // see DefaultMainMenuPlacement()
    std::string DefaultPath;                       // folder of estimate files
    std::string DefaultMatPath;                    // folder of master files
    platform::LogFont AppFont;                     // see DefaultAppFont()
    std::array<int, 3> FileDlgColumnW{50, 50, 50}; // entries 0 and 1 are kept in the profile
    int ListCtrlWidth = -1;
    int FListCtrlStyle = 1;
    int ToolBarCount = -1;
    SysOptionData Option;
    EstSetData Est;
    int EstHSBarPos = 3;
    std::string DefCorpName;
    int MstDlgShow = 1;
    int PrintClip = 0;
    int FileBackup = 1;
    int TaniDlgSet = 0; // option bits 1, 2, 4, 8, 16 of the unit ledger
    int BackupCnt = 5;  // numbered backup copies kept
    int StrDlgSet = 0;  // option bits of the word ledger

    bool operator==(const SysSetData&) const = default;

    static platform::WindowPlacement DefaultMainMenuPlacement();
    static platform::LogFont DefaultAppFont();
};

// Empties DefaultPath, DefaultMatPath and, in Est, the era name, WorkPath, Code, Name, St and Ed
// of all sixteen rules, CorpName, DefFormGrpName and PageStr. Other texts keep their values.
void ClearEstSettingsTexts(SysSetData* s);

} // namespace settings
