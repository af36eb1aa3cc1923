/*
 * Edits two line-mark rows through one set of fields below a list. The dialog works on its own
 * copy, m_rows, which the caller reads through rows() afterwards. ChooseRow copies a row into the
 * fields, and a change in a field goes through storeCurrent into the copy and on to the list's
 * text. m_current tells which row the fields belong to, and m_filling tells filling apart from
 * typing.
 */
#include "ledgers/LineNoSetDlg.h"

#include "files/ByteLimit.h"
#include "widgets/DialogControls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ledgers {

QStringList CLineNoSetDlg::RowTexts(int level, const settings::LineNoRow& row)
{
    // An index outside the table yields an empty text instead of reading past its end. With level
    // 0, text "(?)", Flag 2 and Data 1 the row reads "1階層", "(?)", "数字", "中央".
    const auto name = [](const auto& names, int index) {
        return index >= 0 && index < static_cast<int>(names.size())
                   ? QString::fromUtf8(names[static_cast<std::size_t>(index)])
                   : QString();
    };
    return {QStringLiteral("%1階層").arg(level + 1), QString::fromStdString(row.Text.str()),
            name(kKinds, row.Flag), name(kPlacements, row.Data)};
}

CLineNoSetDlg::CLineNoSetDlg(std::array<settings::LineNoRow, 2> rows, int startRow, bool showToolTips,
                             QWidget* parent)
    : CDialogX(IDD, parent), m_rows(std::move(rows))
{
    setWindowTitle(QStringLiteral("行記号設定の編集"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QStringLiteral("階層"), QStringLiteral("ﾌｫｰﾏｯﾄ文字"), QStringLiteral("記号"),
                             QStringLiteral("配置")});
    m_list->setRootIsDecorated(false);
    for (int r = 0; r < 2; ++r)
        m_list->addTopLevelItem(new QTreeWidgetItem(RowTexts(r, m_rows[static_cast<std::size_t>(r)])));
    layout->addWidget(m_list);
    m_group = new QGroupBox(this);
    auto* form = new QFormLayout(m_group);
    m_format = new QLineEdit(m_group);
    files::LimitBytes(m_format, kFormatBytes);
    m_kind = new QComboBox(m_group);
    for (const char* k : kKinds)
        m_kind->addItem(QString::fromUtf8(k));
    m_placement = new QComboBox(m_group);
    for (const char* p : kPlacements)
        m_placement->addItem(QString::fromUtf8(p));
    form->addRow(QStringLiteral("ﾌｫｰﾏｯﾄ文字列(&F)"), m_format);
    form->addRow(QStringLiteral("記号(&M)"), m_kind);
    form->addRow(QStringLiteral("配置(&P)"), m_placement);
    layout->addWidget(m_group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLineNoSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLineNoSetDlg::reject);
    layout->addWidget(buttons);
    if (showToolTips) {
        m_format->setToolTip(
            QStringLiteral("フォーマット文字を入力します\n必ず?を入力してください、?の部分に[記号]で選択"
                           "された文字が代入されます"));
        m_kind->setToolTip(QStringLiteral("フォーマット文字内の?部分に代入して印刷する文字を選択します"));
        m_placement->setToolTip(QStringLiteral("記号印刷欄に印刷するときの配置を選択します"));
    }
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ChooseRow(m_list->indexOfTopLevelItem(item)); });
    connect(m_format, &QLineEdit::textChanged, this, [this] { storeCurrent(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { storeCurrent(); });
    connect(m_placement, &QComboBox::currentIndexChanged, this, [this] { storeCurrent(); });
    // Clamped because ChooseRow ignores other rows: m_current would stay -1 and storeCurrent would
    // drop every edit.
    ChooseRow(std::clamp(startRow, 0, 1));
    dialogs::setControlId(m_list, 1608);
    dialogs::setControlId(m_group, 1622);
    dialogs::setControlId(m_format, 1609);
    dialogs::setControlId(m_kind, 1606);
    dialogs::setControlId(m_placement, 1607);
}

void CLineNoSetDlg::ChooseRow(int row)
{
    if (row < 0 || row > 1 || row == m_current)
        return;
    m_current = row;
    const settings::LineNoRow& r = m_rows[static_cast<std::size_t>(row)];
    // Setting a field raises its change signal. Without the flag, storeCurrent would run after the
    // text is set and write the previous row's kind and placement into this record before they are
    // read from it.
    m_filling = true;
    m_format->setText(QString::fromStdString(r.Text.str()));
    // An out-of-range value is only shown clamped: a Flag of 7 appears as the last kind, and the
    // record keeps 7 until a field is edited, when storeCurrent writes all three values.
    m_kind->setCurrentIndex(std::clamp(static_cast<int>(r.Flag), 0, 3));
    m_placement->setCurrentIndex(std::clamp(r.Data, 0, 2));
    m_filling = false;
    m_group->setTitle(QStringLiteral("%1階層の設定").arg(row + 1));
    // This signals back into ChooseRow, which returns at once because m_current already equals the
    // row.
    m_list->setCurrentItem(m_list->topLevelItem(row));
}

void CLineNoSetDlg::storeCurrent()
{
    if (m_filling || m_current < 0)
        return;
    settings::LineNoRow& r = m_rows[static_cast<std::size_t>(m_current)];
    r.Text = m_format->text().toStdString();
    r.Flag = static_cast<std::uint8_t>(m_kind->currentIndex());
    r.Data = m_placement->currentIndex();
    refreshRow(m_current);
}

void CLineNoSetDlg::refreshRow(int row)
{
    const QStringList texts = RowTexts(row, m_rows[static_cast<std::size_t>(row)]);
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    for (int c = 0; c < texts.size(); ++c)
        item->setText(c, texts[c]);
}

} // namespace ledgers
