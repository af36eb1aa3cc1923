// CopyBuffer: the frozen copy of a source file that copied lines, work types and cover sheets are
// pasted from ("EstCpyDt.$$$" in the work folder) and its flag file ("EstCpyDt.fl") naming the source.
#pragma once

#include "data/RecordsetHost.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace estdata {

// One buffer per work folder; each successful copy replaces both files. They stay after the program
// ends until the next copy.
//
// The buffer is made through the database's backup API from the source's committed state (never a
// byte copy of an open database) and is writable whatever the source's permissions. The source's path
// and the key are written into the buffer itself (table kSourceTable) before it replaces the old
// buffer by one rename, so the data and the name of its source are always replaced together, whenever
// the program is killed. When the copy fails, "コピー処理が正常に終了しませんでした" is shown
// (MB_ICONERROR), nothing is returned, and the previous buffer is left exactly as it was, so a
// reference block already on the clipboard still pastes the data it named.
//
// Flag file: a cache of the same names written after the buffer; it is read only for a buffer made
// before buffers held their source's name. Two strings in the MFC archive string form (length prefix:
// one byte below 255; else 0xFF and a 16-bit little-endian length below 0xFFFE; else 0xFF, 0xFFFF and a
// 32-bit length), the source path and then the key. The strings are stored as the file system's own
// bytes (UTF-8), so every path reads back exactly; the file is private to the work folder.
class CopyBuffer
{
public:
    static constexpr const char* kBufferName = "EstCpyDt.$$$";
    static constexpr const char* kFlagName = "EstCpyDt.fl";
    // The table inside the buffer naming its source: SourcePath, CopyKey (one row).
    static constexpr const char* kSourceTable = "QvxCopySource";
    static constexpr const char* kCopyFailed = "コピー処理が正常に終了しませんでした";

    // host: the failure message; workFolder: where both files live (made when missing).
    CopyBuffer(RecordsetHost& host, std::filesystem::path workFolder);

    // Freezes sourcePath into the buffer with the key ("%ld" of the node id for lines, "_Tree" for
    // cover sheets). Returns the buffer's path; an empty text when the copy failed (message shown).
    std::string WriteCopyBuffer(const std::string& sourcePath, const std::string& key);
    std::string WriteCopyBufferById(const std::string& sourcePath, long key);
    // 1 with *source = the buffer's source path when the flag file reads; 0 with *source empty.
    int ReadCopyBufferSource(std::string* source) const;

    std::filesystem::path BufferPath() const { return m_workFolder / kBufferName; }
    std::filesystem::path FlagPath() const { return m_workFolder / kFlagName; }

    // The source the buffer at bufferPath was copied from (for GetEstFileType): its own table, else (an
    // older buffer) the flag file beside it; nullopt when neither names one.
    static std::optional<std::string> ReadSourceOf(const std::string& bufferPath);

    // The flag file's bytes, and back (nullopt for a truncated or malformed file).
    static std::string EncodeFlagFile(std::string_view source, std::string_view key);
    static std::optional<std::pair<std::string, std::string>> DecodeFlagFile(std::string_view bytes);
    static void AppendArchiveString(std::string& out, std::string_view text);

private:
    RecordsetHost& m_host;
    std::filesystem::path m_workFolder;
};

} // namespace estdata
