// The new-file wizard.
#include "files/NewMakeWz.h"

#include "files/NewMakeWzPPage1.h"
#include "files/NewMakeWzPPage2.h"
#include "files/NewMakeWzPPage4.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

// Sets up the wizard frame and its three pages around a private copy of the caller's record. The
// pages reach that copy, the caller's record and the services through the sheet, so cancelling
// discards what was entered in the copy. On each page change the sheet takes over the tip stored
// on the page.
CNewMakeWz::CNewMakeWz(services::WindowServices& services, files::NewMakeParam& caller, QWidget* parent)
    : QWizard(parent), m_param(caller), m_services(services), m_caller(caller)
{
    setWindowTitle(
        QString::fromUtf8(caller.kind == framework::FileKind::Master ? "原本新規作成" : "見積書新規作成"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HaveHelpButton, false);
    setButtonText(QWizard::BackButton, QString::fromUtf8("< 戻る(&B)"));
    // No access key: the name on the first page has N, and Enter goes on (Next is the default button).
    setButtonText(QWizard::NextButton, QString::fromUtf8("次へ >"));
    setButtonText(QWizard::FinishButton, QString::fromUtf8("完了"));
    setButtonText(QWizard::CancelButton, QString::fromUtf8("キャンセル"));
    // The pages get the sheet while it is still being constructed; the first one already reads
    // m_param, the services and the tip setting, so those members must be initialised before this
    // point.
    m_page1 = new CNewMakeWzPPage1(*this);
    m_page2 = new CNewMakeWzPPage2(*this);
    m_page4 = new CNewMakeWzPPage4(*this);
    setPage(Page1, m_page1);
    setPage(Page2, m_page2);
    setPage(Page4, m_page4);
    setStartId(Page1);
    QObject::connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        const QWizardPage* shown = page(id);
        // page() returns null for an id with no page, and the tip is then cleared, as it is when
        // tips are off.
        setToolTip(shown && showToolTips() ? shown->property(kSheetTipProperty).toString() : QString());
    });
}

void CNewMakeWz::showEvent(QShowEvent* event)
{
    QWizard::showEvent(event);
    raise();
    activateWindow();
}

bool CNewMakeWz::showToolTips() const
{
    // Only the value 1 turns tips on; any other number counts as off.
    return m_services.settings.Sys().Option.ShowToolTip == 1;
}
