// printf-style formatting into std::string that does not depend on the process locale.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

// printf semantics (glibc's vsnprintf) with the "C" locale for the call, whatever setlocale()
// chose for the process: "%.6f" always prints a '.' and "%d" never groups digits. Strings ("%s")
// are copied byte for byte, so UTF-8 arguments stay UTF-8; widths and precisions of "%s" count
// bytes, not characters. Returns an empty string when vsnprintf reports an error (only possible
// with wide-character conversions such as "%ls" that cannot be represented).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The same with a va_list. The function works on copies of args; the caller still owns and ends it.
std::string FormatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace platform
