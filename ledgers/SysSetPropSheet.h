// The settings sheet: six pages behind a tab bar, OK and Cancel. A page may refuse to be left; the
// tab bar then stays on it and OK does not close the sheet. The pages work on the session's working
// copy; what happens before and after the sheet is the caller's (SettingsCommands.h).
#pragma once

#include "ledgers/model/SettingsSession.h"
#include "widgets/DialogX.h"

#include <functional>
#include <memory>
#include <vector>

class QFont;
class QStackedWidget;
class QTabBar;

namespace services {
struct WindowServices;
}

namespace ledgers {

class SheetPage;
class CMyPropertyPage1;
class CMyPropertyPage4;
class CMyPropertyPage5;
class CMyPropertyPage6;
class AutoRoundPage;

class CSysSetPropSheet : public CDialogX
{
public:
    struct Options
    {
        SheetMode mode = SheetMode::System;
        bool noPages = false;       // a master shown for reference: title and buttons only
        bool master = false;        // per-estimate mode on a master: "原本別設定(%s)"
        bool developerMode = false; // started with "-EDIT": the form-group button of the print page and
                                    // the operation page's font choice
        // Makes font the application's font at once (the developer mode's font choice); unset: the
        // font is only stored with the settings.
        std::function<void(const QFont& font)> applyAppFont;
    };

    CSysSetPropSheet(services::WindowServices& services, Options options, settings::SysSetData work,
                     QWidget* parent = nullptr);
    ~CSysSetPropSheet() override;

    bool OnInitDialog() override;

    services::WindowServices& windowServices() const { return m_services; }
    const Options& options() const { return m_options; }
    SettingsSession& session() { return m_session; }
    const settings::SysSetData& work() const { return m_session.work(); }

    QTabBar* tabBar() const { return m_tabs; }
    QStackedWidget* stack() const { return m_stack; }
    // Turns to a page as a click on its tab does; false when the current page refused.
    bool showPage(int index);
    CMyPropertyPage1* basicPage() const { return m_page1; }
    AutoRoundPage* unitPricePage() const { return m_page2; }
    AutoRoundPage* quantityPage() const { return m_page3; }
    CMyPropertyPage4* companyPage() const { return m_page4; }
    CMyPropertyPage5* printPage() const { return m_page5; }
    CMyPropertyPage6* operationPage() const { return m_page6; }

    void accept() override;

private:
    void addPage(SheetPage* page);

    services::WindowServices& m_services;
    Options m_options;
    SettingsSession m_session;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    CMyPropertyPage1* m_page1 = nullptr;
    AutoRoundPage* m_page2 = nullptr;
    AutoRoundPage* m_page3 = nullptr;
    CMyPropertyPage4* m_page4 = nullptr;
    CMyPropertyPage5* m_page5 = nullptr;
    CMyPropertyPage6* m_page6 = nullptr;
    bool m_started = false;
};

// The settings sheet open over parent (the first found), or null. The sheet has no meta-object of its
// own, so findChild<CSysSetPropSheet*> would take any dialog for it.
CSysSetPropSheet* FindOpenSheet(const QObject& parent);

} // namespace ledgers
