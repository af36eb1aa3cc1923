// Window-free helpers every subsystem uses: file kinds, safe file names, small text conversions,
// paper names and the detail columns of each file kind. Texts are UTF-8; widths are CP932 bytes.
#pragma once

#include "framework/core/FileKind.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace settings {

// The source file recorded in the copy buffer "EstCpyDt.$$$" (nullopt when it cannot be read).
using CopyBufferSource = std::function<std::optional<std::string>(const std::string& bufferPath)>;

// Estimate (".QV1"), master (".QM2"), nullopt for any other file (settings/FileKinds.h); extensions
// compare without regard to case.
// For the copy buffer file "EstCpyDt.$$$" the kind of the file the buffer was copied from, taken
// through copyBufferSource; nullopt when that is not given or cannot read the buffer.
std::optional<framework::FileKind> GetEstFileType(const std::string& path,
                                                  const CopyBufferSource& copyBufferSource = {});

// len + t + 1 with t = (len - decimals - 2) / 3, t at least 0: the width of a number of len
// characters with thousands separators.
int CalcGroupedNumberWidth(int len, int decimals);
// Removes leading and trailing white space (blank, tab, CR, LF, VT, FF).
void TrimString(std::string& s);
// s trimmed and centred in width CP932 bytes with blanks (at most 70 behind), cut to width bytes
// without splitting a character.
void CenterStringInWidth(std::string& s, int width);
// Every single-byte character to its full-width form (digits, signs, separators, blanks); 0.
int ToFullWidth(const std::string& src, std::string& dst);
// Upper-cases the single-byte letters a-z and leaves every other character unchanged.
void MakeUpperMbcs(std::string& s);
// s with \ / : . ; * ? " < > | ' replaced by their full-width forms ￥ ／ ： ． ； ＊ ？ ” ＜ ＞ ｜ ’.
// Returned by value (no shared buffer); the caller cuts it where a limit applies.
std::string MakeSafeFileName(const std::string& s);
// "A4" for paper code 9, "B5" for 13, else "該当無し" (false); orient "縦" for 1, "横" otherwise.
bool GetPaperSizeName(int paperSize, int orientation, std::string& name, std::string& orient);
// Whether the detail view of that file kind (0 estimate, 1 master) has the column.
bool HasDetailColumn(int colId, int fileType);
// The canonical form of a path used to compare file identities (weakly canonical, so it also works
// for files that no longer exist); paths themselves keep the user's spelling.
std::string PathIdentity(const std::string& path);

} // namespace settings
