// CCSVFile: code page 932 lines into a replacing file.
#include "export/model/CSVFile.h"

#include "platform/text/Cp932.h"
#include "platform/text/Utf8.h"

namespace estexport {

namespace {

// Collects encoded lines in m_buffer and passes them to the replacing file in blocks of about this
// size, which keeps small writes few. Open() resets the state, WriteLine() fills the buffer, and
// Commit() must follow to write the remainder and put the file in place. A failed write sets
// m_failed, which blocks later lines and the commit until the next Open().
constexpr std::size_t kBufferBytes = 64 * 1024;

} // namespace

std::size_t CCSVFile::CountUnrepresentable(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = platform::utf8::next(text, i).len;
        if (!platform::cp932::isRepresentable(text.substr(i, n)))
            ++count;
        i += n;
    }
    return count;
}

bool CCSVFile::Open(const std::filesystem::path& target)
{
    m_buffer.clear();
    m_unrepresentable = 0;
    m_failed = false;
    return m_file.Open(target);
}

bool CCSVFile::flush()
{
    if (m_buffer.empty())
        return true;
    const bool ok = m_file.Write(m_buffer);
    m_buffer.clear();
    if (!ok)
        m_failed = true;
    return ok;
}

bool CCSVFile::WriteLine(std::string_view line)
{
    if (m_failed)
        return false;
    bool lossy = false;
    std::string bytes;
    if (m_substitute && !m_list.empty()) {
        const std::string substituted = m_list.Apply(line);
        bytes = platform::cp932::fromUtf8(substituted, &lossy);
        // Counted on the substituted text, so a character that the list replaced with an encodable
        // one is not reported.
        if (lossy)
            m_unrepresentable += CountUnrepresentable(substituted);
    } else {
        bytes = platform::cp932::fromUtf8(line, &lossy);
        if (lossy)
            m_unrepresentable += CountUnrepresentable(line);
    }
    m_buffer += bytes;
    return m_buffer.size() < kBufferBytes || flush();
}

bool CCSVFile::Commit()
{
    if (m_failed || !flush())
        return false;
    return m_file.Commit();
}

void CCSVFile::Discard()
{
    m_buffer.clear();
    m_file.Discard();
}

} // namespace estexport
