// Converts an estimate or master of the previous version of the program (flat files of 128-byte text
// records in code page 932) into a new estimate file: a copy of the template with the root rows, the
// work types, the detail lines with their marks, the header row (Mode 1: the estimate recalculates its
// totals when it opens), the per-file settings and the print parameters.
//
// Two layouts: a single file (estimates: record 0 the header, every further record a line of the
// root) and a set of four files (the chosen path with its last character replaced by '0' header,
// '1' level-1 work types, '2' level-2 work types, '3' lines; each work-type record points to its
// children in the next file by a first-child index from 1 and a count).
//
// The destination is written under a temporary name in its folder (".<name>.tmp-<writer>-conv"; what a
// killed conversion left there is removed when the next one starts) and renamed into place only when
// the conversion is complete: a failure, an error of a source file or a cancel in the progress window
// leaves no destination (and an existing one as it was). An existing destination is moved into the
// trash just before the new file takes its place; when it cannot be, the conversion fails without a
// message and the existing file stays.
#pragma once

#include "data/EngineServices.h"
#include "framework/core/FileKind.h"
#include "settings/SysSetData.h"

#include <string>
#include <string_view>

namespace framework {
class ProgressSink;
}

namespace files {

// One field of an old record: the bytes [offset, offset + size) cut at the record's first NUL,
// decoded from code page 932.
std::string OldField(std::string_view record, std::size_t offset, std::size_t size);

class CEstOldConv
{
public:
    // live: the system settings (per-file settings, captions, print parameters). progress: the
    // program's progress window (null: none); a cancel there ends the conversion.
    CEstOldConv(const estdata::EngineServices& services, const settings::SysSetData& live,
                framework::ProgressSink* progress);

    // True when the destination was written completely.
    bool ConvertSingleFile(const std::string& source, const std::string& destination);
    bool ConvertFileSet(const std::string& chosenPath, const std::string& destination,
                        framework::FileKind kind);

    // The four files of a set.
    static std::string SetFilePath(const std::string& chosenPath, int n);

private:
    struct Job;
    // The steps of a conversion, in order. Each shows its own message (where the conversion has one)
    // and ends it with false, or writeFile with an exception, after which the temporary is removed.
    bool run(Job& job);
    bool readSources(Job& job);
    bool destinationFree(const Job& job);
    void startProgress(const Job& job);
    // The new file under its temporary name: root and header rows, the tree of work types and lines,
    // the settings, the range marks.
    void writeFile(Job& job);
    // The finished file takes the destination's place (the file there goes to the trash).
    bool putInPlace(Job& job);
    void message(const std::string& text, const std::string& caption, unsigned flags);

    const estdata::EngineServices m_services; // a set of references, kept by value
    const settings::SysSetData& m_live;
    framework::ProgressSink* m_progress;
};

} // namespace files
