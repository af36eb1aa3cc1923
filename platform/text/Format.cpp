// Locale-independent printf formatting: the call runs under a "C" locale_t set for this thread only.
#include "platform/text/Format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace platform {
namespace {

locale_t cLocale()
{
    // glibc returns its built-in C locale object here without allocating.
    static const locale_t s_c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_c;
}

// Switches the calling thread to the "C" locale for the lifetime of the object.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

std::string FormatV(const char* fmt, va_list args)
{
    CLocaleScope scope;
    char buffer[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n), '\0');
    va_copy(copy, args);
    const int m = std::vsnprintf(out.data(), out.size() + 1, fmt, copy);
    va_end(copy);
    if (m < 0)
        return {};
    return out;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = FormatV(fmt, args);
    va_end(args);
    return out;
}

} // namespace platform
