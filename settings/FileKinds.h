// The one table of file kinds and extensions every part of the program uses: estimates ".QV1",
// masters ".QM2", the reduced edition's estimates ".QVL" (converted into ".QV1" by a copy), the
// automatic backups "<file>.Bak<n>" and the two forms of files of the previous version. Extensions
// compare without regard to case; a file keeps the spelling it has on disk.
#pragma once

#include "framework/core/FileKind.h"

#include <optional>
#include <string>
#include <string_view>

namespace settings {

struct FileKindEntry
{
    const char* name;       // "見積書", "原本"
    const char* extension;  // ".QV1", ".QM2" (the spelling new files get)
    const char* backupName; // "見積書バックアップ", "原本バックアップ"
    // The reduced edition's extension (".QVL" for estimates; "" for masters: none).
    const char* reducedExtension;
    // Files of the previous version: form 1 is a set of four files, form 2 one file.
    const char* oldExtension1;
    const char* oldExtension2;
};

// The entry of kind.
const FileKindEntry& FileKindTable(framework::FileKind kind);

// The kind whose extension ext is (".qv1" -> estimate, ".QM2" -> master), nullopt for any other; ext
// with its dot.
std::optional<framework::FileKind> FileKindOfExtension(std::string_view ext);

// The automatic backups are "<file>.Bak<n>": the second extension starts with ".BAK" (any case).
inline constexpr const char* kBackupExtensionPrefix = ".BAK";
// "%s.Bak%d": the name of backup generation n of the file at shownPath.
std::string BackupFileName(const std::string& shownPath, int generation);

// Case-insensitive comparison of two extensions (ASCII letters only; other bytes compare as they are).
bool SameExtension(std::string_view a, std::string_view b);

} // namespace settings
