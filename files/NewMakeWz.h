// The new-file wizard "新規作成": the new file's code, name and date (page 1), the source it is made
// from with the figures to clear (page 2), and the print-form settings (page 4). It edits a copy of the
// caller's record; after Accepted the caller takes m_param. It makes no file; it writes only the
// standard source choice ("標準設定") to the profile.
#pragma once

#include "files/model/NewMakeParam.h"

#include <QWizard>

namespace services {
struct WindowServices;
}

class CNewMakeWzPPage1;
class CNewMakeWzPPage2;
class CNewMakeWzPPage4;

class CNewMakeWz : public QWizard
{
public:
    enum PageId { Page1 = 0, Page2 = 1, Page4 = 2 };
    // A page's help text (a property of the page): the sheet's tip while the page is shown and tips are
    // on, shown over the sheet's title and wherever no control has a tip of its own; never page text.
    static constexpr const char* kSheetTipProperty = "sheetTip";

    // caller: the record with the defaults; the standard-source clearing of page 2 clears it too.
    CNewMakeWz(services::WindowServices& services, files::NewMakeParam& caller, QWidget* parent = nullptr);

    services::WindowServices& services() const { return m_services; }
    files::NewMakeParam& param() { return m_param; }
    files::NewMakeParam& caller() { return m_caller; }
    bool showToolTips() const;

    CNewMakeWzPPage1* page1() const { return m_page1; }
    CNewMakeWzPPage2* page2() const { return m_page2; }
    CNewMakeWzPPage4* page4() const { return m_page4; }

    // The sheet's copy of the record.
    files::NewMakeParam m_param;

protected:
    // The wizard the user asked for comes to the front with the focus, also in a new instance of the
    // program started for it.
    void showEvent(QShowEvent* event) override;

private:
    services::WindowServices& m_services;
    files::NewMakeParam& m_caller;
    CNewMakeWzPPage1* m_page1;
    CNewMakeWzPPage2* m_page2;
    CNewMakeWzPPage4* m_page4;
};
