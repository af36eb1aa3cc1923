// Cutting texts to a code page 932 byte limit for the fixed text fields of the settings.
#include "settings/BoundedText.h"

#include "platform/text/Cp932.h"

namespace settings {

std::string CutToCp932Bytes(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return std::string(utf8); // a CP932 form is never longer than the UTF-8 one
    return platform::cp932::left(utf8, maxBytes);
}

} // namespace settings
