// CPrintException: the code and its text.
#include "print/model/PrintException.h"

#include "platform/text/Cp932.h"

namespace {

// Supplies the text of a print error: a code of 0 or more is the index into this table, so its
// order must follow the enum, and a code past its end gives an empty text.
constexpr const char* kTexts[] = {
    "ｴﾗｰ無し",
    "ﾌｫｰﾑｸﾞﾙｰﾌﾟの設定が不正なため印刷(ﾌﾟﾚﾋﾞｭｰ)ができません。",
};

} // namespace

CPrintException::CPrintException(int code, const std::string& text) : m_code(code)
{
    if (code >= 0)
        m_text = code < static_cast<int>(std::size(kTexts)) ? kTexts[code] : "";
    else
        m_text = platform::cp932::left(text, 255);
}
