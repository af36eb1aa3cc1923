// Input limits counted in code page 932 bytes, as the files store texts: a field cuts what is typed or
// pasted beyond its limit without splitting a character.
#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace files {

void LimitBytes(QLineEdit* edit, int maxBytes);
void LimitBytes(QPlainTextEdit* edit, int maxBytes);

} // namespace files
