// The restore prompt of the start-up.
#include "app/dialogs/StartChkDlg.h"

#include "widgets/DialogControls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

namespace {
// Puts a yes/no question on screen and remembers which of its two buttons is the default. The
// first show runs OnInitDialog, which reads the profile entry and passes both buttons to
// setDefaultOfPair, the default one first. The context menu takes the way back: OnSysCommand
// writes the entry from the button that has the focus, where 0 stands for m_yes and 1 for m_no.
constexpr const char* kSection = "SYSTEMDATA";
constexpr const char* kEntry = "StartPrevStateDlgBtn";
} // namespace

CStartChkDlg::CStartChkDlg(platform::Profile& profile, QWidget* parent) : QDialog(parent), m_profile(profile)
{
    setWindowTitle(QStringLiteral("Quovex 起動"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("以前の状態が保存されています。\n\n状態を復元しますか？"), this);
    m_yes = new QPushButton(QStringLiteral("はい"), this);
    m_no = new QPushButton(QStringLiteral("いいえ"), this);
    dialogs::setControlId(m_yes, IDC_YES);
    dialogs::setControlId(m_no, IDC_NO);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = dialogs::buttonRow({m_yes, m_no});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
}

bool CStartChkDlg::OnInitDialog()
{
    m_initialised = true;
    QApplication::beep();
    // Any stored value except 0, not just 1, makes m_no the default.
    const bool first = m_profile.GetProfileInt(kSection, kEntry, 0) == 0;
    dialogs::setDefaultOfPair(first ? m_yes : m_no, first ? m_no : m_yes);
    return false;
}

void CStartChkDlg::OnSysCommand(int id)
{
    if (id != ID_DEFAULT_BUTTON)
        return;
    // The dialog's own focus child, which holds even while the dialog is not the active window.
    m_profile.WriteProfileInt(kSection, kEntry, focusWidget() == m_yes ? 0 : 1);
}

void CStartChkDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag keeps a later show from beeping again and resetting the default button. It also
    // covers a caller that ran OnInitDialog itself before showing the dialog.
    if (!m_initialised)
        OnInitDialog();
}

void CStartChkDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // A false result leaves the stored default as it was.
    if (dialogs::chooseStandardSetting(this, event->globalPos()))
        OnSysCommand(ID_DEFAULT_BUTTON);
}

} // namespace app
