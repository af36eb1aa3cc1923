// The layout designer's grid, series paste and duplicate-name dialogs.
#include "cover/DesignDialogs.h"

#include "cover/model/CoverDesign.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cover {

namespace {

// The range is set before the value because a new QSpinBox allows only 0 to 99 and clamps what it
// is given: a grid step of 144 set first would become 99. A value outside minimum and maximum is
// pulled to the nearer limit, so a stored step of 0 shows as 1.
QSpinBox* numberField(QWidget* parent, int id, int minimum, int maximum, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setAlignment(Qt::AlignRight);
    // Numbers only: the input method stays closed in the field.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    dialogs::setControlId(box, id);
    return box;
}

// A sunken label for values the user may read but not edit. It carries a control id like the input
// fields.
QLabel* fixedText(QWidget* parent, const std::string& text, int id)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dialogs::setControlId(label, id);
    return label;
}

// OK and ｷｬﾝｾﾙ at the foot of the dialog.
void addOkCancel(QDialog* dialog, QVBoxLayout* layout)
{
    // Both buttons only end the dialog with accepted or rejected. Neither writes a value back, so
    // the caller has to check the result before it reads the fields.
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), dialog);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addLayout(dialogs::buttonRow({ok, cancel}));
}

// The number as the item list shows it: the first four bytes of the item's list line. It depends
// on ItemListLine keeping the number there; a shorter line comes back whole.
std::string numberOf(const HCtrlData& item)
{
    return ItemListLine(item).substr(0, 4);
}

// Removes white space at both ends and keeps it inside: "  A B " gives "A B". Text of blanks alone
// gives an empty string.
std::string trimmed(const QString& text)
{
    return text.trimmed().toStdString();
}

} // namespace

CGridSetDlg::CGridSetDlg(const GridSettings& settings, QWidget* parent) : CDialogX(IDD, parent)
{
    setWindowTitle(QStringLiteral("ｸﾞﾘｯﾄﾞの設定"));
    // The fields are made before the labels, which take them as arguments. Qt's tab order follows
    // this order of creation too: width, height, snap, show.
    m_width = numberField(this, IDC_WIDTH, 1, kMaxStep, settings.gridX);
    m_height = numberField(this, IDC_HEIGHT, 1, kMaxStep, settings.gridY);
    m_snap = new QCheckBox(QStringLiteral("ｸﾞﾘｯﾄﾞに張付く"), this);
    m_show = new QCheckBox(QStringLiteral("ｸﾞﾘｯﾄﾞ表示"), this);
    m_snap->setChecked(settings.snap);
    m_show->setChecked(settings.showGrid);
    dialogs::setControlId(m_snap, IDC_SNAP);
    dialogs::setControlId(m_show, IDC_SHOW);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(dialogs::buddyLabel("幅(&W)", m_width, this), 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(1/1440ｲﾝﾁ単位)"), this), 0, 2);
    grid->addWidget(dialogs::buddyLabel("高さ(&H)", m_height, this), 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(1/1440ｲﾝﾁ単位)"), this), 1, 2);
    layout->addLayout(grid);
    layout->addWidget(m_snap);
    layout->addWidget(m_show);
    addOkCancel(this, layout);
}

GridSettings CGridSetDlg::settings() const
{
    // The values stand in the member order of GridSettings. Swapping two of the same type would
    // still compile and exchange width with height, or snapping with display.
    return {m_width->value(), m_height->value(), m_snap->isChecked(), m_show->isChecked()};
}

CCopyPasteLDlg::CCopyPasteLDlg(QWidget* parent) : CDialogX(IDD, parent)
{
    setWindowTitle(QStringLiteral("連続貼付け設定"));
    // At least one copy is made, while both offsets may also be 0 or negative. The fields start at
    // 1 each time, as the dialog takes no earlier values.
    m_count = numberField(this, IDC_COUNT, 1, 999, 1);
    m_gridOffset = numberField(this, IDC_GRID_OFFSET, -999, 999, 1);
    m_lineOffset = numberField(this, IDC_LINE_OFFSET, -999, 999, 1);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(dialogs::buddyLabel("貼り付け数(&N)", m_count, this), 0, 0);
    grid->addWidget(m_count, 0, 1);
    grid->addWidget(dialogs::buddyLabel("ｸﾞﾘｯﾄﾞｵﾌｾｯﾄ(&G)", m_gridOffset, this), 1, 0);
    grid->addWidget(m_gridOffset, 1, 1);
    grid->addWidget(dialogs::buddyLabel("細目行ｵﾌｾｯﾄ(&L)", m_lineOffset, this), 2, 0);
    grid->addWidget(m_lineOffset, 2, 1);
    layout->addLayout(grid);
    addOkCancel(this, layout);
}

SeriesPaste CCopyPasteLDlg::value() const
{
    // In the member order of SeriesPaste; all three are int, so a wrong order would go unnoticed
    // by the compiler.
    return {m_count->value(), m_gridOffset->value(), m_lineOffset->value()};
}

// Shows the two items side by side, with only the second name editable. Neither item is changed
// here: the caller takes the new name from name() and stores it.
CItemNameChkDlg::CItemNameChkDlg(const HCtrlData& first, const HCtrlData& second, QWidget* parent)
    : CDialogX(IDD, parent)
{
    setWindowTitle(QStringLiteral("重複したｱｲﾃﾑ名称が有ります。"));
    // Trimmed here as well as in name(), so confirming without an edit returns the old name
    // without its outer blanks.
    m_name = new QLineEdit(QString::fromStdString(second.m_Name).trimmed(), this);
    dialogs::setControlId(m_name, IDC_SECOND_NAME);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("番号"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("種類"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("名称"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("ｱｲﾃﾑ1"), this), 1, 0);
    grid->addWidget(fixedText(this, numberOf(first), IDC_FIRST_NO), 1, 1);
    grid->addWidget(fixedText(this, KindWord(first.m_Type), IDC_FIRST_KIND), 1, 2);
    grid->addWidget(fixedText(this, first.m_Name, IDC_FIRST_NAME), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("ｱｲﾃﾑ2"), this), 2, 0);
    grid->addWidget(fixedText(this, numberOf(second), IDC_SECOND_NO), 2, 1);
    grid->addWidget(fixedText(this, KindWord(second.m_Type), IDC_SECOND_KIND), 2, 2);
    grid->addWidget(m_name, 2, 3);
    // Extra width goes to the name column; number and kind keep the width they need.
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    addOkCancel(this, layout);
    m_name->setFocus();
    // With the whole name selected, typing replaces it at once.
    m_name->selectAll();
}

std::string CItemNameChkDlg::name() const
{
    return trimmed(m_name->text());
}

} // namespace cover
