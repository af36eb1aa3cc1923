// Cp932Validator: byte limits and code page 932 characters in fields.
#include "export/Cp932Validator.h"

#include "platform/text/Cp932.h"

namespace estexport {

// Checks the whole text as it would stand after the keystroke and answers only Invalid or
// Acceptable. The limit counts converted bytes, so a double-byte character uses two.
QValidator::State Cp932Validator::validate(QString& input, int&) const
{
    const QByteArray utf8 = input.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const auto bytes = platform::cp932::fromUtf8Strict(text);
    if (!bytes || bytes->size() > m_maxBytes)
        return Invalid;
    // Lead bytes of double-byte characters lie outside both ranges, so such characters fail here
    // too.
    if (m_singleByteOnly)
        for (char c : *bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (!((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)))
                return Invalid;
        }
    return Acceptable;
}

} // namespace estexport
