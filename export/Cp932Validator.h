// Cp932Validator: a field validator for texts that go into code page 932 files: at most a number of
// bytes, only characters that code page 932 can hold, optionally single-byte characters only.
#pragma once

#include <QValidator>
#include <cstddef>

namespace estexport {

class Cp932Validator : public QValidator
{
public:
    Cp932Validator(std::size_t maxBytes, bool singleByteOnly, QObject* parent = nullptr)
        : QValidator(parent), m_maxBytes(maxBytes), m_singleByteOnly(singleByteOnly)
    {
    }

    // Invalid for a text longer than the limit, a character without a code page 932 form, or (single
    // byte only) any character that is not a printable single-byte one (0x20-0x7E, half-width
    // katakana): such keystrokes are simply not taken.
    State validate(QString& input, int& pos) const override;

private:
    std::size_t m_maxBytes;
    bool m_singleByteOnly;
};

} // namespace estexport
