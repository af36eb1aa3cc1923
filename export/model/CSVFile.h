// CCSVFile: the CSV output file: lines in code page 932, written to a temporary file beside the target
// and put in its place only when the export finished, with the character substitution applied to
// every line while it is switched on.
#pragma once

#include "export/model/ReplacingFile.h"
#include "export/model/TaniList.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace estexport {

class CCSVFile
{
public:
    // substitutions: applied to every line while substitute is true (the setting "CSVStrCnv" 1); the
    // list must outlive the file.
    CCSVFile(const TaniList& substitutions, bool substitute) : m_list(substitutions), m_substitute(substitute)
    {
    }

    // Creates the temporary file beside target; false when it cannot (error() says why).
    bool Open(const std::filesystem::path& target);
    // One line (UTF-8, with its CR LF): substituted when switched on, then encoded in code page 932.
    // Characters without a code page 932 form are written as "?" and counted. False after a write
    // error; every later write fails too.
    bool WriteLine(std::string_view line);
    // Writes what is buffered, syncs and renames the file over the target. False on failure (the
    // target is then as it was before the export).
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    int error() const { return m_file.error(); }
    // Characters written as "?" because code page 932 has no form for them.
    std::size_t unrepresentable() const { return m_unrepresentable; }

    // The text with the substitution applied (PDF cell texts, always).
    static std::string ConvertText(const TaniList& list, std::string_view text) { return list.Apply(text); }

    // Characters of text (UTF-8) that have no code page 932 form.
    static std::size_t CountUnrepresentable(std::string_view text);

private:
    bool flush();

    const TaniList& m_list;
    bool m_substitute;
    ReplacingFile m_file;
    std::string m_buffer;
    std::size_t m_unrepresentable = 0;
    bool m_failed = false;
};

} // namespace estexport
