// Mapping of Qt keys to virtual-key numbers and typed characters.
#include "widgets/edit/QtVirtualKey.h"

#include "widgets/edit/model/VirtualKeys.h"

// Translates Qt key presses into virtual-key numbers, modifier bits and typed characters, each
// function working from its arguments alone. A key's number and its characters are independent
// answers: Delete has a number but types nothing, and a key unknown to the table gives 0 yet may
// still type text. Letters, digits and function keys are computed from their offset in Qt's
// consecutive key ranges, the rest go through the switch.
unsigned VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const unsigned digit = static_cast<unsigned>(key - Qt::Key_0);
        // Keypad 5 gives 0x65, while 5 on the main row gives 0x35.
        return (modifiers & Qt::KeypadModifier) ? 0x60 + digit : '0' + digit;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::kF1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::kBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::kReturn;
    case Qt::Key_Shift:
        return vk::kShift;
    case Qt::Key_Control:
        return vk::kControl;
    case Qt::Key_Alt:
        return vk::kMenu;
    case Qt::Key_Escape:
        return vk::kEscape;
    case Qt::Key_Space:
        return vk::kSpace;
    case Qt::Key_PageUp:
        return vk::kPrior;
    case Qt::Key_PageDown:
        return vk::kNext;
    case Qt::Key_End:
        return vk::kEnd;
    case Qt::Key_Home:
        return vk::kHome;
    case Qt::Key_Left:
        return vk::kLeft;
    case Qt::Key_Up:
        return vk::kUp;
    case Qt::Key_Right:
        return vk::kRight;
    case Qt::Key_Down:
        return vk::kDown;
    case Qt::Key_Insert:
        return vk::kInsert;
    case Qt::Key_Delete:
        return vk::kDelete;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_Asterisk:
        // Only the keypad modifier tells the two keys apart: minus gives 0x6D on the keypad and
        // 0xBD elsewhere.
        return (modifiers & Qt::KeypadModifier) ? 0x6A : 0xBA;
    case Qt::Key_Plus:
        return (modifiers & Qt::KeypadModifier) ? 0x6B : 0xBB;
    case Qt::Key_Minus:
        return (modifiers & Qt::KeypadModifier) ? 0x6D : 0xBD;
    case Qt::Key_Period:
        return (modifiers & Qt::KeypadModifier) ? 0x6E : 0xBE;
    case Qt::Key_Slash:
        return (modifiers & Qt::KeypadModifier) ? 0x6F : 0xBF;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_At:
    case Qt::Key_QuoteLeft:
        return 0xC0;
    case Qt::Key_BracketLeft:
        return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_yen:
        return 0xDC;
    case Qt::Key_BracketRight:
        return 0xDD;
    case Qt::Key_AsciiCircum:
    case Qt::Key_Apostrophe:
        return 0xDE;
    default:
        return 0;
    }
}

unsigned ModifierBitsFromQt(Qt::KeyboardModifiers modifiers)
{
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= vk::kModShift;
    if (modifiers & Qt::ControlModifier)
        bits |= vk::kModCtrl;
    if (modifiers & Qt::AltModifier)
        bits |= vk::kModAlt;
    return bits;
}

std::u32string CharactersOfKey(const QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Tested before the switch, so Alt with Backspace, Tab or Enter types nothing either.
    if (mods & Qt::AltModifier)
        return {};
    switch (key) {
    case Qt::Key_Backspace:
        return (mods & Qt::ControlModifier) ? U"\x7f" : U"\b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return U"\t";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return U"\r";
    case Qt::Key_Escape:
        return U"\x1b";
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    // The switch has already answered for Tab, Enter and Escape, so those still type their
    // character with Ctrl held. The letter's code comes from the key, not the event text: Ctrl+C
    // gives 1 + 2 = 3, with or without Shift. Other Ctrl combinations type nothing.
    if (mods & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return std::u32string(1, static_cast<char32_t>(1 + (key - Qt::Key_A)));
        return {};
    }
    std::u32string out;
    // Works on whole code points, so a character outside the 16-bit range stays one element;
    // control characters in the event text are dropped.
    for (char32_t ch : event.text().toStdU32String())
        if (ch >= 32 && ch != 0x7F)
            out += ch;
    return out;
}

bool TypesPrintableCharacter(const QKeyEvent& event)
{
    // Shift and keypad are masked out first, so any modifier left over, Meta included, makes the
    // answer false.
    const Qt::KeyboardModifiers typing = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return typing == Qt::NoModifier && !event.text().isEmpty() && event.text().front().isPrint();
}
