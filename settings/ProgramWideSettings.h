// The program-wide values that the system settings load and save besides the settings record:
// timers, tree-combo options, paste and drop options, list column widths, the copy-column and
// paste-list tables, the last master file and the CSV output folder.
#pragma once

#include "settings/BoundedText.h"

#include <array>
#include <string>

namespace settings {

// One entry of the copy-column table: a detail column id (-1 = unused) and its caption.
struct CopyColumnEntry
{
    int Id = -1;
    BoundedText<31> Caption = " ";

    bool operator==(const CopyColumnEntry&) const = default;
};

// One entry of the paste-list table: a detail column, its caption and its paste order
// (-1 = not pasted). Only the order is kept in the profile, under "PasteListDt<Id>".
struct PasteListEntry
{
    int Id = -1;
    std::string Caption;
    int Order = -1;

    bool operator==(const PasteListEntry&) const = default;
};

inline constexpr std::size_t kCopyColumnCount = 51;
inline constexpr std::size_t kPasteListCount = 18; // the columns; the table's end entry is implied

// Members start at their profile defaults. Names follow the profile keys.
struct ProgramWideSettings
{
    ProgramWideSettings();

    int AutoScrollTimer_y = 200;  // ms
    int AutoScrollTimer_x = 500;  // ms
    int DropActWindowTimer = 500; // ms
    int TreeComboSize_x = -1;
    int TreeComboSize_y = 100;
    int ParentSuryo = 1;
    int CWindToolBar = 63; // bar visibility bits of the child frames
    int RDropParaSet_DropCnt = 1;
    int RDropParaSet_DropMode = 1;
    int RDropParaSet_NewLine = 0;
    int RDropParaSet_DropStrReadonly = 1;
    BoundedText<259> EstMstDefName; // the master last opened in the master ledger
    std::string CsvCnvFolder;       // CSV output folder
    int PaetTaniFlag = 0;
    int TreeComboMode = 0;

    std::array<int, 5> UchiwakeColumnSize{25, 93, 25, 17, 33};
    std::array<int, 3> TotalStrColumnSize{33, 93, 25};
    std::array<int, 4> PastSetColumnSize{85, 80, 110, 100};
    std::array<int, 4> LineNo_Data_ClmSize{48, 77, 98, 36};

    std::array<CopyColumnEntry, kCopyColumnCount> CopyColumns;
    std::array<PasteListEntry, kPasteListCount> PasteList;

    bool operator==(const ProgramWideSettings&) const = default;
};

} // namespace settings
