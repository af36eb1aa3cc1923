// The discount field of the cover amounts band.
#include "cover/HyosiNebikiEdit.h"

#include "cover/HyosiInpView.h"
#include "widgets/edit/model/VirtualKeys.h"

namespace cover {

CHyosiNebikiEdit::CHyosiNebikiEdit(CHyosiInpView& view, QWidget* parent) : CEditCtrl(parent), m_view(view)
{
    setObjectName(QStringLiteral("coverDiscount"));
}

void CHyosiNebikiEdit::OnEditTextChanged(const std::string&)
{
    m_view.OnDiscountTextChanged();
}

void CHyosiNebikiEdit::OnEditKillFocus(QWidget* newWnd)
{
    CEditCtrl::OnEditKillFocus(newWnd);
    m_view.OnDiscountKillFocus();
}

void CHyosiNebikiEdit::OnEditChar(unsigned, unsigned)
{
    m_view.OnDiscountChar();
}

bool CHyosiNebikiEdit::OnEditKeyDown(unsigned virtualKey)
{
    // Tab leaves the field for the band's next control (the view moves the focus).
    return virtualKey != vk::kTab;
}

} // namespace cover
