// CCnvTaniDlg: the substitution list editor.
#include "export/CnvTaniDlg.h"

#include "export/Cp932Validator.h"
#include "framework/core/Prompter.h"
#include "settings/HelperFunctions.h"
#include "widgets/DialogControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace estexport {

namespace {

// Lets the user edit a list of text pairs, before and after, in a table with two input fields
// above it. The table is the working copy: it is filled from m_list once, changed by the add,
// change and delete buttons, and read back into m_list and saved when OK is pressed, so cancelling
// leaves the list as it was. An extra last row marks the end and gives new pairs a place to be
// appended. Selecting a row loads its pair into the fields, and m_lastRow remembers which row they
// were loaded for, so that text being typed is not overwritten.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Trims a copy and leaves the field's own text as typed. Input that trims down to nothing is then
// refused by takeFields as empty.
std::string trimmedText(const QLineEdit* field)
{
    std::string s = field->text().toStdString();
    settings::TrimString(s);
    return s;
}

} // namespace

// Takes the list by value, so the caller's copy is untouched by the edits; the prompter is kept by
// reference and must outlive the dialog.
CCnvTaniDlg::CCnvTaniDlg(TaniList list, framework::Prompter& prompter, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_list(std::move(list)), m_prompter(prompter), m_showToolTips(showToolTips)
{
    setWindowTitle(QStringLiteral("文字変換設定"));
    m_rows = new QTableWidget(0, 2, this);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("変換前文字"), QStringLiteral("変換後文字")});
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place, so each new or changed pair passes through the fields and
    // the checks of takeFields.
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setShowGrid(true);
    m_rows->verticalHeader()->hide();
    m_rows->setColumnWidth(0, 75);
    m_rows->setColumnWidth(1, 75);
    m_before = new QLineEdit(this);
    m_after = new QLineEdit(this);
    // The limit counts bytes, not characters. setValidator does not take ownership, so each
    // validator gets its field as parent.
    for (QLineEdit* field : {m_before, m_after})
        field->setValidator(new Cp932Validator(TaniList::kMaxTextBytes, false, field));
    m_add = new QPushButton(QStringLiteral("新規追加(&N)"), this);
    m_change = new QPushButton(QStringLiteral("変更(&E)"), this);
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_rows, 1968);
    dialogs::setControlId(m_before, 1969);
    dialogs::setControlId(m_after, 1970);
    dialogs::setControlId(m_add, 1965);
    dialogs::setControlId(m_change, 1966);
    dialogs::setControlId(m_delete, 1967);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* listLabel = new QLabel(QStringLiteral("文字変換設定(&S)"), this);
    listLabel->setBuddy(m_rows);
    auto* beforeLabel = new QLabel(QStringLiteral("変換前文字(&F)"), this);
    beforeLabel->setBuddy(m_before);
    auto* afterLabel = new QLabel(QStringLiteral("変換後文字(&A)"), this);
    afterLabel->setBuddy(m_after);
    auto* fields = new QGridLayout;
    fields->addWidget(beforeLabel, 0, 0);
    fields->addWidget(m_before, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("→"), this), 1, 1);
    fields->addWidget(afterLabel, 0, 2);
    fields->addWidget(m_after, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("→"), this), 1, 3);
    auto* edit = new QVBoxLayout;
    edit->addWidget(m_add);
    edit->addWidget(m_change);
    edit->addWidget(m_delete);
    fields->addLayout(edit, 0, 4, 2, 1);
    auto* buttons = dialogs::buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(listLabel);
    layout->addWidget(m_rows);
    layout->addLayout(buttons);

    // This signal also comes when just the column changes; onRowChanged compares the row with
    // m_lastRow, so a move within a pair's row keeps the typed text.
    connect(m_rows, &QTableWidget::currentCellChanged, this, [this] { onRowChanged(); });
    connect(m_add, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(m_change, &QPushButton::clicked, this, [this] { onChange(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    // Comes last because it ends in onRowChanged, which uses the fields and the buttons.
    fillRows();
}

bool CCnvTaniDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    dialogs::setToolTips(
        m_showToolTips,
        {{this, "見積書で使用している外字などの特殊文字を別の文字に変換する為の設定をします。\n"
                "外字はQuovexがセットアップされているパソコン意外では正常に表示・印刷が出来ませんので"
                "ここで設定した内容で変換が必要です。\n\n※この設定は通常は変更しないでください。"},
         {m_before, "変換元の文字列を入力します。"},
         {m_after, "変換前文字を変換する文字を入力します。"},
         {m_rows, "設定されている変換前文字と変換後文字を表示します。"},
         {m_add, "変換前文字と変換後文字を文字変換設定のカーソル位置に追加します。"},
         {m_change, "変換前文字と変換後文字を文字変換設定のカーソル位置に上書します。"},
         {m_delete, "文字変換設定のカーソル位置の設定を削除します。"},
         {m_ok, "変更内容を保存して設定を終了します。"},
         {m_cancel, "設定を取り消して終了します。"}});
    return true;
}

// The index of the end marker, which is also the number of pairs: three pairs fill rows 0 to 2 and
// the marker is row 3. The marker has to stay the last row, as the other methods find it by
// position.
int CCnvTaniDlg::endRow() const
{
    return m_rows->rowCount() - 1;
}

// Puts new items into both cells; the table owns them and deletes the ones they replace. The row
// must exist already, since setItem does not add rows.
void CCnvTaniDlg::setRow(int row, const SubstitutionPair& pair)
{
    m_rows->setItem(row, 0, new QTableWidgetItem(q(pair.before)));
    m_rows->setItem(row, 1, new QTableWidgetItem(q(pair.after)));
}

// Gives the table one row more than there are pairs and writes the end marker into it. With an
// empty list the marker is row 0, so the fields start empty and change and delete are disabled.
void CCnvTaniDlg::fillRows()
{
    const auto& pairs = m_list.pairs();
    m_rows->setRowCount(static_cast<int>(pairs.size()) + 1);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        setRow(static_cast<int>(i), pairs[i]);
    setRow(static_cast<int>(pairs.size()), {kEndRow, ""});
    m_rows->setCurrentCell(0, 0);
    // Called directly as well, since setCurrentCell sends no signal when the cell is already
    // current.
    onRowChanged();
}

// Matches buttons and fields to the current row. On the end marker, or with no current row, there
// is no pair to change or delete, and the fields are cleared for a new one; on a pair's row they
// are loaded only if the row differs from m_lastRow.
void CCnvTaniDlg::onRowChanged()
{
    const int row = m_rows->currentRow();
    const bool end = row < 0 || row == endRow();
    m_change->setEnabled(!end);
    m_delete->setEnabled(!end);
    if (end) {
        m_before->clear();
        m_after->clear();
    } else if (row != m_lastRow) {
        m_before->setText(m_rows->item(row, 0)->text());
        m_after->setText(m_rows->item(row, 1)->text());
    }
    m_lastRow = row;
}

// Reads both fields into the pair and returns whether it may be used; on false the pair has been
// overwritten all the same and must be dropped. The checks stop at the first problem, show one
// message and put the focus on the field to correct. For instance, turning "a" into "ab" is
// refused, because the result contains "a" again.
bool CCnvTaniDlg::takeFields(SubstitutionPair& pair)
{
    pair = {trimmedText(m_before), trimmedText(m_after)};
    const unsigned flags = framework::MB_OK | framework::MB_ICONWARNING;
    if (pair.before.empty()) {
        m_prompter.MessageBox("変換前文字の入力が不正です。", "ｴﾗｰ", flags);
        m_before->setFocus();
        return false;
    }
    if (pair.after.empty()) {
        m_prompter.MessageBox("変換後文字の入力が不正です。", "ｴﾗｰ", flags);
        m_after->setFocus();
        return false;
    }
    if (TaniList::CheckPair(pair) != TaniList::PairProblem::None) {
        // Replacing again from the start would never end: every replacement brings the before text back.
        m_prompter.MessageBox("変換後文字に変換前文字が含まれているため、変換が終わりません。\n"
                              "別の文字を入力してください。",
                              "ｴﾗｰ", flags);
        m_after->setFocus();
        return false;
    }
    return true;
}

void CCnvTaniDlg::onAdd()
{
    SubstitutionPair pair;
    if (!takeFields(pair))
        return;
    // The new pair goes in front of the current row. On the end marker that appends it: with three
    // pairs it becomes row 3 and the marker moves to row 4.
    const int row = m_rows->currentRow() >= 0 ? m_rows->currentRow() : endRow();
    m_rows->insertRow(row);
    setRow(row, pair);
    // Set before the cell changes, so that onRowChanged takes the fields as loaded for this row
    // and leaves them as typed.
    m_lastRow = row;
    m_rows->setCurrentCell(row, 0);
    onRowChanged();
}

void CCnvTaniDlg::onChange()
{
    const int row = m_rows->currentRow();
    // The button is disabled on these rows; the check here also keeps the end marker from being
    // overwritten by a pair.
    if (row < 0 || row == endRow())
        return;
    SubstitutionPair pair;
    if (!takeFields(pair))
        return;
    setRow(row, pair);
}

void CCnvTaniDlg::onDelete()
{
    const int row = m_rows->currentRow();
    if (row < 0 || row == endRow())
        return;
    if (m_prompter.MessageBox("選択されている行を削除します、よろしいですか？", "削除確認",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    m_rows->removeRow(row);
    // No row and no missing row (-1) has this value, so the fields are loaded again even though
    // the index stays the same: after deleting row 1 of three, the former row 2 is row 1. It is
    // set after removeRow, which can move the current cell and so change m_lastRow itself.
    m_lastRow = -2;
    // After the last pair is deleted, its index is that of the end marker, which becomes current.
    m_rows->setCurrentCell(std::min(row, endRow()), 0);
    onRowChanged();
}

void CCnvTaniDlg::onOK()
{
    std::vector<SubstitutionPair> pairs;
    // Stops before the end marker, so its text never becomes a pair. Both cells of each row have
    // an item, because rows are filled through setRow.
    for (int row = 0; row < endRow(); ++row)
        pairs.push_back(
            {m_rows->item(row, 0)->text().toStdString(), m_rows->item(row, 1)->text().toStdString()});
    // Save works on m_list, so the table's pairs have to be put there first.
    m_list.SetPairs(std::move(pairs));
    m_list.Save(m_prompter); // its failure has been shown; the edited pairs stay in use for this run
    accept();
}

} // namespace estexport
