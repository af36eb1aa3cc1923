// The messages the launchers show when the program or file they start cannot be started, and how a
// spawn error or an xdg-open exit status maps onto them.
#pragma once

namespace launchers {

// The message for a code of the table (0, 2, 3, 5, 8, 11, 26 to 32); null for any other code, which
// shows nothing. Every text ends with one space.
const char* ShellMessage(int code);

// The message for code when a file could not be handed to the desktop's viewer (rather than run or
// printed): the table's message, where code 31 (no program for the file's kind) leaves out the
// sentence about printing. Null for a code without a message.
const char* ViewerMessage(int code);

// The code of a posix_spawn error: ENOENT 2, ENOTDIR, ENAMETOOLONG, E2BIG and ELOOP (a path the
// system refuses) 3, EACCES and EPERM 5, ENOMEM 8, ENOEXEC 11; -1 (no message) for 0 and any other.
int SpawnErrorCode(int error);

// The code of xdg-open's exit status: 2 (no such file) 2, 3 (no tool to open it) 31, 4 (the open
// failed) 27; -1 (no message) for 0 and anything else.
int XdgOpenStatusCode(int status);

} // namespace launchers
