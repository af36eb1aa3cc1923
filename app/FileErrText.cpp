// File-error texts.
#include "app/FileErrText.h"

#include "framework/core/Prompter.h"
#include "platform/text/Format.h"

namespace app {

// Looks up the text for a failure's cause and, when asked and given a prompter, shows it with the
// file's name.
std::string CFileErrText::GetCauseText(const CFileException& e, bool showBox) const
{
    std::string text = settings::FileErrorCauseText(e.m_cause);
    // A cause without a text falls back to the generic one.
    if (text.empty())
        text = settings::FileErrorCauseText(static_cast<int>(settings::FileErrorCause::Generic));
    if (showBox && m_prompter)
        m_prompter->MessageBox(platform::Format("原因ﾌｧｲﾙ[%s]\n%s", e.m_strFileName.c_str(), text.c_str()),
                               "Fileｴﾗｰ", framework::MB_ICONERROR);
    return text;
}

} // namespace app
