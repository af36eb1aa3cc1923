// The field a ledger window (units, words) inserts its text into: the cell being edited in a detail
// window, or the input item being edited in a cover window. The main window's active child offers it
// (PaneHost::ActiveInsertionTarget); the ledger asks canInsert() for its command state and its beep,
// and insertText() to insert.
#pragma once

#include <string>
#include <string_view>

namespace services {

class InsertionTarget
{
public:
    virtual ~InsertionTarget() = default;

    // Whether the field takes text now: an editor is shown over a cell or item that takes typed text,
    // and it is not write-protected (a read-only file, a sum cell, the master ledger's reference view).
    virtual bool canInsert() const = 0;
    // Replaces the editor's selection with text (UTF-8) as one edit of the editor, which the editor's
    // own undo takes back; the field's input rules and length limit apply as to typing, and trailing
    // half-width blanks are dropped (InsertedText). Nothing is stored yet: the text reaches the file
    // the way typed text does, when the cell or item is left. False (nothing changed) when canInsert()
    // is false. The focus stays where it is.
    virtual bool insertText(const std::string& text) = 0;
    // Gives the keyboard focus to the editor (activating its window first).
    virtual void focusEditor() = 0;
};

// The text a field takes from a ledger: trailing half-width blanks removed. A unit entry is six
// positions wide and padded with blanks; no field keeps them (a text cell would store them and cut
// what follows at its length, a mask field shows blanks where nothing was typed anyway).
inline std::string InsertedText(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

} // namespace services
