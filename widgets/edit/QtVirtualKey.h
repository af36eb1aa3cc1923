// Qt key events in the terms the input fields and their hosts use: virtual-key numbers, modifier
// bits and the characters a key press types.
#pragma once

#include <QKeyEvent>
#include <string>

// The virtual-key number of a Qt key (VirtualKeys.h); 0 for a key without one.
unsigned VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// vk::kModShift, kModCtrl and kModAlt bits of Qt modifiers.
unsigned ModifierBitsFromQt(Qt::KeyboardModifiers modifiers);
// The characters a key press types: control characters for Backspace (8), Tab (9), Enter (13),
// Escape (27) and Ctrl+letter (1-26); the event's text otherwise; none with Alt held.
std::u32string CharactersOfKey(const QKeyEvent& event);
// Whether a key press types a printable character: with Shift or on the keypad, never with Ctrl or Alt.
bool TypesPrintableCharacter(const QKeyEvent& event);
