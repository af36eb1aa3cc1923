// The lines of a registry text file (CP932 bytes, CR LF or LF line ends) as UTF-8, read one by one.
#pragma once

#include "cfgkit/CfgkitExport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cfgkit {

// Splits CP932 file content into lines without their line ends (a CR before the LF is removed; a
// last line without a line end counts) and converts each to UTF-8 (invalid bytes become U+FFFD).
// An empty content has no lines.
class CFGKIT_EXPORT RegTextLines
{
public:
    explicit RegTextLines(std::string_view cp932Content);

    // The next line, or nothing at the end.
    std::optional<std::string> next();
    // The line next() would give, left in place; nullptr at the end.
    const std::string* peek() const { return atEnd() ? nullptr : &m_lines[m_next]; }
    bool atEnd() const { return m_next >= m_lines.size(); }

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

} // namespace cfgkit
