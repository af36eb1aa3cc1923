// Turns the cause of a failed file operation into its text and can show it in a message box.
#pragma once

#include "app/GlobalHelpers.h"

#include <string>

namespace framework {
class Prompter;
}

namespace app {

class CFileErrText
{
public:
    // prompter shows the message of GetCauseText; without one no message is shown.
    explicit CFileErrText(framework::Prompter* prompter = nullptr) : m_prompter(prompter) {}

    // The cause text ("未定義エラー" for an unknown cause); with showBox also the message
    // "原因ﾌｧｲﾙ[<file>]\n<text>" (caption "Fileｴﾗｰ", error icon).
    std::string GetCauseText(const CFileException& e, bool showBox) const;

private:
    framework::Prompter* m_prompter;
};

} // namespace app
