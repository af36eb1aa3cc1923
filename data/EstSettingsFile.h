// The per-estimate settings (EstSetData) moved between the settings record and the tables of an
// estimate or master file: EstData, AtMarume, PrintStr and the print-parameter row.
#pragma once

#include "data/CaptionSetSource.h"
#include "data/RecordsetHost.h"
#include "framework/core/FileKind.h"
#include "settings/SysSetData.h"

#include <array>
#include <optional>
#include <string>

namespace estdata {

class PrinterState;

// The name a file with no caption set of its own uses.
inline constexpr const char* kStandardKoumokuSetName = "標準項目(変更削除不可)";

// Estimate (".QV1"), master (".QM2"), nullopt for any other file: GetEstFileType without the copy
// buffer.
std::optional<framework::FileKind> EstFileKind(const std::string& path);

// Writes every per-file field of s into the header row (raising the file's modified flag), the 16
// rounding rules into AtMarume and the captions into PrintStr; rows are edited in place or added
// when missing. beam, target and round are stored as their low byte. Returns 1; database errors
// propagate as DbException.
int SaveEstSettings(RecordsetHost& host, const std::string& path, const settings::EstSetData& s);

// The header row's part of SaveEstSettings alone: every per-file field of s (the rounding rules and
// captions in their own tables stay as they are).
void SaveEstHeaderSettings(RecordsetHost& host, const std::string& path, const settings::EstSetData& s);

// Shown when the caption sets cannot be read (Koumoku.mdb missing, or damaged beyond repair).
inline constexpr const char* kCaptionFileUnusableText =
    "koumoku.mdb及び関連ファイルが不正です。\n項目名の設定を読み込めないため、処理を中止します。";

// Reads the file's settings into s, with the header's code (trimmed) and name, which name the file in
// the windows' titles. Fields the file has no row for keep their values, so the
// caller fills s from the live system copy first. The column captions come from the caption set
// named in the file (the first set, with a message, when that set no longer exists). For an
// estimate or master file the print parameters of its "見積書"/"原本" row are read and, when
// printers is given, its printer is selected. Returns 0 after showing the error when the header
// cannot be read (s unchanged), or when the caption file is missing or beyond repair
// (kCaptionFileUnusableText; the program goes on). Other database errors propagate as DbException.
int LoadEstSettings(RecordsetHost& host, const std::string& path, settings::EstSetData* s,
                    CaptionSetSource& captions, PrinterState* printers);

// Place, Outline, Remark of the header row (in that order).
int ReadEstSummaryTexts(RecordsetHost& host, const std::string& path, std::array<std::string, 3>& out);
// Writes them back, raising the file's modified flag.
int WriteEstSummaryTexts(RecordsetHost& host, const std::string& path, const std::array<std::string, 3>& in);

} // namespace estdata
