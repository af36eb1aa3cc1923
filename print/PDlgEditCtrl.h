// CPDlgEditCtrl: the discount field of the print and output dialogs: a numeric field that remembers
// the text it had when it got the focus (so that an entry that overflows the total can be put back)
// and reports every change of its text.
#pragma once

#include "widgets/edit/EditCtrl.h"

#include <functional>
#include <string>

namespace print {

class CPDlgEditCtrl : public CEditCtrl
{
public:
    explicit CPDlgEditCtrl(QWidget* parent = nullptr);

    // Called with the field's text after every change.
    std::function<void(const std::string& text)> textChanged;
    // The text when the field last got the focus ("0" before that).
    const std::string& focusText() const { return m_focusText; }

protected:
    void OnEditSetFocus(QWidget* oldWnd) override;
    void OnEditTextChanged(const std::string& text) override;

private:
    std::string m_focusText = "0";
};

} // namespace print
