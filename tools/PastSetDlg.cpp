/*
 * Shows two lists, spreadsheet columns A to Z and the estimate fields, and lets the user tie a
 * column to a field. The constructor copies the mapping, the unit flag and the list widths out of
 * the settings, and the buttons change just the rows on screen. Each field row carries its column
 * number as user data, -1 for none, and its text follows from that number. accept() reads the
 * numbers back into the copy, done() picks up the widths, and RunPastSetDialog moves the results
 * into the live settings after the dialog has closed.
 */
#include "tools/PastSetDlg.h"

#include "framework/core/Prompter.h"
#include "platform/text/Format.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"
#include "tools/ControlNumbers.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tools {

namespace {

constexpr int kLetters = 26;

// Numbers count from 1: 3 gives the letter C, since 'A' + 3 - 1 is 'C', and %2d pads a single
// digit to two places. A number outside 1 to 26 gives an empty text, which is how a field without
// a column looks.
QString columnText(int column)
{
    if (column < 1 || column > kLetters)
        return {};
    return QString::fromStdString(platform::Format("%2d列目(%c)", column, 'A' + column - 1));
}

QTreeWidget* list(QWidget* parent, const char* name, const QString& first, const QString& second)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromUtf8(name));
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setHeaderLabels({first, second});
    return tree;
}

} // namespace

CPastSetDlg::CPastSetDlg(framework::Prompter& prompter, const settings::ProgramWideSettings& settings,
                         bool showTips, QWidget* parent)
    : CDialogX(470, parent), m_prompter(prompter), m_list(settings.PasteList),
      m_unitCentred(settings.PaetTaniFlag), m_sizes(settings.PastSetColumnSize)
{
    setWindowTitle(QStringLiteral("行貼り付け設定(タブ区切)"));
    setObjectName(QStringLiteral("PastSetDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_columns = list(this, "columns", QStringLiteral("Excelの列"), QStringLiteral("コピー文字列"));
    m_fields = list(this, "fields", QStringLiteral("見積書項目"), QStringLiteral("貼り付けるExcel列"));
    // The stored order is left list first column, right list first, right list second, left list
    // second, hence entry 3 for the left list's second column. done() must write the same order.
    m_columns->setColumnWidth(0, m_sizes[0]);
    m_columns->setColumnWidth(1, m_sizes[3]);
    m_fields->setColumnWidth(0, m_sizes[1]);
    m_fields->setColumnWidth(1, m_sizes[2]);
    auto* assign = new QPushButton(QStringLiteral("==>(&S)"), this);
    assign->setObjectName(QStringLiteral("assign"));
    m_clear = new QPushButton(QStringLiteral("消去(&D)"), this);
    m_clear->setObjectName(QStringLiteral("clear"));
    auto* preview = new QPushButton(QStringLiteral("コピー文字列の取込(&C)"), this);
    preview->setObjectName(QStringLiteral("preview"));
    // C is the preview button's key.
    m_centre = new QCheckBox(QStringLiteral("単位を中央揃え(&U)"), this);
    m_centre->setObjectName(QStringLiteral("centre"));
    grid->addWidget(dialogs::buddyLabel("貼り付け元の列(MS Excel等)(&L)", m_columns), 0, 0);
    grid->addWidget(dialogs::buddyLabel("細目貼り付け項目設定(&K)", m_fields), 0, 2);
    grid->addWidget(m_columns, 1, 0, 3, 1);
    grid->addWidget(assign, 1, 1);
    grid->addWidget(m_clear, 2, 1);
    grid->addWidget(m_fields, 1, 2, 3, 1);
    grid->addWidget(preview, 4, 0);
    grid->addWidget(m_centre, 4, 2);
    layout->addLayout(grid);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    box->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    for (int n = 1; n <= kLetters; ++n) {
        auto* row = new QTreeWidgetItem(m_columns, {columnText(n), QString()});
        // The number is one more than the row's index. OnAssign reads the number, while OnPreview
        // finds the row by index, so the rows must stay in this order.
        row->setData(0, Qt::UserRole, n);
    }
    for (const settings::PasteListEntry& entry : m_list) {
        auto* row =
            new QTreeWidgetItem(m_fields, {QString::fromStdString(entry.Caption), columnText(entry.Order)});
        // A stored order outside 1 to 26 becomes -1, and accept() writes that back: an entry with
        // order 0 or 30 holds -1 after OK.
        row->setData(0, Qt::UserRole, entry.Order >= 1 && entry.Order <= kLetters ? entry.Order : -1);
    }
    m_columns->setCurrentItem(m_columns->topLevelItem(0));
    m_fields->setCurrentItem(m_fields->topLevelItem(0));
    m_centre->setChecked(m_unitCentred == 1);
    // The first field became current before the signal below is connected, so the button's state
    // has to be set once by hand.
    enableClear();
    connect(m_fields, &QTreeWidget::currentItemChanged, this, [this] { enableClear(); });
    connect(assign, &QPushButton::clicked, this, [this] { OnAssign(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(preview, &QPushButton::clicked, this, [this] { OnPreview(QApplication::clipboard()->text()); });

    if (showTips) {
        m_columns->setToolTip(QStringLiteral("貼り付け元の項目の一覧が表示されます。"));
        m_fields->setToolTip(QStringLiteral("貼り付けされる見積書の項目一覧が表示されます。"));
        assign->setToolTip(QStringLiteral(
            "選択されているExcelの列項目を選択されている見積書項目の貼り付けるExcel列に挿入します。"));
        m_clear->setToolTip(
            QStringLiteral("細目貼り付け項目設定から選択されている項目の設定を取り消します。"));
        m_centre->setToolTip(QStringLiteral("チェックすると貼り付け時に単位を中央揃えします。"));
        preview->setToolTip(QStringLiteral(
            "現在コピーされている文字列がそれぞれの行に表示されます。\n何列目かの確認ができます。"));
    }
    NumberControls(this, {{"columns", 1869},
                          {"fields", 1870},
                          {"assign", 1871},
                          {"clear", 1872},
                          {"preview", 1873},
                          {"centre", 1874},
                          {"ok", 1},
                          {"cancel", 2}});
}

// Changing a row's data does not emit currentItemChanged, so OnAssign and OnClear call this
// themselves.
void CPastSetDlg::enableClear()
{
    const QTreeWidgetItem* row = m_fields->currentItem();
    m_clear->setEnabled(row && row->data(0, Qt::UserRole).toInt() != -1);
}

void CPastSetDlg::OnAssign()
{
    QTreeWidgetItem* column = m_columns->currentItem();
    QTreeWidgetItem* field = m_fields->currentItem();
    if (!column || !field)
        return;
    // Replaces whatever column the field had. The other fields are not looked at, so one column
    // may feed several of them.
    const int n = column->data(0, Qt::UserRole).toInt();
    field->setText(1, columnText(n));
    field->setData(0, Qt::UserRole, n);
    enableClear();
}

void CPastSetDlg::OnClear()
{
    QTreeWidgetItem* field = m_fields->currentItem();
    if (!field || field->data(0, Qt::UserRole).toInt() == -1)
        return;
    field->setText(1, QString());
    field->setData(0, Qt::UserRole, -1);
    enableClear();
}

void CPastSetDlg::OnPreview(const QString& clipboardText)
{
    // Text without a tab or line break is refused, and the preview shown before stays as it was.
    if (!clipboardText.contains(QLatin1Char('\t')) && !clipboardText.contains(QLatin1Char('\n')) &&
        !clipboardText.contains(QLatin1Char('\r'))) {
        m_prompter.MessageBox("[行]貼り付けが出来るデータはコピーされていませんでした", {},
                              framework::MB_OK | framework::MB_ICONWARNING);
        return;
    }
    QString first = clipboardText;
    // CR LF is looked for first, so a bare line feed ahead of it stays inside its cell; a bare one
    // ends the row when the text has no CR LF. With two lines "a, tab, b" and "c, tab, d", row A
    // shows a, row B shows b and the rest are blanked.
    const qsizetype end = first.indexOf(QLatin1String("\r\n"));
    if (end >= 0)
        first.truncate(end);
    else if (first.indexOf(QLatin1Char('\n')) >= 0)
        first.truncate(first.indexOf(QLatin1Char('\n')));
    const QStringList cells = first.split(QLatin1Char('\t'));
    // All 26 rows are written, so nothing of an earlier preview lingers; cells past the 26th are
    // dropped.
    for (int k = 0; k < kLetters; ++k)
        m_columns->topLevelItem(k)->setText(1, k < cells.size() ? cells[k] : QString());
}

void CPastSetDlg::accept()
{
    // Row i was built from entry i and the list is not sorted, so the index links the two. This
    // has to happen before the base call closes the dialog.
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (const QTreeWidgetItem* row = m_fields->topLevelItem(static_cast<int>(i)))
            m_list[i].Order = row->data(0, Qt::UserRole).toInt();
    m_unitCentred = m_centre->isChecked() ? 1 : 0;
    CDialogX::accept();
}

void CPastSetDlg::done(int result)
{
    // QDialog ends accept and reject alike through done, so the widths are taken on cancel too.
    m_sizes = {m_columns->columnWidth(0), m_fields->columnWidth(0), m_fields->columnWidth(1),
               m_columns->columnWidth(1)};
    CDialogX::done(result);
}

int RunPastSetDialog(services::WindowServices& services, QWidget* parent)
{
    CPastSetDlg dialog(services.prompter, services.settings.Globals(),
                       services.settings.Sys().Option.ShowToolTip == 1, parent);
    const int result = dialog.exec();
    services.settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
        g.PastSetColumnSize = dialog.columnSizes();
        if (result == QDialog::Accepted) {
            g.PasteList = dialog.pasteList();
            g.PaetTaniFlag = dialog.unitCentred();
        }
    });
    return result;
}

} // namespace tools
