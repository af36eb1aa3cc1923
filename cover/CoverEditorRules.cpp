// The input rules of an editor over a cover's input item.
#include "cover/CoverEditorRules.h"

#include "cover/model/HCtrlData.h"
#include "widgets/edit/EstEditCtrl.h"

namespace cover {

// The item's kind chooses the input rule first, then come the settings that all kinds share.
void ApplyCoverEditorRules(CEstEditCtrl& editor, const HCtrlData& item, bool readOnlyFile)
{
    switch (item.InputKind()) {
    case 1:
        editor.SetNumericInput(item.m_StrLength, 0, 1, false, false);
        break;
    case 2:
        editor.SetMaskInput(item.m_StrLength, item.m_Mask, ' ');
        break;
    default:
        // Drops numeric or mask rules that an earlier call may have left on the same editor.
        editor.ResetInputRules();
        break;
    }
    editor.SetAcceptDrop(true);
    editor.SetMultiLine(true);
    // The length is narrowed to a short, so m_StrLength must not exceed 32767.
    editor.SetMaxLength(static_cast<short>(item.m_StrLength));
    editor.SetLineChars(static_cast<short>(item.m_StrLength));
    editor.SetWantEnter(true);
    editor.SetWantTab(true);
    editor.SetReadOnly(readOnlyFile || item.IsReadOnlyInput());
    editor.ApplyStyles(true);
}

} // namespace cover
