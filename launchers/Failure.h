// Showing a launcher's failure: the only time a launcher makes a QApplication.
#pragma once

#include <string>

namespace launchers {

// Shows the message of code (ShellMessages) in a box with OK, the launcher's name as caption and the
// program's icon; nothing for a code without a message.
void ShowFailure(int code, int argc, char** argv, const char* title);

// Shows text in the same box. An unattended run (QVX_AUTOTEST_ANSWER_MS holds a number of
// milliseconds, as for qvx5) writes "<title>: box: <text>" to standard error and answers the box
// after that delay.
void ShowMessage(const std::string& text, int argc, char** argv, const char* title);

} // namespace launchers
