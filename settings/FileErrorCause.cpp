// File-error causes and their texts.
#include "settings/FileErrorCause.h"

#include <cerrno>

namespace settings {

// Reduces system and Qt file errors to one set of causes and gives Japanese texts for them. A Qt
// error goes through FileErrorCauseFromQt, which prefers the errno mapping here and uses its own
// only when no errno is known. The two text functions take the cause as a number and use it as an
// index, so the order of their texts is tied to the numbering. Errno values without a case, such
// as EEXIST, become Generic.
FileErrorCause FileErrorCauseFromErrno(int error)
{
    switch (error) {
    case 0:
        return FileErrorCause::None;
    case ENOENT:
        return FileErrorCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
        return FileErrorCause::BadPath;
    case EMFILE:
    case ENFILE:
        return FileErrorCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileErrorCause::AccessDenied;
    case EBADF:
        return FileErrorCause::InvalidFile;
    case EBUSY:
        return FileErrorCause::RemoveCurrentDir;
    case EMLINK:
        return FileErrorCause::DirectoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return FileErrorCause::BadSeek;
    case EIO:
        return FileErrorCause::HardIO;
    case ETXTBSY:
        return FileErrorCause::SharingViolation;
    case EWOULDBLOCK:
    case EDEADLK:
    case ENOLCK:
        return FileErrorCause::LockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileErrorCause::DiskFull;
    default:
        return FileErrorCause::Generic;
    }
}

// Qt's "no error" wins over a leftover errno: (0, EACCES) gives None. Otherwise a non-zero errno
// decides, as it is more exact: (5, ENOENT) gives FileNotFound, but (5, 0) only Generic.
FileErrorCause FileErrorCauseFromQt(int qtFileError, int error)
{
    // QFileDevice::FileError: 0 NoError, 1 ReadError, 2 WriteError, 3 FatalError, 4 ResourceError,
    // 5 OpenError, 6 AbortError, 7 TimeOutError, 8 UnspecifiedError, 9 RemoveError, 10 RenameError,
    // 11 PositionError, 12 ResizeError, 13 PermissionsError, 14 CopyError.
    if (qtFileError == 0)
        return FileErrorCause::None;
    if (error != 0)
        return FileErrorCauseFromErrno(error);
    // Reached only with errno 0, so these are rough choices by the kind of operation that failed.
    switch (qtFileError) {
    case 1:
    case 2:
    case 3:
        return FileErrorCause::HardIO;
    case 4:
        return FileErrorCause::DiskFull;
    case 11:
        return FileErrorCause::BadSeek;
    case 13:
        return FileErrorCause::AccessDenied;
    default:
        return FileErrorCause::Generic;
    }
}

std::string FileErrorCauseText(int cause)
{
    // The position is the cause number, so a text inserted in the middle would shift the meaning
    // of those after it.
    static const char* const kTexts[] = {"エラーなし",
                                         "未定義エラー",
                                         "ファイル未定義",
                                         "不正パス",
                                         "オープン ファイル数超過",
                                         "ファイル アクセス禁止",
                                         "不正ファイル ハンドル使用",
                                         "作業中のカレント ディレクトリの削除不可",
                                         "ディレクトリ フル",
                                         "ファイル ポインタ設定エラー",
                                         "ハードウェア エラー",
                                         "SHARE.EXE 未ロードまたは共有領域ロック済み",
                                         "ロック済み領域のロック要求",
                                         "ディスク フル",
                                         "ファイルの終わりに到達"};
    // 14 is the last index of the table; a longer table needs a new limit here and in
    // FileErrorRetryText. Numbers outside the range give an empty text.
    return cause >= 0 && cause <= 14 ? kTexts[cause] : "";
}

std::string FileErrorRetryText(int cause)
{
    // Same numbering as in FileErrorCauseText, with other wording for 4, 7, 8 and 11: cause 8 is
    // "フォルダ フル" here and "ディレクトリ フル" there. A cause added to one table has to be added to both.
    static const char* const kTexts[] = {"エラーなし",
                                         "未定義エラー",
                                         "ファイル未定義",
                                         "不正パス",
                                         "開いているファイル数の超過",
                                         "ファイル アクセス禁止",
                                         "不正ファイル ハンドル使用",
                                         "作業中の現在のフォルダの削除不可",
                                         "フォルダ フル",
                                         "ファイル ポインタ設定エラー",
                                         "ハードウェア エラー",
                                         "SHARE.EXE が読み込まれていない、または共有領域ロック済み",
                                         "ロック済み領域のロック要求",
                                         "ディスク フル",
                                         "ファイルの終わりに到達"};
    return cause >= 0 && cause <= 14 ? kTexts[cause] : "";
}

} // namespace settings
