// Role: the line operations' own dialogs (beyond plain message boxes).
#pragma once

namespace estdata {

// The "消去しない" answer of askEraseLowerLevels (the dialog's button number).
inline constexpr int kIdKeepLowerLevels = 1143;

// Implemented by the detail view, which owns the dialog; tests script the answer.
class LineQuestions
{
public:
    virtual ~LineQuestions() = default;
    // The "消去確認" dialog: lines with lower levels are about to be erased. Returns framework::IDOK
    // ("はい": erase them with their lower levels), kIdKeepLowerLevels ("消去しない": leave those
    // lines) or framework::IDCANCEL ("ｷｬﾝｾﾙ": end the operation).
    virtual int askEraseLowerLevels() = 0;
};

} // namespace estdata
