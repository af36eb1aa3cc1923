// What the new-file wizard collects for a new estimate or master (the caller fills in the defaults,
// the wizard edits a copy, Finish hands the copy back).
#pragma once

#include "files/model/HeaderDate.h"
#include "framework/core/FileKind.h"

#include <string>

namespace files {

// Where a new file's contents come from.
enum class SourceKind { Estimate = 0, Master = 1, None = 2 };

// The clear flags (any sum): what of the copied lines is emptied.
inline constexpr int kClearQuantities = 1;    // quantities and amounts
inline constexpr int kClearEstimatePrice = 2; // estimate unit prices (and their amounts)
inline constexpr int kClearCostPrice = 4;     // cost unit prices (and their amounts)

struct NewMakeParam
{
    framework::FileKind kind = framework::FileKind::Estimate; // the new file

    // The new file's header.
    std::string code; // at most 8 bytes
    std::string name; // at most 60 bytes of code page 932
    HeaderDate date;  // Western year; kNoDate for none
    // Masters: the name the new master is proposed under (file name without extension, folder).
    std::string targetTitle;
    std::string targetFolder;

    // The source (SourceKind::None: the blank template).
    SourceKind sourceKind = SourceKind::None;
    std::string sourceFolder;   // with its trailing separator
    std::string sourceFileName; // with its extension
    std::string sourceName;     // EstData.Name of the source, as shown
    std::string sourceCode;     // EstData.Code of the source, as shown
    std::string sourceDate;     // "%4d年%2d月%2d日" of the source, as shown
    int clearFlags = 0;

    // The print-form settings.
    std::string formGroup = "標準ﾌｫｰﾑ"; // FormSetName of FormMst.mdb, at most 49 bytes
    int formSize = 13;                  // paper code: 9 A4, 13 B5
    int formOrient = 2;                 // 1 portrait, 2 landscape
    int simpleMode = 0;                 // AllPrint: print the lines exactly as typed
    int sizeCode2 = 0;                  // the paper table's second number (A4 19, B5 16)

    // The source file's full path ("" when there is no source).
    std::string sourcePath() const;
    void clearSource();

    bool operator==(const NewMakeParam&) const = default;
};

// The paper sizes the wizard offers: {name, paper code, second number}.
struct PaperSizeEntry
{
    const char* name;
    int code;
    int code2;
};
inline constexpr PaperSizeEntry kPaperSizes[] = {{"A4", 9, 19}, {"B5", 13, 16}};

} // namespace files
