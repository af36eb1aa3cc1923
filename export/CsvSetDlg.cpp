// CCsvSetDlg: the CSV item-group editor.
#include "export/CsvSetDlg.h"

#include "export/Cp932Validator.h"
#include "export/ListSetBox_c.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace estexport {

namespace {

// Edits one CSV item group at a time: the database rows fill the combo, the chosen group is loaded
// into m_group, shown in the controls, and read back from them when it is saved. Edits only set
// m_changed; saveIfChanged then writes them under m_currentId, so it has to run before that id
// moves to another group. Code that changes the combo itself blocks its signals and loads the
// group explicitly, because the combo's signal would otherwise start a save and load of its own.
// The chosen list ends with a marker row of id -1, which marks where the items stop and gives a
// place to insert behind the last one.
constexpr int kIdRole = Qt::UserRole;
// Holds the group's m_NO beside its id; selectGroup enables the options only for groups where it
// is 0.
constexpr int kNoRole = Qt::UserRole + 1;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The id travels in the row itself, so a row that is dragged keeps it and StoreGroup can rebuild
// the items from the list alone. The row has no owner until the caller adds it to a list.
QListWidgetItem* itemOf(const CsvItem& item)
{
    auto* row = new QListWidgetItem(q(item.caption));
    row->setData(kIdRole, item.id);
    return row;
}

} // namespace

CCsvSetDlg::CCsvSetDlg(estdata::RecordsetHost& host, const std::filesystem::path& database, long currentId,
                       framework::Prompter& prompter, bool showToolTips, NameAsker askName, QWidget* parent)
    : CDialogX(IDD, parent), m_host(host), m_prompter(prompter), m_showToolTips(showToolTips),
      m_askName(std::move(askName)), m_groups(host, database), m_currentId(currentId)
{
    setWindowTitle(QStringLiteral("CSV変換項目設定"));
    m_combo = new QComboBox(this);
    m_available = new QListWidget(this);
    m_chosen = new CListSetBox_c(this);
    m_insert = new QPushButton(QStringLiteral("==>(&S)"), this);
    m_remove = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_etcSet = new QCheckBox(QStringLiteral("各種設定(&T)"), this);
    m_pageLineLabel = new QLabel(QStringLiteral("1ページの行数[未使用](&L)"), this);
    m_pageLine = new QLineEdit(this);
    m_pageLine->setMaxLength(4);
    m_separatorLabel = new QLabel(QStringLiteral("ページ間の区切り文字(&P)"), this);
    m_separator = new QLineEdit(this);
    // One printable single-byte character: the first byte of a double-byte one would make every
    // separator line of the CSV invalid code page 932.
    m_separator->setValidator(new Cp932Validator(1, true, m_separator));
    m_pageSeparation = new QCheckBox(QStringLiteral("ページで区切る(&U)"), this);
    m_unused = new QCheckBox(QStringLiteral("未使用(&A)"), this);
    m_new = new QPushButton(QStringLiteral("新規作成"), this);
    m_deleteGroup = new QPushButton(QStringLiteral("削除"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_ok->setDefault(true);
    m_pageLineLabel->setBuddy(m_pageLine);
    m_separatorLabel->setBuddy(m_separator);
    dialogs::setControlId(m_combo, 1883);
    dialogs::setControlId(m_available, 1886);
    dialogs::setControlId(m_chosen, 1724);
    dialogs::setControlId(m_insert, 1888);
    dialogs::setControlId(m_remove, 1887);
    dialogs::setControlId(m_etcSet, 1884);
    dialogs::setControlId(m_pageLineLabel, 1891);
    dialogs::setControlId(m_pageLine, 1473);
    dialogs::setControlId(m_separatorLabel, 1892);
    dialogs::setControlId(m_separator, 1885);
    dialogs::setControlId(m_pageSeparation, 1889);
    dialogs::setControlId(m_unused, 1890);
    dialogs::setControlId(m_new, 5);
    dialogs::setControlId(m_deleteGroup, 8);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(m_combo, 1);
    groupRow->addWidget(m_new);
    groupRow->addWidget(m_deleteGroup);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("コピー項目一覧"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("コピー設定"), this), 0, 2);
    lists->addWidget(m_available, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(m_insert);
    middle->addWidget(m_remove);
    middle->addStretch();
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_chosen, 1, 2);
    auto* options = new QGroupBox(this);
    auto* optionLayout = new QGridLayout(options);
    optionLayout->addWidget(m_etcSet, 0, 0, 1, 2);
    optionLayout->addWidget(m_pageLineLabel, 1, 0);
    optionLayout->addWidget(m_pageLine, 1, 1);
    optionLayout->addWidget(m_separatorLabel, 2, 0);
    optionLayout->addWidget(m_separator, 2, 1);
    optionLayout->addWidget(m_pageSeparation, 3, 0, 1, 2);
    optionLayout->addWidget(m_unused, 4, 0, 1, 2);
    auto* buttons = dialogs::buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groupRow);
    layout->addLayout(lists);
    layout->addWidget(options);
    layout->addLayout(buttons);

    // This signal also comes when code changes the index, which is why start, onNewGroup and
    // onDeleteGroup block it while they work on the combo.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) { selectGroup(index); });
    connect(m_etcSet, &QCheckBox::clicked, this, [this] {
        optionStep();
        markChanged();
    });
    // textEdited, like clicked on the check boxes, comes only from the user's input and not from
    // setText or setChecked, so filling the controls does not count as an edit.
    connect(m_pageLine, &QLineEdit::textEdited, this, [this] { markChanged(); });
    connect(m_separator, &QLineEdit::textEdited, this, [this] { markChanged(); });
    connect(m_pageSeparation, &QCheckBox::clicked, this, [this] { markChanged(); });
    connect(m_unused, &QCheckBox::clicked, this, [this] { markChanged(); });
    connect(m_insert, &QPushButton::clicked, this, [this] { onInsert(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { onRemove(); });
    connect(m_chosen, &QListWidget::currentRowChanged, this, [this] { onChosenRowChanged(); });
    // The list calls this only when a row really changed its place, so dropping a row where it
    // already was leaves the group unchanged.
    m_chosen->setMovedHandler([this](int, int) { markChanged(); });
    connect(m_new, &QPushButton::clicked, this, [this] { onNewGroup(); });
    connect(m_deleteGroup, &QPushButton::clicked, this, [this] { onDeleteGroup(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { onOK(); });
    // Cancel skips saveIfChanged, so the pending edits of the group on show are dropped. Groups
    // saved, added or deleted earlier in the dialog are not restored here.
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    // Has to come last: it fills the controls created above and relies on the connections being in
    // place.
    start();
}

CCsvSetDlg::~CCsvSetDlg() = default;

bool CCsvSetDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    dialogs::setToolTips(m_showToolTips, {{this, "CSV形式で保存する項目と順番を設定します。"}});
    return true;
}

// Ignores changes made while m_showing is set, that is, while the dialog itself fills the
// controls.
void CCsvSetDlg::markChanged()
{
    if (!m_showing)
        m_changed = true;
}

// Runs a database call and turns an exception into a message and false, so that none escapes into
// Qt's event handling. start, onNewGroup and onDeleteGroup stop their work on false.
bool CCsvSetDlg::dbCall(const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        m_prompter.MessageBox(e.what(), "", framework::MB_OKCANCEL | framework::MB_ICONERROR);
        return false;
    }
}

int CCsvSetDlg::endMarkerRow() const
{
    return m_chosen->count() - 1;
}

// Fills the left list once, reads all groups into memory and offers all but the first in the
// combo, then shows the wanted one through selectGroup.
void CCsvSetDlg::start()
{
    for (const CsvItem& item : CsvItemChoices())
        m_available->addItem(itemOf(item));
    m_available->setCurrentRow(0);

    struct Row
    {
        long id;
        std::string name;
        short no;
    };
    std::vector<Row> rows;
    const bool read = dbCall([&] {
        m_groups.Open();
        for (; !m_groups.IsEOF(); m_groups.MoveNext())
            rows.push_back({m_groups.m_ID, m_groups.m_GRPNAME, m_groups.m_NO});
    });
    m_showing = true;
    // With fewer than two rows there is no group to offer. The id -1 keeps saveIfChanged from
    // writing, the list holds just the marker, and the options stay disabled because m_editable is
    // still false.
    if (!read || rows.size() < 2) {
        m_currentId = -1;
        m_chosen->addItem(itemOf({-1, kEndMarker}));
        m_chosen->setCurrentRow(0);
        m_showing = false;
        optionStep();
        onChosenRowChanged();
        return;
    }
    // The first row's id is never in the combo, so the search below finds no match and selected
    // stays 0, the first group offered. An unknown id ends the same way.
    if (m_currentId <= 0)
        m_currentId = rows.front().id;
    int selected = 0;
    {
        // Adding the first entry to an empty combo already makes it current. Without the block
        // selectGroup would run at that moment, before the entry has its id.
        const QSignalBlocker block(m_combo);
        // The first row is the database's own and never offered.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            m_combo->addItem(q(rows[i].name));
            m_combo->setItemData(m_combo->count() - 1, static_cast<qlonglong>(rows[i].id), kIdRole);
            m_combo->setItemData(m_combo->count() - 1, rows[i].no, kNoRole);
            if (rows[i].id == m_currentId)
                selected = m_combo->count() - 1;
        }
        m_combo->setCurrentIndex(selected);
    }
    m_showing = false;
    // Loads the group explicitly, since the signal for the index set above was blocked. m_changed
    // is still false, so nothing is saved on the way.
    selectGroup(selected);
}

// Does nothing without an edit or without a group (id -1). Callers run it while m_currentId still
// names the group the edits belong to; once the id has moved on, they would be written to the
// wrong group.
void CCsvSetDlg::saveIfChanged()
{
    if (!m_changed || m_currentId < 0)
        return;
    StoreGroup();
    dbCall([&] { m_groups.SaveGroup(m_currentId, m_group); });
    m_changed = false;
}

// Saves the group being left, then loads and shows the one at the combo row. An index of -1, as an
// emptied combo reports, is ignored.
void CCsvSetDlg::selectGroup(int index)
{
    if (index < 0)
        return;
    saveIfChanged();
    m_currentId = static_cast<long>(m_combo->itemData(index, kIdRole).toLongLong());
    dbCall([&] { m_groups.LoadGroup(m_currentId, m_group); });
    ShowGroup();
    m_editable = m_combo->itemData(index, kNoRole).toInt() == 0;
    optionStep();
}

// The check box itself depends on m_editable, and the other options on both m_editable and the
// check. Disabled controls keep their values, and StoreGroup still reads them.
void CCsvSetDlg::optionStep()
{
    m_etcSet->setEnabled(m_editable);
    const bool on = m_editable && m_etcSet->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_separator, m_separatorLabel, m_pageLine,
                                                      m_pageLineLabel, m_unused, m_pageSeparation})
        w->setEnabled(on);
}

void CCsvSetDlg::ShowGroup()
{
    m_showing = true;
    m_chosen->clear();
    for (const CsvItem& item : m_group.items.items())
        m_chosen->addItem(itemOf(item));
    // The marker is added after the items and carries id -1, at which StoreGroup stops reading.
    m_chosen->addItem(itemOf({-1, kEndMarker}));
    m_chosen->setCurrentRow(0);
    const CsvGroupOptions& o = m_group.options;
    m_etcSet->setChecked(o.ETC_SET);
    m_pageLine->setText(QString::number(o.PAGELINE));
    // A code of 0, or one that IsSeparatorCode refuses, shows as an empty field; others show as
    // their one character, so 0xB1 would appear as a half-width katakana letter.
    m_separator->setText(o.PAGESPC != 0 && CsvGroupOptions::IsSeparatorCode(o.PAGESPC)
                             ? q(platform::cp932::toUtf8(std::string(1, static_cast<char>(o.PAGESPC))))
                             : QString());
    m_pageSeparation->setChecked(o.UCHIWAKE_CNV);
    m_unused->setChecked(o.SAIMOKU_CNV);
    m_showing = false;
    // Sets the delete button explicitly: a group without items has only the marker, which must not
    // be removable.
    onChosenRowChanged();
}

// Reads the list down to the marker first and checks the line count after that, so the items are
// already in m_group when the check fails.
bool CCsvSetDlg::StoreGroup()
{
    std::vector<CsvItem> items;
    for (int row = 0; row < m_chosen->count() && items.size() <= CsvItemTable::kMaxItems; ++row) {
        const QListWidgetItem* item = m_chosen->item(row);
        const int id = item->data(kIdRole).toInt();
        if (id == -1)
            break;
        items.push_back({id, item->text().toStdString()});
    }
    m_group.items.SetItems(items);

    bool ok = false;
    const int lines = m_pageLine->text().trimmed().toInt(&ok);
    // The field's limit of four characters still lets through an empty text, "0" or "-999"; the
    // first fails the conversion, the others the range.
    if (!ok || lines < 1 || lines > 9999) {
        m_prompter.MessageBox("1 から 9999 までの整数を入力してください。", "",
                              framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    CsvGroupOptions& o = m_group.options;
    o.ETC_SET = m_etcSet->isChecked();
    o.PAGELINE = lines;
    const std::string separator = platform::cp932::fromUtf8(m_separator->text().toStdString());
    // The cast keeps codes above 0x7F positive: 0xB1 becomes 177, where a signed char would give
    // -79. An empty field gives 0, no separator.
    const int code = separator.size() == 1 ? static_cast<unsigned char>(separator[0]) : 0;
    o.PAGESPC = CsvGroupOptions::IsSeparatorCode(code) ? code : 0;
    o.UCHIWAKE_CNV = m_pageSeparation->isChecked();
    o.SAIMOKU_CNV = m_unused->isChecked();
    return true;
}

void CCsvSetDlg::onChosenRowChanged()
{
    const int row = m_chosen->currentRow();
    m_remove->setEnabled(row >= 0 && row != endMarkerRow());
}

void CCsvSetDlg::onInsert()
{
    const int from = m_available->currentRow();
    const int before = m_chosen->currentRow();
    if (from < 0 || before < 0)
        return;
    markChanged();
    // The count includes the marker, so a list of kMaxItems items has kMaxItems + 1 rows and takes
    // no more.
    if (m_chosen->count() > static_cast<int>(CsvItemTable::kMaxItems)) {
        m_prompter.MessageBox("これ以上設定できません。", "行コピー設定(ﾀﾌﾞ区切)",
                              framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    // start added the left rows in the order of CsvItemChoices, so the row number is also the
    // index of the choice. That list must not be sorted or filtered without changing this.
    const CsvItem& choice = CsvItemChoices()[static_cast<std::size_t>(from)];
    m_chosen->insertItem(before, itemOf(choice));
    // The selection stays on the row it was on, so further items go in after this one.
    m_chosen->setCurrentRow(before + 1);
}

// Removes the selected item but never the marker. The next row moves up and becomes current: with
// two items and the marker, deleting row 1 leaves the marker selected at row 1.
void CCsvSetDlg::onRemove()
{
    const int row = m_chosen->currentRow();
    if (row < 0 || row == endMarkerRow())
        return;
    // takeItem hands the row over to the caller, so it has to be deleted here.
    delete m_chosen->takeItem(row);
    m_chosen->setCurrentRow(std::min(row, endMarkerRow()));
    markChanged();
}

std::optional<std::string> CCsvSetDlg::defaultAskName(const std::string& proposed)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("CSV変換設定の新規作成"),
                                               QStringLiteral("新しい変換設定名を入力して下さい"),
                                               QLineEdit::Normal, q(proposed), &ok);
    if (!ok)
        return std::nullopt;
    // Trimming makes a name of spaces empty, which onNewGroup treats like cancel.
    return name.trimmed().toStdString();
}

// Asks until the name is new or the user gives up, saves the group on show, then adds the new one
// and makes it current. If adding fails, the previous group stays selected.
void CCsvSetDlg::onNewGroup()
{
    std::string name;
    while (true) {
        const std::optional<std::string> asked =
            m_askName ? m_askName(m_lastName) : defaultAskName(m_lastName);
        if (!asked || asked->empty())
            return;
        name = *asked;
        m_lastName = name;
        // MatchFixedString compares without regard to case, so "abc" is refused when "ABC" exists.
        if (m_combo->findText(q(name), Qt::MatchFixedString) < 0)
            break;
        m_prompter.MessageBox("同一名が既に存在する為 登録できませんでした", "エラー",
                              framework::MB_OK | framework::MB_ICONINFORMATION);
    }
    saveIfChanged();
    long id = -1;
    if (!dbCall([&] { id = m_groups.AddGroup(name); }))
        return;
    {
        const QSignalBlocker block(m_combo);
        m_combo->addItem(q(name));
        m_combo->setItemData(m_combo->count() - 1, static_cast<qlonglong>(id), kIdRole);
        m_combo->setItemData(m_combo->count() - 1, 0, kNoRole);
        m_combo->setCurrentIndex(m_combo->count() - 1);
    }
    m_currentId = id;
    dbCall([&] { m_groups.LoadGroup(id, m_group); });
    // A new group starts with an empty list, while its options are those just loaded.
    m_group.items.Clear();
    ShowGroup();
    m_editable = true;
    optionStep();
    m_changed = false;
}

void CCsvSetDlg::onDeleteGroup()
{
    const int index = m_combo->currentIndex();
    if (index < 0)
        return;
    if (m_prompter.MessageBox(
            "変換設定 [" + m_combo->currentText().toStdString() + "] を削除して良いですか。", "削除確認",
            framework::MB_OKCANCEL | framework::MB_ICONQUESTION) != framework::IDOK)
        return;
    if (!dbCall([&] { m_groups.DeleteGroup(m_currentId); }))
        return;
    // Drops pending edits before another group is selected; otherwise selectGroup would save them
    // under the id just deleted.
    m_changed = false;
    {
        const QSignalBlocker block(m_combo);
        m_combo->removeItem(index);
        // Selects the group that moved up, or the new last one: deleting index 2 of three gives
        // min(2, 1) = 1. Deleting the only group gives -1.
        m_combo->setCurrentIndex(std::min(index, m_combo->count() - 1));
    }
    if (m_combo->currentIndex() >= 0) {
        selectGroup(m_combo->currentIndex());
        return;
    }
    // No group is left, so the dialog returns to the state start gives it without groups: id -1,
    // only the marker in the list, options disabled.
    m_currentId = -1;
    m_group = CsvItemGroup{};
    m_group.items.Clear();
    ShowGroup();
    m_editable = false;
    optionStep();
}

void CCsvSetDlg::onOK()
{
    saveIfChanged();
    m_groups.Close();
    accept();
}

} // namespace estexport
