// Converting an estimate file of the reduced edition (.QVL) into one of the full edition (.QV1): the
// bytes are the same, only the name's extension changes.
#pragma once

#include "framework/core/Prompter.h"
#include "support/model/InstallRun.h"

#include <filesystem>
#include <string>

namespace support {

inline constexpr const char* kLiteOpenFilter = "ライト版ﾌｧｲﾙ (*.QVL *.qvl)";
inline constexpr const char* kLiteOpenTitle = "Quovexライト版で作成した見積書を選択してください";
inline constexpr const char* kLiteSaveFilter = "見積書ﾌｧｲﾙ (*.QV1 *.qv1)";
inline constexpr const char* kLiteSaveTitle =
    "変換した見積書を保存する場所と保存ファイル名を指定してください";
inline constexpr const char* kLiteMissingText = "ライト版見積書 [%s] が見つかりませんでした";
inline constexpr const char* kLiteDoneText =
    "フォルダー[ %s ] に見積書ファイル[ %s ] を変換保存しました\n正常終了しました";
inline constexpr const char* kLiteDoneCaption = "正常終了";
inline constexpr const char* kLiteNoSpaceText = "ﾃﾞｨｽｸの残量不足のため変換作業ができませんでした。";
inline constexpr const char* kLiteCaption = "変換操作";
inline constexpr const char* kLiteCopyFailedText = "ファイル[%s]のコピーに失敗しました。";

// Copies source to target (replacing a file there) and says how it went: the missing source (caption
// appTitle), the space refused (free space plus the size of the file replaced must be greater than the
// source's size), a failed copy, or the success text. True only when the copy is in place.
bool ConvertLiteFile(const std::filesystem::path& source, const std::filesystem::path& target,
                     InstallFiles& files, framework::Prompter& prompter, const std::string& appTitle);

} // namespace support
