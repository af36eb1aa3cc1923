// Turns the cause of a failed file operation into its text and can show it in a message box.
#pragma once

#include "app/GlobalHelpers.h"

#include <string>

class CFileErrText
{
public:
    explicit CFileErrText(QWidget* owner = nullptr) : m_owner(owner) {}

    // The cause text ("未定義エラー" for an unknown cause); with showBox also the message
    // "原因ﾌｧｲﾙ[<file>]\n<text>" (caption "Fileｴﾗｰ", error icon).
    std::string GetCauseText(const CFileException& e, bool showBox) const;

private:
    QWidget* m_owner;
};
