// The print-caption editors and list fillers.
#include "print/PrintCaptionEditor.h"

#include "platform/text/Cp932.h"
#include "print/model/PrintCaptionRows.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace print {

namespace {

// Lets the user edit print captions in a dialog and rebuilds the caption lists, also for callers
// outside the dialog. Each edit goes into the record row first and the list item is then rewritten
// from the record, so the list is only a view of m_settings. m_row ties the list, the fields and
// the record together, and m_showing marks the times when code moves the selection and not the
// user. OnInitDialog has to run before any editing, because it fills the list and loads the start
// row into the fields.
template <std::size_t N>
void fillList(QTreeWidget* list, const std::vector<std::array<std::string, N>>& rows,
              const char* const (&headers)[N], const std::vector<int>& widths)
{
    // clear() deletes the items, so only the row number can carry the focus over the rebuild; -1
    // means no row had it.
    const int focused = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    list->clear();
    list->setColumnCount(static_cast<int>(N));
    QStringList labels;
    for (const char* h : headers)
        labels << QString::fromUtf8(h);
    list->setHeaderLabels(labels);
    // The width vector may be short or hold negative entries; those columns keep the width they
    // have. With five columns and widths {60, -1, 80}, only columns 0 and 2 are set here.
    for (std::size_t c = 0; c < N; ++c)
        if (c < widths.size() && widths[c] >= 0)
            list->setColumnWidth(static_cast<int>(c), widths[c]);
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(list);
        for (std::size_t c = 0; c < N; ++c)
            item->setText(static_cast<int>(c), QString::fromStdString(row[c]));
    }
    // The stored widths are the least a column gets: its header and its longest text show whole in the
    // list's font ("   大  内  訳   " is wider here than the widths were made for).
    for (int c = 0; c < static_cast<int>(N); ++c) {
        // QTreeView makes sizeHintForColumn protected, so the call goes through the base class,
        // where it is public; being virtual, it still measures the tree's cells. This has to
        // follow the filling of the rows. A stored 60 with 85 needed becomes 85, while a stored
        // 120 stays.
        const int needed = std::max(static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c),
                                    list->header()->sectionSizeHint(c));
        if (list->columnWidth(c) < needed)
            list->setColumnWidth(c, needed);
    }
    // The new list can be shorter: focus on row 5 is not restored when only five rows (0 to 4)
    // come back.
    if (focused >= 0 && focused < list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(focused));
        list->scrollToItem(list->topLevelItem(focused));
    }
}

} // namespace

void FillUchiwakeStrList(QTreeWidget* list, const settings::EstSetData& settings,
                         const std::vector<int>& widths)
{
    // The captions stand in the order of the cells UchiwakeStrRows delivers. A further column must
    // be added in both places and in the loop of refreshItem, which counts to 5 by itself.
    static const char* const headers[5] = {"階層", "内訳文字", "印刷欄", "印刷", "最下階層"};
    fillList<5>(list, UchiwakeStrRows(settings), headers, widths);
}

void FillTotalStrList(QTreeWidget* list, const settings::EstSetData& settings, const std::vector<int>& widths,
                      bool customEdition)
{
    static const char* const headers[3] = {"階層", "合計文字", "印刷欄"};
    fillList<3>(list, TotalStrRows(settings, customEdition), headers, widths);
}

// Builds either dialog from the kind, with an empty list; the rows come in OnInitDialog. Only
// Breakdown gets the two check boxes, so m_print and m_lowest stay null for Total and must be
// tested before use.
PrintCaptionEditor::PrintCaptionEditor(Kind kind, int templateId, settings::EstSetData settings,
                                       std::vector<int> widths, bool customEdition, bool showToolTips,
                                       QWidget* parent)
    : CDialogX(templateId, parent), m_kind(kind), m_settings(std::move(settings)),
      m_widths(std::move(widths)), m_customEdition(customEdition), m_showToolTips(showToolTips)
{
    const bool breakdown = kind == Kind::Breakdown;
    setWindowTitle(breakdown ? QStringLiteral("内訳文字の編集") : QStringLiteral("合計文字列の編集"));
    auto* listLabel = new QLabel(
        breakdown ? QStringLiteral("内訳文字一覧'(&L)") : QStringLiteral("合計文字列一覧(&L)"), this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    // The list has no caption of its own; as its buddy, the label passes its Alt+L shortcut on to
    // it.
    listLabel->setBuddy(m_list);
    m_textLabel = new QLabel(
        breakdown ? QStringLiteral("1階層目内訳文字(&E)") : QStringLiteral("1階層目合計文字列(&E)"), this);
    m_text = new QLineEdit(this);
    m_textLabel->setBuddy(m_text);
    // Both radio buttons have this box as parent, which makes them exclude each other. onColumn
    // relies on that and looks at m_name alone.
    auto* where = new QGroupBox(QStringLiteral("印刷位置"), this);
    m_name = new QRadioButton(QStringLiteral("名称欄に印刷(&N)"), where);
    m_spec = new QRadioButton(
        breakdown ? QStringLiteral("摘要欄に印刷(&T)") : QStringLiteral("適要欄に印刷(&T)"), where);
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(m_name);
    whereLayout->addWidget(m_spec);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    ok->setDefault(true);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    dialogs::setControlId(m_list, breakdown ? 1495 : 1658);
    dialogs::setControlId(m_text, breakdown ? 1490 : 1659);
    dialogs::setControlId(m_name, breakdown ? 1492 : 1660);
    dialogs::setControlId(m_spec, breakdown ? 1493 : 1661);

    auto* layout = new QGridLayout(this);
    layout->addWidget(listLabel, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0, 1, 2);
    layout->addWidget(m_textLabel, 2, 0, 1, 2);
    layout->addWidget(m_text, 3, 0, 1, 2);
    // Breakdown puts the checks in row 4, the position box in 5 and the buttons in 6; Total has no
    // checks, so the box takes row 4 and the buttons row 5.
    int next = 4;
    if (breakdown) {
        m_print = new QCheckBox(QStringLiteral("内訳文字を印刷する(&P)"), this);
        m_lowest = new QCheckBox(QStringLiteral("最下階層は印刷しない(&R)"), this);
        dialogs::setControlId(m_print, 1491);
        dialogs::setControlId(m_lowest, 1498);
        layout->addWidget(m_print, next, 0);
        layout->addWidget(m_lowest, next, 1);
        ++next;
        // clicked comes from the user's click or shortcut and not from setChecked, so selectRow
        // can load the boxes without writing to the record.
        connect(m_print, &QCheckBox::clicked, this, [this] { onChecks(); });
        connect(m_lowest, &QCheckBox::clicked, this, [this] { onChecks(); });
    }
    layout->addWidget(where, next, 0, 1, 2);
    layout->addLayout(dialogs::buttonRow({ok, cancel}), next + 1, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_text, &QLineEdit::textEdited, this, [this] { onText(); });
    connect(m_text, &QLineEdit::editingFinished, this, [this] { onText(); });
    connect(m_name, &QRadioButton::clicked, this, [this] { onColumn(); });
    connect(m_spec, &QRadioButton::clicked, this, [this] { onColumn(); });
    // selectRow itself changes the current item and would come back here; m_showing stops that
    // round trip. The item is null when the list loses its current row, as in clear().
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !m_showing)
            selectRow(m_list->indexOfTopLevelItem(item));
    });
}

// Outside the custom edition the last total row is held back: with six entries in TotalStr the
// count is 5, in the custom edition 6. That row stays in the record untouched.
int PrintCaptionEditor::rowCount() const
{
    if (m_kind == Kind::Breakdown)
        return static_cast<int>(m_settings.UchiwakeStr.size());
    return static_cast<int>(m_settings.TotalStr.size()) - (m_customEdition ? 0 : 1);
}

// Gives a reference into m_settings, so writing to it changes the record at once. There is no
// range check here; m_row has to be a valid row, which selectRow sees to.
settings::PrintTextRow& PrintCaptionEditor::row()
{
    return m_kind == Kind::Breakdown ? m_settings.UchiwakeStr[static_cast<std::size_t>(m_row)]
                                     : m_settings.TotalStr[static_cast<std::size_t>(m_row)];
}

// Rebuilding the list changes its current item. Without m_showing, the signal would call selectRow
// while the list is only half built.
void PrintCaptionEditor::fill()
{
    m_showing = true;
    if (m_kind == Kind::Breakdown)
        FillUchiwakeStrList(m_list, m_settings, m_widths);
    else
        FillTotalStrList(m_list, m_settings, m_widths, m_customEdition);
    m_showing = false;
}

bool PrintCaptionEditor::OnInitDialog()
{
    CDialogX::OnInitDialog();
    // Captions are Japanese text: the field takes the input method.
    m_text->setAttribute(Qt::WA_InputMethodEnabled, true);
    fill();
    // Needs the filled list, since selectRow looks up the item. A start row of 9 with six rows
    // becomes 5; at least one row is required, or the upper bound would fall below the lower one.
    selectRow(std::clamp(m_startRow, 0, rowCount() - 1));
    const bool breakdown = m_kind == Kind::Breakdown;
    dialogs::setToolTips(
        m_showToolTips,
        {{this, breakdown ? "内訳文字の設定を編集することにより独自の文字列の印刷ができるようになります"
                          : "合計文字の設定を編集することにより独自の文字列の印刷ができるようになります"},
         {m_list,
          breakdown
              ? "内訳文字設定の一覧が表示されます\n変更したい行をクリックして下の内訳文字等を変更してくださ"
                "い"
              : "合計文字設定の一覧が表示されます\n変更したい行をクリックして下の合計文字等を変更してくださ"
                "い"},
         {m_text, breakdown ? "[内訳文字一覧]で選択されている行の階層に印刷する文字列を入力します"
                            : "[合計文字一覧]で選択されている行の階層に印刷する文字列を入力します"},
         {m_name, breakdown ? "内訳文字列を名称欄に印刷します。" : "合計文字列を名称欄に印刷します。"},
         {m_spec, breakdown ? "内訳文字列を摘要欄に印刷します。" : "合計文字列を摘要欄に印刷します。"}});
    // A separate call, because these two boxes exist only for the breakdown captions.
    if (breakdown)
        dialogs::setToolTips(
            m_showToolTips,
            {{m_print, "[内訳文字一覧]で選択されている行の階層で文字列を印刷する場合はチェックします。"},
             {m_lowest,
              "[内訳文字一覧]で選択されている行が工種の最下層の時は印刷しない場合はチェックします。"}});
    return true;
}

// Makes a row current and loads it into the fields; an index out of range changes nothing. Nothing
// has to be saved from the row being left, since onText, onColumn and onChecks have already
// written each edit.
void PrintCaptionEditor::selectRow(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    m_row = index;
    m_showing = true;
    m_list->setCurrentItem(m_list->topLevelItem(index));
    m_list->scrollToItem(m_list->topLevelItem(index));
    const std::string label = m_kind == Kind::Breakdown ? UchiwakeLabel(index) + "の内訳文字(&E)"
                                                        : TotalLabel(index) + "の合計文字(&E)";
    m_textLabel->setText(QString::fromStdString(label));
    // The name flag alone decides the radio button: a row with neither column flag shows as the
    // specification column, and its flags stay as they are until the user clicks.
    const settings::PrintTextRow& r = row();
    m_text->setText(QString::fromStdString(r.Text.str()));
    ((r.Flag & kCaptionNameColumn) ? m_name : m_spec)->setChecked(true);
    // The two boxes are created together, so testing one covers both.
    if (m_print) {
        m_print->setChecked(r.Flag & kCaptionPrint);
        m_lowest->setChecked(r.Flag & kCaptionNotLowest);
    }
    m_showing = false;
}

// Rewrites the cells of the current row only, without a refill, so selection, scroll position and
// column widths stay as the user has them.
void PrintCaptionEditor::refreshItem()
{
    QTreeWidgetItem* item = m_list->topLevelItem(m_row);
    if (!item)
        return;
    if (m_kind == Kind::Breakdown) {
        const auto rows = UchiwakeStrRows(m_settings);
        for (int c = 0; c < 5; ++c)
            item->setText(c, QString::fromStdString(
                                 rows[static_cast<std::size_t>(m_row)][static_cast<std::size_t>(c)]));
    } else {
        // The custom-edition rows are asked for in either edition; m_row indexes them directly and
        // is already held within rowCount().
        const auto rows = TotalStrRows(m_settings, true);
        for (int c = 0; c < 3; ++c)
            item->setText(c, QString::fromStdString(
                                 rows[static_cast<std::size_t>(m_row)][static_cast<std::size_t>(c)]));
    }
}

void PrintCaptionEditor::onText()
{
    if (m_showing)
        return;
    // At most 24 bytes of code page 932: a longer entry is cut where it fits.
    const std::string typed = m_text->text().toStdString();
    // The limit counts bytes, not characters: 13 full-width characters take 26 bytes, so 12 of
    // them (24 bytes) are kept.
    const std::string kept = platform::cp932::left(typed, kTextBytes);
    if (kept != typed) {
        // setText puts the cursor at the end, which would disturb typing in the middle. The old
        // position is put back, but no further than the shortened text reaches. setText does not
        // emit textEdited, so this does not call onText again.
        const int cursor = m_text->cursorPosition();
        m_text->setText(QString::fromStdString(kept));
        m_text->setCursorPosition(std::min(cursor, static_cast<int>(m_text->text().size())));
    }
    row().Text = kept;
    refreshItem();
}

void PrintCaptionEditor::onColumn()
{
    // Sets one column flag and clears the other in a single step, so a row never leaves here with
    // both; the print flags in the same byte are kept.
    settings::PrintTextRow& r = row();
    if (m_name->isChecked())
        r.Flag = static_cast<std::uint8_t>((r.Flag | kCaptionNameColumn) & ~kCaptionSpecColumn);
    else
        r.Flag = static_cast<std::uint8_t>((r.Flag | kCaptionSpecColumn) & ~kCaptionNameColumn);
    refreshItem();
}

void PrintCaptionEditor::onChecks()
{
    // Connected for Breakdown only, where both boxes exist. Either click writes both flags, and
    // the column flags are left alone.
    settings::PrintTextRow& r = row();
    r.Flag =
        static_cast<std::uint8_t>(m_print->isChecked() ? r.Flag | kCaptionPrint : r.Flag & ~kCaptionPrint);
    r.Flag = static_cast<std::uint8_t>(m_lowest->isChecked() ? r.Flag | kCaptionNotLowest
                                                             : r.Flag & ~kCaptionNotLowest);
    refreshItem();
}

// Afterwards the vector has exactly one entry per column, and missing or negative entries have
// given way to real widths, including any that fillList had to enlarge.
void PrintCaptionEditor::storeWidths()
{
    m_widths.resize(static_cast<std::size_t>(m_list->columnCount()));
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_widths[static_cast<std::size_t>(c)] = m_list->columnWidth(c);
}

void PrintCaptionEditor::accept()
{
    // Takes the field over once more, so that text set without an edit signal also reaches the
    // record before the dialog closes.
    onText();
    storeWidths();
    CDialogX::accept();
}

// The edits stay in m_settings and are not rolled back; the dialog result is what tells the opener
// to leave them.
void PrintCaptionEditor::reject()
{
    storeWidths();
    CDialogX::reject();
}

} // namespace print
