/*
 * Answers whether a command is enabled by combining the fields of a DetailViewState the caller has
 * filled. Conditions that many commands share are worked out first, then one switch adds what is
 * particular to each command. Nothing is remembered between calls, so the answer is only as
 * current as the state passed in.
 */
#include "detail/model/DetailCommandRules.h"

namespace detail {

namespace {
constexpr int kHasLowerLevelBits = 0x300;
constexpr int kMarkSubtotalEnd = 3;
constexpr int kMarkUnitPriceEnd = 5;
} // namespace

std::optional<CommandRule> DetailCommandRule(int id, const DetailViewState& s)
{
    const bool hiddenLedger = s.ledger && !s.ledgerVisible;
    const bool editable = !s.moving && !s.ledger && !s.readOnly;
    const bool oneLine = s.selMode == 0 || (s.selMode == 2 && s.selFirst == s.selLast);
    const bool multiLine = s.selMode == 2 && s.selFirst != s.selLast;
    const bool editorEdit = !s.moving && !s.ledger && s.editorShown && !s.readOnly;
    // Leaves check unset, so these commands carry no check mark.
    auto rule = [](bool enabled) { return std::optional<CommandRule>(CommandRule{enabled, {}}); };

    switch (id) {
    case cmd::UpperWindow:
        return rule(s.levelBaseUpper && !hiddenLedger);
    case cmd::LowerWindow:
        return rule(s.levelBaseLower && !hiddenLedger && !multiLine);
    case cmd::WorkTypeCombo:
        return rule(s.workTypeComboBase);
    case cmd::ShowTreeWindow:
    case cmd::WindowCascade:
    case cmd::WindowTileH:
    case cmd::WindowTileV:
        return rule(!s.ledger || s.ledgerVisible);
    case cmd::FreeLine:
    case cmd::DiscountLine:
    case cmd::Flag1Del:
    case cmd::PageBreak:
    case cmd::PageBreakClear:
    case cmd::EditorOnly:
    case cmd::UnitPriceRate:
    case cmd::ProfitRate:
    case cmd::Rounding:
    case cmd::LineInsert:
    case cmd::TreeRecalc:
    case cmd::ListCheck:
        return rule(editable);
    case cmd::CalcStart:
    case cmd::TankaStart:
    case cmd::LowerDetail:
        return rule(editable && oneLine);
    case cmd::CalcEnd:
    case cmd::TankaEnd:
        return rule(editable && oneLine && (s.cursorLineFlag3 & kHasLowerLevelBits) == 0);
    case cmd::CalcSet:
    case cmd::TankaSet:
        // For a range, the flags of its last line decide, not those of the cursor line.
        return rule(editable && multiLine && (s.lastSelectedLineFlag3 & kHasLowerLevelBits) == 0);
    case cmd::NewLowerList:
        // A list at level 7 may still get a lower list, at level 8; a list at level 8 may not.
        return rule(editable && oneLine && s.cursorLineFlag1 != kMarkSubtotalEnd &&
                    s.cursorLineFlag1 != kMarkUnitPriceEnd && (s.cursorLineFlag3 & kHasLowerLevelBits) == 0 &&
                    s.level < 8);
    case cmd::LineDelete:
    case cmd::LineCut:
    case cmd::LineClear:
        return rule(editable && s.cursorLineExists);
    case cmd::LineCopy:
        // Copying changes nothing in the file, so it does not require editable: it also works in a
        // read-only estimate and in a visible ledger.
        return rule(!s.moving && s.cursorLineExists && !hiddenLedger);
    case cmd::LinePaste:
    case cmd::LinePasteEx:
        return rule(editable && s.pasteAllowed);
    case cmd::LineMove:
        // The moving state is left out of the enabled test, unlike in editable, so the command
        // stays available while a move runs; the check mark then shows 1.
        return std::optional<CommandRule>(
            CommandRule{!s.ledger && !s.readOnly && s.cursorLineExists, s.moving ? 1 : 0});
    case cmd::LineUndo:
        return rule(editable && s.hasUndoStep);
    case cmd::EditCopy:
        return rule(!s.moving && s.editorShown && s.editorHasSelection);
    case cmd::EditCut:
    case cmd::EditClear:
        return rule(editorEdit && s.editorHasSelection);
    case cmd::EditPaste:
        // Text holding TAB, CR or LF is turned down here but accepted by RepeatPaste below.
        return rule(editorEdit && s.clipboardHasText && !s.clipboardTableText && !s.clipboardHasLines);
    case cmd::EditUndo:
        return rule(editorEdit && s.editorCanUndo);
    case cmd::RepeatPaste:
        return rule(editorEdit && s.clipboardHasText && !s.clipboardHasLines);
    case cmd::Find:
        return rule(s.ledger ? s.ledgerVisible : !s.moving);
    case cmd::FindNext:
    case cmd::FindPrev:
        return rule(s.findDone && !s.moving && !hiddenLedger);
    case cmd::SelectAll:
        return rule(s.selMode == 0);
    case cmd::DeleteUnneeded:
        return rule(s.selMode != 1 && !s.ledger && !s.readOnly && !s.masterFile && !s.allPrint &&
                    s.printNeededLinesOnly);
    case cmd::KosyuSet:
        return rule(!s.allPrint);
    case cmd::SimUnitPrice:
    case cmd::SimProfit:
        return rule(!s.readOnly);
    case cmd::EstPrint:
    case cmd::EstPreview:
        return rule(!s.treePrinting);
    case cmd::FileCsv:
        return rule(s.estimateFile);
    case cmd::FileSave:
        return rule(s.modified && !s.readOnly);
    case cmd::Never1:
    case cmd::SystemSet:
        return rule(false);
    default:
        // No value differs from a disabled rule: FileClose, for one, has an id but no case and
        // ends here.
        return std::nullopt;
    }
}

} // namespace detail
