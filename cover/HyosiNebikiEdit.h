// CHyosiNebikiEdit: the discount field of the cover amounts band. Each change goes into the file's
// print block and recomputes the band; nothing happens while Ctrl is held.
#pragma once

#include "widgets/edit/EditCtrl.h"

#include <string>

namespace cover {

class CHyosiInpView;

class CHyosiNebikiEdit : public CEditCtrl
{
public:
    static constexpr unsigned kControlId = 1808;

    CHyosiNebikiEdit(CHyosiInpView& view, QWidget* parent);

    // What the field shows again after an overflow.
    const std::string& resetText() const { return m_resetText; }

protected:
    void OnEditTextChanged(const std::string& text) override;
    void OnEditKillFocus(QWidget* newWnd) override;
    void OnEditChar(unsigned ch, unsigned modifiers) override;
    bool OnEditKeyDown(unsigned virtualKey) override;

private:
    CHyosiInpView& m_view;
    std::string m_resetText = "0";
};

} // namespace cover
