/*
 * Fills one list with a fixed catalogue of items and another with the caller's table, and lets the
 * user build an ordered selection from the first in the second. While the dialog is open the
 * second list holds the working state, each row carrying its code in Qt::UserRole. The dialog's
 * own table copy is rewritten from the rows only in accept(), so cancelling leaves it as it was
 * passed in. RunCopySetDialog() then puts an accepted table into the settings.
 */
#include "tools/CopySetDlg.h"

#include "framework/core/Prompter.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "tools/ControlNumbers.h"
#include "widgets/DialogControls.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools {

// The code is what ends up in a table entry's Id; the position here only sets the display order.
// The array size is fixed, so removing a row without lowering the 20 leaves a last item with code
// 0 and a null caption.
const std::array<CopyItem, 20> kCopyItems{{
    {51, "ｺｰﾄﾞ"},         {53, "No."},          {100, "名称(上+下)"}, {54, "名称(上)"}, {55, "名称(下)"},
    {101, "摘要(上+下)"}, {56, "摘要(上)"},     {57, "摘要(下)"},     {58, "数量(上)"}, {59, "数量(下)"},
    {60, "単位(上)"},     {61, "単位(下)"},     {62, "単価(上)"},     {63, "単価(下)"}, {64, "金額(上)"},
    {65, "金額(下)"},     {102, "備考(上+下)"}, {66, "備考(上)"},     {67, "備考(下)"}, {103, "空白"},
}};

namespace {

// The same value as the Id that ends the stored table, so no item may use it as its code.
constexpr int kMarker = -1;
constexpr int kMaxEntries = 50;

QListWidgetItem* entry(const QString& caption, int code)
{
    auto* item = new QListWidgetItem(caption);
    item->setData(Qt::UserRole, code);
    // Only dragging is taken away; other entries can still be dropped below the marker, which
    // keepMarkerLast() repairs.
    if (code == kMarker)
        item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    return item;
}

} // namespace

CCopySetDlg::CCopySetDlg(framework::Prompter& prompter,
                         const std::array<settings::CopyColumnEntry, settings::kCopyColumnCount>& table,
                         bool showTips, QWidget* parent)
    : CDialogX(417, parent), m_prompter(prompter), m_table(table)
{
    setWindowTitle(QStringLiteral("行コピー設定(タブ区切)"));
    setObjectName(QStringLiteral("CopySetDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("available"));
    m_setting = new QListWidget(this);
    m_setting->setObjectName(QStringLiteral("setting"));
    m_setting->setDragDropMode(QAbstractItemView::InternalMove);
    auto* insert = new QPushButton(QStringLiteral("==>(&S)"), this);
    insert->setObjectName(QStringLiteral("insert"));
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_delete->setObjectName(QStringLiteral("delete"));
    grid->addWidget(dialogs::buddyLabel("コピー項目一覧(&L)", m_available), 0, 0);
    grid->addWidget(dialogs::buddyLabel("コピー設定(&K)", m_setting), 0, 2);
    grid->addWidget(m_available, 1, 0, 2, 1);
    grid->addWidget(insert, 1, 1);
    grid->addWidget(m_delete, 2, 1);
    grid->addWidget(m_setting, 1, 2, 2, 1);
    layout->addLayout(grid);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    box->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    // accept() is virtual, so OK reaches the override here that writes the table, although
    // QDialog's is named.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    for (const CopyItem& item : kCopyItems)
        m_available->addItem(entry(QString::fromUtf8(item.caption), item.code));
    m_available->setCurrentRow(0);
    // A full table has no -1 in it; the loop then ends with the array.
    for (const settings::CopyColumnEntry& slot : m_table) {
        if (slot.Id == -1)
            break;
        m_setting->addItem(entry(QString::fromStdString(slot.Caption.str()), slot.Id));
    }
    // Even with an empty table this gives the list a row to select, which OnInsert() needs as its
    // position.
    m_setting->addItem(entry(QStringLiteral("--------"), kMarker));
    m_setting->setCurrentRow(0);
    // Called by hand because the signal is connected only after the first selection.
    enableDelete();
    connect(m_setting, &QListWidget::currentRowChanged, this, [this] { enableDelete(); });
    connect(m_setting->model(), &QAbstractItemModel::rowsMoved, this, [this] { keepMarkerLast(); });
    connect(insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });

    if (showTips) {
        setToolTip(QStringLiteral(
            "・行単位でExcel等の別のソフトウエアに見積書の行を「貼り付け」・「ドラッグドロップ」を行う場合"
            "の項目順序を設定します。\n・行はコピー設定項目順のタブ区切文字として張り付けされます。"));
        m_available->setToolTip(QStringLiteral("コピー項目の一覧が表示されます。"));
        m_setting->setToolTip(
            QStringLiteral("コピーされる項目一覧が表示されます。\nExcelに貼りつけた場合は、上からExcelの[A],"
                           "[B],[C],[D]････の列に貼り付けされます。"));
        insert->setToolTip(
            QStringLiteral("選択されているコピー項目をコピー設定のカーソル位置に挿入します。"));
        m_delete->setToolTip(QStringLiteral("コピー設定から選択されている項目を削除します。"));
    }
    // Controls are looked up by object name, so this must follow the naming above; a name that is
    // not found is skipped silently.
    NumberControls(this, {{"available", 1845},
                          {"setting", 1846},
                          {"insert", 1847},
                          {"delete", 1848},
                          {"ok", 1},
                          {"cancel", 2}});
}

void CCopySetDlg::enableDelete()
{
    const int row = m_setting->currentRow();
    m_delete->setEnabled(row >= 0 && row < m_setting->count() - 1);
}

// Dropping B below the marker gives A, --------, B; the marker is found at row 1 and put back at
// the end: A, B, --------. A marker already last is outside the loop's range, so nothing moves.
void CCopySetDlg::keepMarkerLast()
{
    for (int i = 0; i < m_setting->count() - 1; ++i)
        if (m_setting->item(i)->data(Qt::UserRole).toInt() == kMarker) {
            m_setting->addItem(m_setting->takeItem(i));
            break;
        }
    enableDelete();
}

void CCopySetDlg::OnInsert()
{
    QListWidgetItem* item = m_available->currentItem();
    const int at = m_setting->currentRow();
    if (!item || at < 0)
        return;
    // The count includes the marker: with 49 entries it is 50 and a 50th still goes in; with 50 it
    // is 51 and the insert is refused.
    if (m_setting->count() > kMaxEntries) {
        m_prompter.MessageBox("これ以上設定できません。", "行コピー設定(ﾀﾌﾞ区切)",
                              framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // The new entry takes the selected row and stays selected, so the next one lands before it: A
    // then B inserted into an empty setting gives B, A. The same item may be inserted more than
    // once.
    m_setting->insertItem(at, entry(item->text(), item->data(Qt::UserRole).toInt()));
    m_setting->setCurrentRow(at);
    enableDelete();
}

void CCopySetDlg::OnDelete()
{
    const int row = m_setting->currentRow();
    if (row < 0 || row >= m_setting->count() - 1)
        return;
    // takeItem() hands over ownership, so the item must be deleted here.
    delete m_setting->takeItem(row);
    // The marker guarantees that this row still exists. Deleting the last entry selects the
    // marker, which disables the delete button.
    m_setting->setCurrentRow(row);
    enableDelete();
}

void CCopySetDlg::accept()
{
    // With two entries, slots 0 and 1 are filled, slot 2 meets the marker and later slots lie past
    // the list; all from slot 2 on are cleared, so no old entry survives. The row check comes
    // first because item() returns null past the end.
    for (std::size_t n = 0; n < m_table.size(); ++n) {
        const int row = static_cast<int>(n);
        if (row < m_setting->count() && m_setting->item(row)->data(Qt::UserRole).toInt() != kMarker) {
            m_table[n].Id = m_setting->item(row)->data(Qt::UserRole).toInt();
            m_table[n].Caption = m_setting->item(row)->text().toStdString();
        } else {
            m_table[n].Id = -1;
            m_table[n].Caption = "";
        }
    }
    CDialogX::accept();
}

int RunCopySetDialog(services::WindowServices& services, QWidget* parent)
{
    CCopySetDlg dialog(services.prompter, services.settings.Globals().CopyColumns,
                       services.settings.Sys().Option.ShowToolTip == 1, parent);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        services.settings.Modify(
            [&](settings::SysSetData&, settings::ProgramWideSettings& g) { g.CopyColumns = dialog.table(); });
    return result;
}

} // namespace tools
