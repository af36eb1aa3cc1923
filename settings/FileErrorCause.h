// The causes of a failed file operation, numbered as the program's file-error messages count them,
// with their texts and the mapping from errno and Qt's file errors.
#pragma once

#include <string>

namespace settings {

enum class FileErrorCause {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIO = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

// The cause of an errno value (0 -> None; anything not listed -> Generic).
FileErrorCause FileErrorCauseFromErrno(int error);
// The cause of a QFileDevice::FileError value plus the errno seen with it (the Qt error alone is coarse).
FileErrorCause FileErrorCauseFromQt(int qtFileError, int error);

// The cause texts of the file-error messages ("原因ﾌｧｲﾙ[%s]\n%s"): causes 0-14; other values give
// the empty text (ShowFileExceptionMessage) or, for CFileErrText, "未定義エラー".
std::string FileErrorCauseText(int cause);
// The cause texts of the retry prompt of the work folder's files (their own wording); empty above 14.
std::string FileErrorRetryText(int cause);

} // namespace settings
