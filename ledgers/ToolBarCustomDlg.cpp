/*
 * Shows the main window's toolbars and the document windows' toolbars as one check list. The main
 * bars take the first rows and the six window bars follow, so a row minus the number of main bars
 * is the bit in CWindToolBar. A changed tick goes through onChanged, which either shows or hides
 * the main bar itself or updates the setting and has the windows laid out again. The pointers in
 * mainBars must stay valid while the dialog is open.
 */
#include "ledgers/ToolBarCustomDlg.h"

#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace ledgers {

CToolBarCustomDlg::CToolBarCustomDlg(settings::SystemSettings& settings, Host host, QWidget* parent)
    : CDialogX(IDD, parent), m_settings(settings), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("ツールバーの設定"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("ﾂｰﾙﾊﾞｰ一覧(&L)"), this);
    m_list = new QListWidget(this);
    label->setBuddy(m_list);
    m_buttons = new QPushButton(QStringLiteral("ﾎﾞﾀﾝのｶｽﾀﾏｲｽﾞ"), this);
    auto* close = new QDialogButtonBox(this);
    close->addButton(QStringLiteral("閉じる"), QDialogButtonBox::AcceptRole);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    layout->addWidget(close);

    m_filling = true;
    for (QToolBar* bar : m_host.mainBars) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isHidden tells whether the bar itself was hidden; isVisible would also be false while
        // its main window is not on screen.
        item->setCheckState(!bar->isHidden() ? Qt::Checked : Qt::Unchecked);
    }
    const int bits = m_settings.Globals().CWindToolBar;
    for (int bit = 0; bit < 6; ++bit) {
        auto* item = new QListWidgetItem(QString::fromUtf8(kWindowBars[bit]), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // For example, bits = 5 (binary 101) ticks the first and third window bars.
        item->setCheckState((bits & (1 << bit)) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    m_buttons->setEnabled(false);
    connect(m_list, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { onChanged(m_list->row(item)); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The window bars' rows have no button editor, so the button is enabled on main bar rows
        // alone, and then just when the host supplied editButtons.
        m_buttons->setEnabled(row >= 0 && row < static_cast<int>(m_host.mainBars.size()) &&
                              m_host.editButtons);
    });
    connect(m_buttons, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        if (row >= 0 && row < static_cast<int>(m_host.mainBars.size()) && m_host.editButtons)
            m_host.editButtons(m_host.mainBars[static_cast<std::size_t>(row)]);
    });
    connect(close, &QDialogButtonBox::accepted, this, &CToolBarCustomDlg::accept);
    dialogs::setControlId(m_list, 364);
    dialogs::setControlId(m_buttons, 1060);
}

// A changed state makes the list emit itemChanged, so onChanged applies it as for a click. A row
// outside the list gives a null item and is ignored.
void CToolBarCustomDlg::SetChecked(int row, bool checked)
{
    if (QListWidgetItem* item = m_list->item(row))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CToolBarCustomDlg::windowBits() const
{
    // With 3 main bars the window bars are rows 3 to 8; ticks on rows 3 and 5 give 1 | 4 = 5.
    const int first = static_cast<int>(m_host.mainBars.size());
    int bits = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (m_list->item(first + bit)->checkState() == Qt::Checked)
            bits |= 1 << bit;
    return bits;
}

void CToolBarCustomDlg::onChanged(int row)
{
    // QListWidget::row gives -1 for an item that is not in the list.
    if (m_filling || row < 0)
        return;
    const auto mainCount = static_cast<int>(m_host.mainBars.size());
    if (row < mainCount) {
        m_host.mainBars[static_cast<std::size_t>(row)]->setVisible(m_list->item(row)->checkState() ==
                                                                   Qt::Checked);
        return;
    }
    // Kept at once, with the settings-changed flag raised, so that the choice reaches the profile.
    const int bit = 1 << (row - mainCount);
    const bool on = m_list->item(row)->checkState() == Qt::Checked;
    // Changes one bit and keeps the others. With 3 main bars, row 5 is bit 4: ticking it turns 1
    // into 5, clearing it turns 5 back into 1.
    m_settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
        g.CWindToolBar = on ? (g.CWindToolBar | bit) : (g.CWindToolBar & ~bit);
    });
    // Comes after Modify so that the windows find the new value. The callback is optional, and
    // calling an empty std::function would throw.
    if (m_host.relayoutWindows)
        m_host.relayoutWindows();
}

void CToolBarCustomDlg::accept()
{
    // Assigns the whole value from the list instead of single bits, so the setting agrees with the
    // ticks on closing.
    const int bits = windowBits();
    m_settings.Modify(
        [&](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CWindToolBar = bits; });
    CDialogX::accept();
}

} // namespace ledgers
