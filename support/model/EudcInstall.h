// The external-character (EUDC) font: its files copied from the disc (or a folder standing for it) into
// the user's font folder with backups of the copies they replace, and a fontconfig file that makes the
// font the fallback of the Japanese faces, so that the private-use characters (CP932 F040- as U+E000-)
// show in every program.
#pragma once

#include "framework/core/Prompter.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace support {

inline constexpr const char* kEudcInstallCaption = "外字ファイルのインストール";
inline constexpr const char* kEudcDoneText = "正常終了しました";
inline constexpr const char* kEudcBackupFailedText = "ファイル[%s]のバックアップに失敗しました。";
inline constexpr const char* kEudcCopyFailedText = "ファイル[%s]のコピーに失敗しました。";
// Every failure of the command is told under this one caption.
inline constexpr const char* kEudcErrorCaption = "エラー";
// The font's files on the disc, at its root (any case), and the file the disc must hold: the TrueType
// font. The .euf (the Windows editor's own file) is copied along only where the disc has it.
inline constexpr const char* kEudcFontFile = "Eudc.tte";
inline constexpr const char* kEudcEditorFile = "Eudc.euf";
inline constexpr const char* kEudcFontShown = "EUDC.TTE";
// Our own texts for what takes the place of the registry value: the fontconfig file and its cache.
inline constexpr const char* kEudcConfigFailedText = "外字の設定ファイル[%s]を書き込めませんでした。";
inline constexpr const char* kEudcCacheFailedText = "フォントキャッシュ[%s]を更新できませんでした。";
inline constexpr const char* kRestartCaption = "再起動が必要です";
inline constexpr const char* kRestartText =
    "外字を正常に表示するために、起動中の Quovex を再起動してください。";

// The name a backup of path takes: path followed by the first n of 0..99 whose name is free
// (Eudc.euf -> Eudc.euf0, Eudc.euf1, ...); with all hundred taken, the one with 99, which the backup
// then overwrites.
std::string MakeBackupName(const std::string& path, const std::function<bool(const std::string&)>& exists);

// Where the font goes: $XDG_DATA_HOME/fonts/qvx5 (~/.local/share when unset), and the fontconfig file
// $XDG_CONFIG_HOME/fontconfig/conf.d/60-qvx5-eudc.conf (~/.config).
std::filesystem::path UserFontFolder();
std::filesystem::path FontConfigFile();

// The fontconfig file that appends family to each Japanese face the program draws with (the IPA
// families) as a weak fallback.
std::string FontConfigText(const std::string& family);

// What the install runs outside the program; the real one runs fc-scan and fc-cache.
class FontTools
{
public:
    virtual ~FontTools() = default;
    // The family name of a font file; nothing when it cannot be read.
    virtual std::optional<std::string> familyOf(const std::filesystem::path& fontFile) = 0;
    // Rebuilds the font cache of folder; false when that failed.
    virtual bool refreshCache(const std::filesystem::path& folder) = 0;
};

class SystemFontTools : public FontTools
{
public:
    std::optional<std::string> familyOf(const std::filesystem::path& fontFile) override;
    bool refreshCache(const std::filesystem::path& folder) override;
};

// The folder the font is read from when volume (a disc or a folder standing for it) holds Eudc.tte
// (any case) at its root.
std::optional<std::filesystem::path> EudcSourceOn(const std::filesystem::path& volume);

class EudcInstall
{
public:
    // sourceFolder: the disc's folder that holds the font (EudcSourceOn).
    EudcInstall(std::filesystem::path sourceFolder, std::filesystem::path fontFolder,
                std::filesystem::path configFile, FontTools& tools, framework::Prompter& prompter);

    // Eudc.euf (only when the source folder has it), then Eudc.tte, from the source folder (names in
    // any case) into the font folder. An existing copy is first copied to its backup name; when that
    // fails the file is left as it is (the failure reported). Every failure is reported by its message,
    // caption kEudcErrorCaption; a failure of one file does not stop the other. True when every file
    // there was copied.
    bool CopyEudcFiles();
    // The whole command: the files, then the fontconfig file (written only when its text differs),
    // then the cache; "正常終了しました" only when all of it succeeded. True then; needRestart is
    // set once the files are in place.
    bool InstallEudcFont(bool& needRestart);

private:
    std::filesystem::path m_sourceFolder;
    std::filesystem::path m_fontFolder;
    std::filesystem::path m_configFile;
    FontTools& m_tools;
    framework::Prompter& m_prompter;
};

// Writes text to path (through a temporary file renamed into place, the folders made) unless the file
// already holds exactly that text. True when the file holds text afterwards; changed tells whether it
// was written.
bool WriteWhenDifferent(const std::filesystem::path& path, const std::string& text, bool* changed = nullptr);

} // namespace support
