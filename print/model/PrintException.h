// CPrintException: the error that ends a print, preview or export job (a form group that cannot be
// loaded, a missing print form or one without detail lines).
#pragma once

#include <exception>
#include <string>

// Thrown by value. A code of 0 or more takes its text from a fixed table (0 "ｴﾗｰ無し", 1 the form
// group message); a negative code carries the text given by the thrower, cut to 255 code page 932
// bytes without splitting a character.
class CPrintException : public std::exception
{
public:
    enum : int {
        kNoError = 0,
        kFormGroup = 1, // "ﾌｫｰﾑｸﾞﾙｰﾌﾟの設定が不正なため印刷(ﾌﾟﾚﾋﾞｭｰ)ができません。"
        kMessage = -1,  // a form message, or another message of the print job
    };

    explicit CPrintException(int code, const std::string& text = {});

    int code() const noexcept { return m_code; }
    const std::string& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_text.c_str(); }

    // The caption the print driver shows these messages with.
    static constexpr const char* kCaption = "印刷(ﾌﾟﾚﾋﾞｭｰ)ｴﾗｰ";

private:
    int m_code;
    std::string m_text;
};
