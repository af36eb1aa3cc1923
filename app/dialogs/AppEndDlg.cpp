// The exit question.
#include "app/dialogs/AppEndDlg.h"

#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

namespace {
// Asks whether to quit and remembers the answers' defaults. OnInitDialog loads the default button
// from the profile and the check box from the system settings; accept() then fixes the box's state
// for saveState() before the dialog closes. The context menu leads to OnSysCommand, which stores
// the present focus and box state as the starting point of later exit dialogs, without closing
// this one.
constexpr const char* kSection = "SYSTEMDATA";
constexpr const char* kDefaultButtonEntry = "AppEndDlgDefBtn";
constexpr const char* kSaveStateEntry = "AppEndDlgSaveState";
} // namespace

CAppEndDlg::CAppEndDlg(platform::Profile& profile, settings::SystemSettings& settings, QWidget* parent)
    : CDialogX(IDD, parent), m_profile(profile), m_settings(settings)
{
    setWindowTitle(QStringLiteral("作業終了"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* icon = new QLabel(this);
    const QIcon appIcon = QApplication::windowIcon();
    // Without an application icon, the style's question icon is shown instead.
    icon->setPixmap(
        (appIcon.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxQuestion) : appIcon).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Quovexを終了します。"), this);
    m_saveBox = new QCheckBox(QStringLiteral("現在の状態を保存して終了(&S)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(m_saveBox, IDC_SAVE_STATE);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(text);
    texts->addWidget(m_saveBox);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(dialogs::buttonRow({m_ok, m_cancel}));
    connect(m_ok, &QPushButton::clicked, this, &CAppEndDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CAppEndDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    QApplication::beep();
    // Any nonzero setting becomes 1, so the member holds just 0 or 1.
    m_nSaveState = m_settings.Sys().Option.AppEndDlgSaveState != 0 ? 1 : 0;
    // 0, also the fallback for an absent entry, makes OK the default button; any other value makes
    // it Cancel.
    const bool first = m_profile.GetProfileInt(kSection, kDefaultButtonEntry, 0) == 0;
    dialogs::setDefaultOfPair(first ? m_ok : m_cancel, first ? m_cancel : m_ok);
    m_saveBox->setChecked(m_nSaveState != 0);
    return false;
}

// The default button is stored as 0 while OK has the focus and as 1 otherwise, matching the test
// in OnInitDialog.
void CAppEndDlg::OnSysCommand(int id)
{
    if (id != ID_DEFAULT_BUTTON)
        return;
    // The dialog's own focus child, which holds even while the dialog is not the active window.
    m_profile.WriteProfileInt(kSection, kDefaultButtonEntry, focusWidget() == m_ok ? 0 : 1);
    m_nSaveState = m_saveBox->isChecked() ? 1 : 0;
    m_profile.WriteProfileInt(kSection, kSaveStateEntry, m_nSaveState);
    // The lambda captures a plain copy of the value, so it needs no access to the dialog.
    const int state = m_nSaveState;
    m_settings.Modify([state](settings::SysSetData& s, settings::ProgramWideSettings&) {
        s.Option.AppEndDlgSaveState = state;
    });
}

// The box is read before the base call, so code that runs on the accepted signal already gets the
// final saveState().
void CAppEndDlg::accept()
{
    m_nSaveState = m_saveBox->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CAppEndDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (dialogs::chooseStandardSetting(this, event->globalPos()))
        OnSysCommand(ID_DEFAULT_BUTTON);
}

} // namespace app
