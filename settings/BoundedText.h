// A UTF-8 text that never holds more than N code page 932 bytes: the stand-in for the fixed
// char buffers of the settings record (N bytes of text plus the terminating zero).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

// Cuts utf8 to at most maxBytes CP932 bytes without splitting a character (a character that
// would straddle the limit is left out). Defined in BoundedText.cpp.
std::string CutToCp932Bytes(std::string_view utf8, std::size_t maxBytes);

// Invariant: CP932 byte length of the text <= N. Every assignment cuts a longer text to fit.
template <std::size_t N> class BoundedText
{
public:
    static constexpr std::size_t kMaxBytes = N;

    BoundedText() = default;
    BoundedText(std::string_view text) : m_text(CutToCp932Bytes(text, N)) {} // NOLINT: implicit on purpose
    BoundedText(const char* text) : BoundedText(std::string_view(text)) {}   // NOLINT
    BoundedText& operator=(std::string_view text)
    {
        m_text = CutToCp932Bytes(text, N);
        return *this;
    }
    BoundedText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return m_text; }
    operator const std::string&() const { return m_text; } // NOLINT: reads like the buffer it replaces
    bool empty() const { return m_text.empty(); }

    bool operator==(const BoundedText&) const = default;
    bool operator==(std::string_view other) const { return m_text == other; }

private:
    std::string m_text;
};

} // namespace settings
