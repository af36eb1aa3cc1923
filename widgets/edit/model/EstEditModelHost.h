// What the window-free input field model tells or asks the window that shows it: the host hooks of
// CEstEditCtrl and the beep.
#pragma once

#include <string>

// Every function has a harmless default, so a test host overrides only what it watches.
class EstEditModelHost
{
public:
    virtual ~EstEditModelHost() = default;

    // A key went down (virtual-key number). false swallows it: the characters it makes are dropped.
    virtual bool EditKeyDown(unsigned /*virtualKey*/) { return true; }
    // A character reached the field (before its rules run); modifiers are vk::kMod* bits.
    virtual void EditChar(unsigned /*ch*/, unsigned /*modifiers*/) {}
    // The field's text changed; text is the field text as GetText(0, -1) gives it (UTF-8).
    virtual void EditTextChanged(const std::string& /*text*/) {}
    // Show the mode: 0 overwrite, 1 insert, 3 read-only. A result other than -1 becomes the field's
    // insert mode.
    virtual int EditShowMode(int /*mode*/) { return -1; }
    // One audible refusal.
    virtual void EditBeep() {}
    // A control character the field leaves to its window: 0x03 copy, 0x16 paste, 0x18 cut,
    // 0x1A undo (the clipboard lives with the window).
    virtual void EditControlChar(unsigned /*ch*/) {}
};
