// The input rules of an editor over a cover's input item, shared by the list form and the layout view.
#pragma once

class CEstEditCtrl;

namespace cover {

struct HCtrlData;

// Text, numeric (StrLength digits, no decimals, half up, no separators) or mask input by the item's
// kind; drops accepted, multi-line, at most StrLength bytes; read-only when asked (a read-only file)
// or when the item is marked read-only. The editor's styles are applied afresh.
void ApplyCoverEditorRules(CEstEditCtrl& editor, const HCtrlData& item, bool readOnlyFile);

} // namespace cover
