// The launchers' message table.
#include "launchers/ShellMessages.h"

#include <cerrno>

namespace launchers {

// Turns failures into the codes of one message table, and the codes into text. SpawnErrorCode
// takes the error of a program that did not start, XdgOpenStatusCode the exit status of xdg-open
// once it ran; ShowFailure passes the code to ShellMessage, where -1 reaches the default and gives
// null, so no box appears. The texts are string literals, so the pointers stay valid.
const char* ShellMessage(int code)
{
    switch (code) {
    case 0:
        return "メモリまたはリソースが不足しています。 ";
    case 2:
        return "指定されたファイルが見つかりませんでした。 ";
    case 3:
        return "指定されたパスが、見つかりませんでした。 ";
    case 5:
        return "オペレーティングシステムが、指定されたファイルへのアクセスを拒否しました。 ";
    case 8:
        return "操作を完了するのに十分なメモリがありません。 ";
    case 11:
        return ".exe ファイルが無効です。Win32 の .exe ではないか、.exe イメージ内にエラーがあります。 ";
    case 26:
        return "共有違反が発生しました。 ";
    case 27:
        return "ファイル名の関連付けが不完全または無効です。 ";
    case 28:
        return "要求がタイムアウトしたので、DDE トランザクションを完了できませんでした。 ";
    case 29:
        return "DDE トランザクションが失敗しました。 ";
    case 30:
        return "ほかの DDE トランザクションが現在処理中なので、DDE トランザクションを完了できませんでした。 ";
    case 31:
        return "指定されたファイル拡張子に関連付けられたアプリケーションがありません。印刷可能ではないファイ"
               "ルを印刷"
               "しようとした場合も、このエラーが返ります。 ";
    case 32:
        return "指定されたダイナミックリンクライブラリ（DLL）が見つかりませんでした。 ";
    default:
        return nullptr;
    }
}

const char* ViewerMessage(int code)
{
    // Only this code has its own wording for viewers; the others, null result included, come from
    // the shared table.
    if (code == 31)
        return "指定されたファイル拡張子に関連付けられたアプリケーションがありません。 ";
    return ShellMessage(code);
}

int SpawnErrorCode(int error)
{
    switch (error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case E2BIG:
    case ELOOP:
        return 3;
    case EACCES:
    case EPERM:
        return 5;
    case ENOMEM:
        return 8;
    case ENOEXEC:
        return 11;
    default:
        return -1;
    }
}

int XdgOpenStatusCode(int status)
{
    switch (status) {
    case 2:
        return 2;
    case 3:
        return 31;
    case 4:
        return 27;
    default:
        return -1;
    }
}

} // namespace launchers
