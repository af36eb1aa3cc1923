// Input method switching per field through Qt's input-method attribute and hints.
#include "widgets/edit/IMECont.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QVariant>
#include <QWidget>

namespace {

// Input method state lives on the widget itself: an attribute holds open or closed, and a dynamic
// property holds the requested conversion mode. The two flags are shared by every field in the
// process, and while automatic control is off the setters return 0 and leave the widget untouched.
// SetImeModeForField reads the open state first, then goes through those same setters.
bool g_autoControl = false;
bool g_romanInput = false;
constexpr const char* kModeProperty = "qvxImeConversionMode";

void tellPlatform(QWidget* wnd)
{
    // The platform queries the focused object only, so an unfocused field just keeps its new
    // attribute and hints.
    if (wnd->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace

void CIMECont::SetSettings(bool autoControl, bool romanInput)
{
    g_autoControl = autoControl;
    g_romanInput = romanInput;
}

bool CIMECont::AutoControl()
{
    return g_autoControl;
}

bool CIMECont::RomanInput()
{
    return g_romanInput;
}

bool CIMECont::GetImeOpen(QWidget* wnd, int* open) const
{
    bool isOpen = true;
    if (g_autoControl && wnd)
        isOpen = wnd->testAttribute(Qt::WA_InputMethodEnabled);
    if (open)
        *open = isOpen ? 1 : 0;
    return isOpen;
}

int CIMECont::SetImeOpen(QWidget* wnd, int open)
{
    if (!g_autoControl || !wnd)
        return 0;
    wnd->setAttribute(Qt::WA_InputMethodEnabled, open != 0);
    Qt::InputMethodHints hints = wnd->inputMethodHints();
    if (open != 0)
        hints &= ~(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    else
        hints |= Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    wnd->setInputMethodHints(hints);
    tellPlatform(wnd);
    return 1;
}

int CIMECont::SetConversionMode(QWidget* wnd, int mode)
{
    if (!g_autoControl || !wnd)
        return 0;
    wnd->setProperty(kModeProperty, mode);
    return 1;
}

void CIMECont::SetImeModeForField(QWidget* wnd, unsigned kind)
{
    const bool open = GetImeOpen(wnd);
    if (kind == 0 || kind == 2 || kind == 3) {
        // Closing leaves the recorded mode alone, so a field once asked for 0x34 still reports it
        // while closed.
        if (open)
            SetImeOpen(wnd, 0);
        return;
    }
    const int mode = kind == 1 ? (g_romanInput ? kModeHiraganaRoman : kModeHiraganaKana) : 0;
    if (!open)
        SetImeOpen(wnd, 1);
    SetConversionMode(wnd, mode);
}

int CIMECont::RequestedConversionMode(const QWidget* wnd)
{
    const QVariant v = wnd ? wnd->property(kModeProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}
