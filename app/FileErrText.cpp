// File-error texts.
#include "app/FileErrText.h"

#include "app/Qvxm4WApp.h"
#include "framework/core/Prompter.h"
#include "platform/text/Format.h"

std::string CFileErrText::GetCauseText(const CFileException& e, bool showBox) const
{
    std::string text = FileErrorCauseText(e.m_cause);
    if (text.empty())
        text = FileErrorCauseText(static_cast<int>(FileErrorCause::Generic));
    if (showBox) {
        if (CQvxm4WApp* app = GetApp())
            app->prompter().MessageBox(
                platform::Format("原因ﾌｧｲﾙ[%s]\n%s", e.m_strFileName.c_str(), text.c_str()), "Fileｴﾗｰ",
                framework::MB_ICONERROR);
    }
    return text;
}
