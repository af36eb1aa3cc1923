// The Prompter users see: a QMessageBox with the Windows button sets and Japanese button texts.
#pragma once

#include "framework/core/Prompter.h"

#include <functional>
#include <string>

class QString;
class QWidget;

namespace framework {

// The text as a box shows it. Qt may break a line of Japanese between any two kana or kanji, so a
// long line could end inside a word ("ﾌﾟﾘﾝﾀ" / "ｰを追加し"). Word joiners (U+2060, not drawn) keep
// each phrase together: a line breaks only where a phrase's kana ending meets the next kanji or
// katakana word, and where Qt breaks anyway (spaces, punctuation, other scripts).
QString KeepPhrasesTogether(const QString& text);
// A box's text as it was asked: what it shows without the word joiners (an unattended run reports
// this).
QString PlainBoxText(const QString& shown);

class QtPrompter : public Prompter
{
public:
    // parentOf gives the window the box is modal over at the moment it is shown; by default the
    // active modal window, else the active window, but never a splash, popup or tooltip, which may go
    // while the box is open (a box with no parent is modal to the application).
    // defaultCaption titles the boxes asked without a caption (empty: the application's display name).
    explicit QtPrompter(std::function<QWidget*()> parentOf = {}, std::string defaultCaption = {});

    int MessageBox(const std::string& text, const std::string& caption = {}, unsigned flags = MB_OK) override;

private:
    std::function<QWidget*()> m_parentOf;
    std::string m_defaultCaption;
};

} // namespace framework
