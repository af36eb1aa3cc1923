// The input rules and style flags of one input field (CEstEditCtrl): what the field accepts and how it
// looks. Plain data; the field's model reads it, the widget turns the style flags into widget settings.
#pragma once

#include <string>

enum class EditInputType { Text = 0, Numeric = 1, Mask = 2, Formula = 3 };

// Lengths are CP932 bytes. Initial values are those of a field constructed without configuration:
// a left-aligned single-line text field with a client edge and no length limit.
struct EditInputRules
{
    bool clientEdge = true;
    bool dialogFrame = false;
    bool readOnly = false;
    bool hScroll = false;
    bool autoHScroll = false;
    bool vScroll = false;
    bool autoVScroll = false;
    bool multiLine = false; // kept for callers; the field always shows one line
    bool password = false;
    bool keepSelection = false;
    bool oemConvert = false;
    bool wantReturn = false;
    bool upperCase = false;  // typed ASCII letters become upper case
    bool lowerCase = false;  // typed ASCII letters become lower case
    bool digitsOnly = false; // only digits can be typed
    bool transparent = false;
    bool acceptDrops = false;
    int alignment = 0; // 0 left, 1 centre, 2 right
    EditInputType inputType = EditInputType::Text;
    char placeholder = ' ';   // marks a free input position of a mask
    int maxLength = -1;       // bytes; -1 no limit
    int decimals = 0;         // numeric input: digits after the point
    int roundingIndex = 0;    // numeric input: the estimate's rounding mode (settings/RoundingMode.h)
    bool separators = false;  // numeric input: "," groups when not focused
    std::string maskTemplate; // mask input, UTF-8: "9#C&" input positions, '\' makes the next a literal
    bool keepEnter = false;
    int lineChars = 0; // characters per line, for FitToMaxLength
    bool keepTab = false;
    bool formatOnLeave = true; // numeric input: formatted when the focus leaves

    bool operator==(const EditInputRules&) const = default;
};
