// Where CRegEdit's messages go: the program sets a hook that shows a message box; tests record them.
#pragma once

#include "cfgkit/CfgkitExport.h"
#include "framework/core/Prompter.h"

#include <functional>
#include <string>

namespace cfgkit {

// Shows `text` (UTF-8) with `caption` and `style` (framework::MB_* button and icon bits) and returns the
// answer (framework::IDOK, framework::IDCANCEL). The box has no owner window.
using MessageHook = std::function<int(const std::string& text, const std::string& caption, unsigned style)>;

// Sets the process-wide hook (an empty hook removes it). Set it once at start-up, on the UI thread.
CFGKIT_EXPORT void setMessageHook(MessageHook hook);

// Calls the hook. Without a hook the text goes to stderr and the answer is framework::IDOK for a box with the
// OK button only and framework::IDCANCEL for a question: nothing that needs a confirmation happens unasked.
CFGKIT_EXPORT int showMessage(const std::string& text, const std::string& caption, unsigned style);

} // namespace cfgkit
