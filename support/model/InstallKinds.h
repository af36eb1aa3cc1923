// The two kinds of content the support tool installs from the disc, with their folders and texts.
#pragma once

namespace support {

struct InstallKind
{
    const char* discFolder;    // the folder on the disc that holds CopyFile.Lst and the files
    const char* insertCaption; // asked until a disc with the list is found
    const char* insertText;
    const char* firstDiscCaption; // asked while the list cannot be read
    const char* firstDiscText;
    const char* discChangeCaption; // with kDiscChangeText
    const char* progressCaption;
    const char* noSpaceText; // %s: the mount point of the destination folder (its "drive")
    const char* noSpaceCaption;
    const char* missingText; // %s: the file's name in the list
    const char* missingCaption;
    const char* finalText;
    const char* finalCaption;
};

// The standard masters (標準原本) and the sample estimates (サンプル見積書).
extern const InstallKind kMasterKind;
extern const InstallKind kSampleKind;

inline constexpr const char* kListFileName = "CopyFile.Lst";
inline constexpr const char* kDiscChangeText = "%sと入れ替えてください。";
inline constexpr const char* kReplaceText = "コピー先に同一名の原本[%s]が有ります。\n上書きしてよいですか?";
inline constexpr const char* kReplaceCaption = "上書き確認";
// A copy that failed: OK goes on with the next file, Cancel stops the run.
inline constexpr const char* kCopyFailedText = "ファイル[%s]のコピーに失敗しました。";
// No disc found: the folder dialog for a folder that stands for the disc (%s of the second: the
// label of the disc asked for), and what a chosen folder without the file needed is told
// (the folder, the file looked for).
inline constexpr const char* kChooseDiscTitle = "QuovexのＣＤ ＲＯＭの内容があるフォルダーを選択してください";
inline constexpr const char* kChooseDiscChangeTitle = "%sの内容があるフォルダーを選択してください";
inline constexpr const char* kNotInFolderText = "フォルダー[%s]に[%s]が見つかりませんでした。";

} // namespace support
