// Where CRegEdit's messages go: the program sets a hook that shows a message box; tests record them.
#pragma once

#include "cfgkit/CfgkitExport.h"

#include <functional>
#include <string>

namespace cfgkit {

// Message box styles and answers, numbered as the Windows message box numbers them.
inline constexpr unsigned kMbOk = 0x00;
inline constexpr unsigned kMbOkCancel = 0x01;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Shows `text` (UTF-8) with `caption` and `style` (button and icon bits above) and returns the
// answer (kIdOk, kIdCancel). The box has no owner window.
using MessageHook = std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

// Sets the process-wide hook (an empty hook removes it). Set it once at start-up, on the UI thread.
CFGKIT_EXPORT void setMessageHook(MessageHook hook);

// Calls the hook. Without a hook the text goes to stderr and the answer is kIdOk for a box with the
// OK button only and kIdCancel for a question: nothing that needs a confirmation happens unasked.
CFGKIT_EXPORT int showMessage(const std::string& text, const std::string& caption, unsigned style);

} // namespace cfgkit
