// The window-free model of the input field CEstEditCtrl: its text, selection, insert/overwrite mode,
// input rules (text, numeric, mask, formula), own undo and the text access by input type.
#pragma once

#include "widgets/edit/model/EditInputRules.h"
#include "widgets/edit/model/EstEditModelHost.h"

#include <algorithm>
#include <string>
#include <string_view>

// Units and invariants:
// - Texts in and out are UTF-8. The field holds only characters that code page 932 can write;
//   typed or pasted characters without a CP932 form are refused with a beep, and a host text set
//   through SetText/SetWindowText shows such a character as '?'.
// - Every position (caret, selection ends, mask positions, lengths) is a CP932 byte offset: ASCII
//   and half-width katakana take one position, every other character two. Positions always lie on
//   character boundaries; a position given inside a character moves to that character's start, and
//   positions beyond the end move to the end.
// - The selection runs from the anchor to the caret; the caret may be at either end.
// - The model never fails: refused input is dropped, with a beep where the rules say so. Beeps go
//   to the host (EditBeep) and are counted (BeepCount).
// The host is not owned and must outlive the model (or be replaced with SetHost(nullptr)).
class EstEditModel
{
public:
    enum class KeyResult {
        Default, // the window's own processing of the key (caret movement) may run
        Handled  // the key is done with
    };

    explicit EstEditModel(EstEditModelHost* host = nullptr);
    EstEditModel(const EstEditModel&) = delete;
    EstEditModel& operator=(const EstEditModel&) = delete;

    void SetHost(EstEditModelHost* host);

    // --- Configuration --------------------------------------------------------------------------
    const EditInputRules& Rules() const { return m_rules; }
    // Style flags and plain values may be changed here directly; the input-type setups below keep
    // the rules consistent and are the way to change the input type.
    EditInputRules& Rules() { return m_rules; }
    // Everything back to a plain text field, except "format on leaving".
    void ResetInputRules();
    void SetNumericInput(int maxLen, int decimals, int roundingIndex, bool separators, bool formatOnLeave);
    // maxLen < 0 takes the number of mask positions. The field shows the empty mask at once.
    void SetMaskInput(int maxLen, std::string_view maskTemplate, char placeholder);
    void SetFormulaInput(bool formatOnLeave);
    void SetReadOnly(bool on) { m_rules.readOnly = on; }
    bool IsReadOnly() const { return m_rules.readOnly; }
    EditInputType GetInputType() const { return m_rules.inputType; }
    // Rebuilds the mask display: mask input shows the empty mask; a maximum length of -1 becomes the
    // number of mask positions (also the characters per line).
    void ApplyStyles();
    // Rebuilds the display template and the position mask from the mask template and placeholder.
    void BuildMaskText();
    // The empty mask (UTF-8) and, per position, its mask character or ' ' at a literal.
    std::string DisplayTemplate() const;
    const std::string& PositionMask() const { return m_positionMask; }
    // The number of characters the field is sized for: characters per line, plus room for the
    // thousands separators of a numeric field. 0 when there is nothing to size.
    int FitCharsPerLine() const;
    // Rounding threshold of the rounding index, a rounding mode: 0 truncates (9), 1 rounds half up
    // (5), 2 rounds up (0).
    int Threshold() const;

    // --- Text and selection ---------------------------------------------------------------------
    // The text as the window shows it.
    std::string WindowText() const;
    // Sets the shown text without any rule (the window's own text); the caret goes to the end.
    void SetWindowText(std::string_view utf8);
    int TextLength() const { return static_cast<int>(m_text.size()); }
    int Caret() const { return m_caret; }
    int Anchor() const { return m_anchor; }
    int SelectionStart() const { return std::min(m_anchor, m_caret); }
    int SelectionEnd() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    void SetSelection(int anchor, int caret);
    void SetCaret(int pos) { SetSelection(pos, pos); }
    void SelectAll() { SetSelection(0, TextLength()); }
    std::string SelectedText() const;
    // Conversion between character indexes (one per character, as the widget counts) and positions.
    int PositionFromCharIndex(int index) const;
    int CharIndexFromPosition(int pos) const;

    // --- Insert/overwrite mode ------------------------------------------------------------------
    int InsertMode() const { return m_insertMode; } // 1 insert, 0 overwrite
    void SetInsertMode(int mode) { m_insertMode = mode; }
    // -1 keeps the mode; reports it (EditShowMode) and stores a result other than -1. Returns the result.
    int SetEditMode(int mode);
    // Reports the mode as the window is created: 3 for a read-only field.
    void ReportCreated();
    // The mode that follows the user from field to field (program-wide).
    static int SharedInsertMode();
    static void SetSharedInsertMode(int mode);

    // --- Focus ----------------------------------------------------------------------------------
    // Gaining the focus: a numeric field drops its separators, the whole text is selected.
    void FocusGained();
    // Last step of gaining the focus (after the host's hook): take over the shared mode and report it.
    void TakeSharedInsertMode();
    // Losing the focus: keeps the mode as the shared mode, formats a numeric field.
    void FocusLost();
    bool HasFocus() const { return m_focused; }

    // --- Keyboard -------------------------------------------------------------------------------
    // Key-down processing (virtual-key number, vk::kMod* bits). Delete and its rules are done here.
    KeyResult KeyDown(unsigned virtualKey, unsigned modifiers);
    // One character (a whole character; control characters as their codes: 8 Backspace, 13 Enter...).
    void Char(char32_t ch, unsigned modifiers = 0);
    bool IgnoringCharacters() const { return m_ignoreChars; }

    // --- Text access by input type --------------------------------------------------------------
    // Mask: merged into the mask; numeric: formatted unless focused; text and formula: cut to the
    // maximum length. Returns 1.
    int SetText(std::string_view utf8);
    // Numeric: without separators; mask: the input positions from..to, groups joined by "\r";
    // text and formula: the characters in positions from..to. to -1 means to the end.
    std::string GetText(int from = 0, int to = -1) const;
    // Reports the text to the host while change notification is on.
    void NotifyTextChanged();
    void SetChangeNotification(bool on) { m_changeNotification = on; }
    bool ChangeNotification() const { return m_changeNotification; }

    // --- Character rules ------------------------------------------------------------------------
    // Half-width form of one character as CP932 bytes in out: 1 one single-byte character, 2 a
    // half-width kana and its sound mark, 0 no single-byte form (out empty).
    static int ToHalfWidth(char32_t ch, std::string& out);
    // The field text with chars (UTF-8, one character or none) put into the mask group at pos, by the
    // insert mode; empty when refused.
    std::string InsertMaskChars(std::string_view chars, int pos);
    // Deletes the input characters between positions first and last (inclusive), group by group.
    void DeleteMaskRange(int first, int last);
    // Where a click at position pos puts the caret of a mask field: where typing is taken. That is pos,
    // unless pos lies in the blank padding at the end of its input group (or just after the group, on
    // the literal or the end that closes it): then the first position of that padding. A click after a
    // full group goes to the next group; one on a literal that ends no group, to the next input
    // position. Any other input type: pos.
    int MaskCaretForClick(int pos) const;
    // Where a caret key (Home, End, the arrows) that moved the caret of a mask field from position
    // from to position to puts it: where typing is taken, as a click does. Moving on (End, Right), a
    // caret that would stand in a group's blank padding or after the group goes on to the next group,
    // or stays at the padding's first position after the last group; moving back (Home, Left), one that
    // would stand on a literal goes to the end of what was typed in the group before it. Any other
    // input type: to.
    int MaskCaretForKey(int from, int to) const;

    // --- Typing, clipboard texts, undo ----------------------------------------------------------
    // Types text character by character through the rules in the given mode, then leaves the field
    // in overwrite mode (0) and reports the text to the host even while notification is off.
    void TypeText(std::string_view utf8, int insertMode);
    // The field's own paste of a clipboard text: typed in insert mode; the mode is kept.
    void PasteText(std::string_view utf8);
    // The plain control's paste (text input): the first line, cut to the length limit.
    void DefaultPaste(std::string_view utf8);
    // What the field's own copy places on the clipboard: a mask copies its input positions only;
    // every other type the selected characters.
    std::string CopySelectionText() const;
    // The field's own clear: saves the text for undo, then deletes the selection (a mask keeps its
    // literals and placeholders).
    void ClearSelection();
    // The plain control's clear: deletes the selected characters.
    void DefaultClear();
    // The text before a change becomes the own undo's saved text.
    void SaveUndoText();
    // Swaps the text with the saved text; false when there is nothing saved.
    bool Undo();
    bool CanUndo() const { return m_ownUndo; }
    // Whether the field holds typing of its own that Undo would take back: a change since the saved
    // text, not yet undone. (After an undo the saved text holds the typing again, for a second undo to
    // restore; that is no typing to take back.)
    bool HasTypingToUndo() const;
    void ClearUndo();
    bool CanCut() const { return !m_rules.readOnly && HasSelection(); }
    bool CanCopy() const { return HasSelection(); }
    // Whether the field holds a change the own undo can take back (the control's modify flag).
    bool IsModified() const { return m_modified; }

    int BeepCount() const { return m_beepCount; }

private:
    enum class DeleteRule { NotHandled, Handled, AsBackspace };

    bool ApplyInputRule(char32_t ch);
    bool NumericRule(char32_t ch);
    bool FormulaRule(char32_t ch);
    void MaskRule(char32_t ch);
    bool MaskAccepts(char m, char32_t ch, int pos, std::string& bytes) const;
    DeleteRule RunDeleteRule(unsigned modifiers);
    bool MaskDeleteRule();
    bool MaskBackspaceRule();
    bool NumericLengthAllows(const std::string& text, char ch) const;
    bool DefaultChar(const std::string& bytes);
    void DefaultBackspace();
    void DefaultDelete();
    void DefaultControlChar(unsigned ch);
    void ShowMode();
    void Beep();
    void FlushBeep();
    int NextInputPosition(int start) const;
    bool IsInputPosition(int pos) const;
    // The first position of the blank padding (placeholders and blanks) that ends the input group
    // ending at end; end when the group is full.
    int MaskPaddingStart(int end) const;
    int TypeLimit() const;
    // Replaces the text (CP932) as the window would, caret at caretPos; reports a change of a text or
    // numeric field (the window's change notice).
    void ChangeText(std::string bytes, int caretPos);
    void ReplaceSelection(const std::string& bytes);
    int CharLengthAt(int pos) const;
    int Snap(int pos) const;

    EstEditModelHost* m_host;
    EditInputRules m_rules;
    std::string m_text;            // CP932
    std::string m_displayTemplate; // CP932
    std::string m_positionMask;    // one ASCII byte per position of the display template
    int m_anchor = 0;
    int m_caret = 0;
    int m_insertMode = 1;
    bool m_beepPending = false;
    bool m_resending = false;
    bool m_changeNotification = true;
    bool m_focused = false;
    bool m_ownUndo = false;
    std::string m_savedText;  // CP932
    bool m_undone = false;    // the last own-undo step was an undo, which left m_undoneText
    std::string m_undoneText; // CP932
    bool m_modified = false;
    unsigned m_lastKey = 1;
    bool m_ignoreChars = true;
    unsigned m_modifiers = 0;
    int m_beepCount = 0;
};
