// Shared pieces of the export tests: export requests on estimates built from text, file contents,
// and the PDF tools (qpdf, pdftotext, pdfinfo) run on the files written.
#pragma once

#include "export/model/ExportRun.h"
#include "print/model/tests/PrintFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace exporttest {

// Byte-exact file helpers and a shell runner let tests inspect what an export wrote, and the
// fixture turns a built estimate into an export request. A test can pass that request to
// countPages() for the page count of a run mode, and read the host's newest message through
// lastMessage(). Paths put into a command go through ShellQuote, because RunCommand hands its
// string to the shell unchanged.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CommandResult
{
    int status = -1;
    std::string output; // standard output and error
};

inline CommandResult RunCommand(const std::string& command)
{
    CommandResult r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    // Reads to the end before pclose, so the command cannot stall on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command ended by a signal reports -1, as does a failed popen.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ExportFixture : public printtest::PrintFixture
{
protected:
    estexport::ExportRequest request(const testsupport::BuiltEstimate& built, estexport::ExportKind kind,
                                     const settings::SysSetData& settings = printtest::TestSettings(),
                                     const std::string& targetName = {})
    {
        estexport::ExportRequest r;
        r.kind = kind;
        r.target = m_dir.file(
            targetName.empty() ? (kind == estexport::ExportKind::Csv ? "out.csv" : "out.pdf") : targetName);
        r.job.estimatePath = built.path;
        r.job.formDatabasePath = (m_dir.path() / print::kFormDatabaseName).string();
        r.job.settings = settings;
        // Set after the copy, so it replaces the caller's WorkPath.
        r.job.settings.Est.WorkPath = built.path;
        print::PrintSelection::Options options;
        options.skipCovers = kind == estexport::ExportKind::Csv;
        r.job.selection = print::PrintSelection::FromFile(m_host, built.path, options);
        r.job.selection.markAll(true);
        return r;
    }

    // The pages the composer counts for the export's run mode.
    int countPages(const estexport::ExportRequest& r, const print::RunMode& mode)
    {
        // The mode is changed on a copy; the request stays as built.
        print::JobInput in = r.job;
        in.mode = mode;
        print::PageComposer composer(m_host, in);
        print::CountSink count;
        print::RunJob(composer, count);
        return count.pages();
    }

    std::string lastMessage() const
    {
        return m_host.m_messages.empty() ? std::string() : m_host.m_messages.back().text;
    }
};

} // namespace exporttest
