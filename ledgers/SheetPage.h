// The base of the settings sheet's pages: a widget that follows the sheet's page protocol and knows
// the sheet's mode, the window services and whether the estimate's settings may be changed.
#pragma once

#include "ledgers/model/SettingsPage.h"
#include "ledgers/model/SettingsSession.h"

#include <QWidget>

namespace services {
struct WindowServices;
}

namespace ledgers {

class CSysSetPropSheet;

class SheetPage : public QWidget, public SettingsPage
{
public:
    SheetPage(CSysSetPropSheet& sheet, const char* title);

    const QString& title() const { return m_title; }
    CSysSetPropSheet& sheet() const { return m_sheet; }
    services::WindowServices& services() const;
    SheetMode mode() const;
    bool showToolTips() const;
    // Per-estimate mode on a read-only file: every control of the page is disabled (the values are
    // still shown). Pages call it at the end of LoadPage.
    void applyReadOnly(const settings::SysSetData& work);
    // A message box of the page.
    int message(const std::string& text, const std::string& caption, unsigned style) const;

private:
    CSysSetPropSheet& m_sheet;
    QString m_title;
};

} // namespace ledgers
