// The input method requests of the input fields: open or close the input method of a window and ask
// for a conversion mode, switched by field kind when the user has enabled automatic control.
#pragma once

class QWidget;

// Open/closed maps to the window's input-method attribute (Qt::WA_InputMethodEnabled): a closed
// input method passes keys straight to the field. The conversion mode (hiragana with roman or kana
// input) cannot be set through the platform's input-method interface; the requested mode is kept on
// the window (RequestedConversionMode) and the hints ask for Latin input while the method is closed.
class CIMECont
{
public:
    // Conversion modes asked for Japanese text fields.
    static constexpr int kModeHiraganaRoman = 0x34;
    static constexpr int kModeHiraganaKana = 0x54;

    // The settings "IME_AUTOCTRL" (automatic switching on) and "IME_INPMODE" (roman input), set by
    // the application when it loads or changes its settings. Both start off.
    static void SetSettings(bool autoControl, bool romanInput);
    static bool AutoControl();
    static bool RomanInput();

    virtual ~CIMECont() = default;

    // Whether the window's input method is open; open (when given) receives the same. Without
    // automatic control it answers open without asking.
    bool GetImeOpen(QWidget* wnd, int* open = nullptr) const;
    // Opens (1) or closes (0) the window's input method; 0 without automatic control, else 1.
    int SetImeOpen(QWidget* wnd, int open);
    // Records the wanted conversion mode; 0 without automatic control, else 1.
    int SetConversionMode(QWidget* wnd, int mode);
    // Kinds 0, 2, 3 (numbers, codes, plain fields): closed. 1 (Japanese text): open, hiragana with
    // roman or kana input by the setting. Above 3: open, mode 0.
    void SetImeModeForField(QWidget* wnd, unsigned kind);

    // The conversion mode last asked for the window, or -1.
    static int RequestedConversionMode(const QWidget* wnd);
};
