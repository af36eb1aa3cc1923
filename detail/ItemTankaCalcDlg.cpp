// The "金額入力" question of the amount column.
#include "detail/ItemTankaCalcDlg.h"

#include "platform/registry/Profile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Asks a yes/no question and remembers which button is preselected. The constructor builds the
// widgets, wires the buttons to accept and reject, and reads one stored integer to pick the button
// that starts with the focus. The context menu writes that integer back through SaveDefaultButton,
// so reader and writer share this section and entry and must keep the same coding.
constexpr const char* kSection = "SYSTEMDATA";
constexpr const char* kEntry = "TankaCalcDlgBtn";

} // namespace

CItemTankaCalcDlg::CItemTankaCalcDlg(platform::Profile& profile, bool showTips, QWidget* parent)
    : QDialog(parent), m_profile(profile)
{
    setWindowTitle(QStringLiteral("金額入力"));
    setObjectName(QStringLiteral("ItemTankaCalcDlg"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("単価を算出しますか？"), this);
    m_yes = new QPushButton(QStringLiteral("はい"), this);
    m_no = new QPushButton(QStringLiteral("いいえ"), this);
    m_yes->setObjectName(QStringLiteral("yes"));
    m_no->setObjectName(QStringLiteral("no"));
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    if (showTips) {
        setToolTip(
            QStringLiteral("入力された金額を数量で割った単価を自動的に単価欄に入力するかを指定します。\n"
                           "[はい]をクリックすると、入力された金額を数量で割った単価を自動的に単価欄に入力"
                           "します。\n注意-単価を算出した場合は、入力された金額が変わることがあります\n　"
                           "　 (金額が数量で割り切れない場合)"));
        m_yes->setToolTip(
            QStringLiteral("金額を数量で割った単価を自動的に単価欄に入力します\n注意-単価を算出した"
                           "場合は、入力された金額が変わることがあります\n　　 (金額が数量で割り切れ"
                           "ない場合)"));
        m_no->setToolTip(QStringLiteral("単価を算出しません。"));
    }
    // The third argument stands in for a missing entry, so はい is preselected until a choice has
    // been stored.
    QPushButton* chosen = m_profile.GetProfileInt(kSection, kEntry, 0) == 0 ? m_yes : m_no;
    chosen->setDefault(true);
    // The focus matters beyond the keyboard: SaveDefaultButton reads it, so choosing 標準設定 without
    // moving stores the current choice again.
    chosen->setFocus();
    QApplication::beep();
}

void CItemTankaCalcDlg::SaveDefaultButton()
{
    // Whatever else has the focus, or no widget at all, is stored as 1.
    m_profile.WriteProfileInt(kSection, kEntry, focusWidget() == m_yes ? 0 : 1);
}

void CItemTankaCalcDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* standard = menu.addAction(QStringLiteral("標準設定(&D)"));
    // exec gives null when the menu is closed without a choice, which does not match the action,
    // so the profile stays as it was.
    if (menu.exec(event->globalPos()) == standard)
        SaveDefaultButton();
}
