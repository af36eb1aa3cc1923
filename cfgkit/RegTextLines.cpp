// Splitting registry text into UTF-8 lines.
#include "cfgkit/RegTextLines.h"

#include "platform/text/Cp932.h"

namespace cfgkit {

// Cuts the raw CP932 bytes at LF before converting each piece to UTF-8, which works because no
// CP932 trail byte equals LF or CR; next() then moves the stored lines out in order.
RegTextLines::RegTextLines(std::string_view content)
{
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        std::string_view line =
            content.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.push_back(platform::cp932::toUtf8(line));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

std::optional<std::string> RegTextLines::next()
{
    if (atEnd())
        return std::nullopt;
    // The emptied slot lies behind m_next, so peek() never returns it.
    return std::move(m_lines[m_next++]);
}

} // namespace cfgkit
