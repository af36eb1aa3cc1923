// CPDlgEditCtrl: the discount field.
#include "print/PDlgEditCtrl.h"

namespace print {

CPDlgEditCtrl::CPDlgEditCtrl(QWidget* parent) : CEditCtrl(parent)
{
}

void CPDlgEditCtrl::OnEditSetFocus(QWidget* oldWnd)
{
    // Taken before the base class handles the focus, so nothing it does there affects the
    // remembered text.
    m_focusText = GetText();
    CEditCtrl::OnEditSetFocus(oldWnd);
}

void CPDlgEditCtrl::OnEditTextChanged(const std::string& text)
{
    CEditCtrl::OnEditTextChanged(text);
    // An empty std::function throws when called, hence the test.
    if (textChanged)
        textChanged(text);
}

} // namespace print
