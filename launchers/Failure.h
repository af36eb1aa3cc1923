// Showing a launcher's failure: the only time a launcher makes a QApplication.
#pragma once

namespace launchers {

// Shows the message of code (ShellMessages) in a box with OK, the launcher's name as caption and the
// program's icon; nothing for a code without a message.
void ShowFailure(int code, int argc, char** argv, const char* title);

} // namespace launchers
