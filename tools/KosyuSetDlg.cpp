/*
 * Edits the print settings of a single work type: its breakdown and total captions, its line marks
 * and which lines are printed. CKosyuSetDlg works on its own copy of the KosyuSetData, and its
 * three show methods derive the displayed labels from that copy and the estimate's settings. Two
 * smaller dialogs edit a caption or the line marks, and their results enter the copy when they are
 * accepted. The radio buttons are transferred by ApplyKosyuSetChoices, on a switch and again on
 * OK, so the copy has to be updated before a show method is called.
 */
#include "tools/KosyuSetDlg.h"

#include "settings/SysSetData.h"
#include "tools/ControlNumbers.h"
#include "widgets/edit/EditCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A standard / own radio pair in a group, with a 設定 button enabled for the own setting.
QGroupBox* pairGroup(QWidget* parent, const char* title, const char* standard, const char* own,
                     const char* name, QRadioButton** ownButton, QPushButton** setButton, const char* setText,
                     QLabel** labels, int labelCount)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* grid = new QGridLayout(box);
    // The group makes the two buttons exclusive; id 0 is the standard setting and 1 the own one.
    auto* group = new QButtonGroup(box);
    auto* a = new QRadioButton(QString::fromUtf8(standard), box);
    auto* b = new QRadioButton(QString::fromUtf8(own), box);
    // CKosyuSetDlg's constructor finds the buttons again by these names, the prefix plus Standard
    // or Own, so both places must agree.
    a->setObjectName(QString::fromUtf8(name) + "Standard");
    b->setObjectName(QString::fromUtf8(name) + "Own");
    group->addButton(a, 0);
    group->addButton(b, 1);
    grid->addWidget(a, 0, 0);
    grid->addWidget(b, 0, 1);
    *setButton = new QPushButton(QString::fromUtf8(setText), box);
    (*setButton)->setObjectName(QString::fromUtf8(name) + "Set");
    grid->addWidget(*setButton, 0, 2);
    // The labels fill rows of three below the buttons: with five labels, index 3 goes to row 2,
    // column 0. The caller's array must hold at least labelCount pointers.
    for (int i = 0; i < labelCount; ++i) {
        labels[i] = new QLabel(box);
        labels[i]->setObjectName(QString::fromUtf8(name) + QString::number(i));
        grid->addWidget(labels[i], 1 + i / 3, i % 3);
    }
    *ownButton = b;
    return box;
}

// Adds OK and cancel to a dialog. The buttons get object names because the read-only mode and the
// control numbering look them up by name.
void buttons(QDialog* dialog, QVBoxLayout* layout)
{
    auto* box = new QDialogButtonBox(dialog);
    auto* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = box->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // accept is virtual, so a dialog that overrides it, as two of those here do, stores its values
    // before closing.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
}

} // namespace

// ---- CKosyuStrSetDlg ----

CKosyuStrSetDlg::CKosyuStrSetDlg(const QString& title, const QString& label, bool showTips, QWidget* parent)
    : CDialogX(598, parent)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("KosyuStrSetDlg"));
    auto* layout = new QVBoxLayout(this);
    m_notPrinted = new QCheckBox(QStringLiteral("印刷しない(&X)"), this);
    m_notPrinted->setObjectName(QStringLiteral("notPrinted"));
    layout->addWidget(m_notPrinted);
    auto* textLabel = new QLabel(label, this);
    layout->addWidget(textLabel);
    m_text = new CEditCtrl(this);
    m_text->setObjectName(QStringLiteral("text"));
    textLabel->setBuddy(m_text);
    m_text->setMaxLength(static_cast<int>(KosyuSetData::kMaxTextBytes));
    layout->addWidget(m_text);
    // The two radio buttons exclude each other through their common parent, with no button group
    // needed.
    m_name = new QRadioButton(QStringLiteral("名称欄に印刷(&N)"), this);
    m_name->setObjectName(QStringLiteral("nameColumn"));
    m_spec = new QRadioButton(QStringLiteral("摘要欄に印刷(&T)"), this);
    m_spec->setObjectName(QStringLiteral("specColumn"));
    layout->addWidget(m_name);
    layout->addWidget(m_spec);
    buttons(this, layout);
    connect(m_notPrinted, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    if (showTips)
        m_notPrinted->setToolTip(QStringLiteral("この工種の文字列を印刷しない場合にチェックします。"));
}

// Call before exec. Column 0 chooses the name column and any other value the 摘要 column, matching
// what column() returns.
void CKosyuStrSetDlg::setValues(const std::string& text, int column, bool notPrinted)
{
    m_text->SetText(text);
    (column == 0 ? m_name : m_spec)->setChecked(true);
    m_notPrinted->setChecked(notPrinted);
    // Needed because toggled is not emitted when the check box already had the given state.
    applyEnabling();
}

// Disabling keeps the contents, so the text and column survive while 印刷しない is checked and are
// still returned on OK.
void CKosyuStrSetDlg::applyEnabling()
{
    const bool on = !m_notPrinted->isChecked();
    m_text->setEnabled(on);
    m_name->setEnabled(on);
    m_spec->setEnabled(on);
}

std::string CKosyuStrSetDlg::text() const
{
    return m_text->GetText();
}

int CKosyuStrSetDlg::column() const
{
    return m_spec->isChecked() ? 1 : 0;
}

bool CKosyuStrSetDlg::notPrinted() const
{
    return m_notPrinted->isChecked();
}

// ---- CKosyuLineNoDlg ----

CKosyuLineNoDlg::CKosyuLineNoDlg(const KosyuSetData& data, bool showTips, QWidget* parent)
    : CDialogX(463, parent), m_data(data)
{
    setWindowTitle(QStringLiteral("工種個別 行記号設定"));
    setObjectName(QStringLiteral("KosyuLineNoDlg"));
    auto* layout = new QVBoxLayout(this);
    m_auto = new QCheckBox(QStringLiteral("記号を自動的に付ける(&L)"), this);
    m_auto->setObjectName(QStringLiteral("autoMarks"));
    m_serial = new QCheckBox(QStringLiteral("明細行に通し番号を付ける(&V)"), this);
    m_serial->setObjectName(QStringLiteral("serial"));
    m_format = new CEditCtrl(this);
    m_format->setObjectName(QStringLiteral("format"));
    m_format->setMaxLength(static_cast<int>(KosyuSetData::kMaxTextBytes));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    // The position in this list is the number stored in the low byte of lineNoFlag, so the order
    // of kMarkKinds must not change; the same holds for the placements and the high byte.
    for (const char* kind : kMarkKinds)
        m_kind->addItem(QString::fromUtf8(kind));
    m_placement = new QComboBox(this);
    m_placement->setObjectName(QStringLiteral("placement"));
    for (const char* placement : kMarkPlacements)
        m_placement->addItem(QString::fromUtf8(placement));
    auto* grid = new QGridLayout;
    const auto labelled = [&](const char* text, QWidget* field, int row) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    labelled("ﾌｫｰﾏｯﾄ文字列(&F)", m_format, 0);
    labelled("記号(&M)", m_kind, 1);
    labelled("配置(&P)", m_placement, 2);
    layout->addWidget(m_auto);
    layout->addWidget(m_serial);
    layout->addLayout(grid);
    buttons(this, layout);
    // The controls show single bits of printFlag; its other bits stay in m_data and are preserved
    // by accept.
    m_auto->setChecked(m_data.printFlag & KosyuSetData::kAutoMarks);
    m_serial->setChecked(m_data.printFlag & KosyuSetData::kSerialNumbers);
    m_format->SetText(m_data.lineNoStr);
    // lineNoFlag packs two numbers: the low byte is the mark, the high byte the placement. 0x0201
    // selects mark 1 and placement 2. A number beyond the list is shown as its last entry.
    m_kind->setCurrentIndex(std::clamp(m_data.lineNoFlag & 0xFF, 0, m_kind->count() - 1));
    m_placement->setCurrentIndex(std::clamp((m_data.lineNoFlag >> 8) & 0xFF, 0, m_placement->count() - 1));
    connect(m_auto, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    // The connection above reacts to later changes, so the initial state has to be applied by
    // hand.
    applyEnabling();
    if (showTips)
        m_format->setToolTip(QStringLiteral("行記号のﾌｫｰﾏｯﾄを入力します。半角の｢?｣の位置に記号が入ります。"));
}

void CKosyuLineNoDlg::applyEnabling()
{
    const bool on = m_auto->isChecked();
    m_serial->setEnabled(on);
    m_format->setEnabled(on);
    m_kind->setEnabled(on);
    m_placement->setEnabled(on);
}

// Moves the controls into m_data just before closing. Cancelling skips this, so the data stays as
// it was passed in.
void CKosyuLineNoDlg::accept()
{
    // Sets or clears one bit and leaves the rest of the flag alone.
    const auto set = [this](long bit, bool on) {
        m_data.printFlag = on ? (m_data.printFlag | bit) : (m_data.printFlag & ~bit);
    };
    set(KosyuSetData::kAutoMarks, m_auto->isChecked());
    set(KosyuSetData::kSerialNumbers, m_serial->isChecked());
    // Stored even when automatic marks are off, so the format returns when they are switched on
    // again.
    m_data.lineNoStr = m_format->GetText();
    // The reverse of the unpacking in the constructor: placement 2 and mark 1 give 2 * 256 + 1 =
    // 513.
    m_data.lineNoFlag = static_cast<std::int16_t>(m_placement->currentIndex() << 8 | m_kind->currentIndex());
    CDialogX::accept();
}

// ---- CKosyuSetDlg ----

CKosyuSetDlg::CKosyuSetDlg(const settings::EstSetData& settings, const KosyuSetData& data, int level,
                           bool lowest, bool readOnly, bool showTips, QWidget* parent)
    : CDialogX(464, parent), m_settings(settings), m_data(data), m_level(level), m_lowest(lowest),
      m_showTips(showTips)
{
    setWindowTitle(QStringLiteral("工種別設定"));
    setObjectName(QStringLiteral("KosyuSetDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pairGroup(this, "内訳文字設定", "標準設定(&D)", "工種個別設定(&C)", "uchiwake",
                                &m_uchiwakeOwn, &m_uchiwakeSet, "設定(&S)", m_uchiwake, 3));
    layout->addWidget(pairGroup(this, "合計文字設定", "標準設定(&E)", "工種個別設定(&U)", "total",
                                &m_totalOwn, &m_totalSet, "設定(&T)", m_total, 3));
    auto* lines = new QGroupBox(QStringLiteral("印刷行設定"), this);
    auto* linesLayout = new QHBoxLayout(lines);
    // Without ids, since the state is read from m_allLines alone; when it is unchecked, the needed
    // lines are printed.
    auto* linesGroup = new QButtonGroup(lines);
    auto* needed = new QRadioButton(QStringLiteral("必要行のみ印刷(&V)"), lines);
    needed->setObjectName(QStringLiteral("neededLines"));
    m_allLines = new QRadioButton(QStringLiteral("全行印刷(&A)"), lines);
    m_allLines->setObjectName(QStringLiteral("allLines"));
    linesGroup->addButton(needed);
    linesGroup->addButton(m_allLines);
    linesLayout->addWidget(needed);
    linesLayout->addWidget(m_allLines);
    layout->addWidget(lines);
    layout->addWidget(pairGroup(this, "行記号設定", "標準設定", "工種個別設定", "marks", &m_marksOwn,
                                &m_lineNoSet, "設定", m_marks, 5));
    m_estimatePrint = new QCheckBox(QStringLiteral("見積印刷時に印刷(&M)"), this);
    m_costPrint = new QCheckBox(QStringLiteral("原価印刷時に印刷(&N)"), this);
    // Hidden from the user, but still used: they carry the two print choices from the data through
    // choices() and back, so that applying the other choices does not reset them.
    m_estimatePrint->hide();
    m_costPrint->hide();
    buttons(this, layout);

    const KosyuSetChoices c = ChoicesOf(m_data);
    m_estimatePrint->setChecked(c.estimatePrint);
    m_costPrint->setChecked(c.costPrint);
    (c.allLines ? m_allLines : needed)->setChecked(true);
    // Looks up the button by the name pairGroup gave it and checks it.
    const auto check = [this](const char* name, bool own) {
        findChild<QRadioButton*>(QString::fromUtf8(name) + (own ? "Own" : "Standard"))->setChecked(true);
    };
    // These run before the toggled connections are made. Otherwise checking the first pair would
    // apply choices() while the other pairs were still unset, and would overwrite the own settings
    // of the total and the marks in m_data.
    check("uchiwake", c.ownUchiwake);
    check("total", c.ownTotal);
    check("marks", c.ownLineMarks);
    // A switch makes both buttons of a pair emit toggled, so the handler runs twice; both times it
    // reads the current state of all controls.
    for (const char* name : {"uchiwake", "total", "marks"})
        for (const char* which : {"Standard", "Own"})
            connect(findChild<QRadioButton*>(QString::fromUtf8(name) + which), &QRadioButton::toggled, this,
                    [this] {
                        // The show methods derive from m_data and not from the buttons, so the
                        // choices have to be written first or the labels would lag one click
                        // behind.
                        ApplyKosyuSetChoices(m_data, choices());
                        showUchiwake();
                        showTotal();
                        showLineNo();
                    });
    connect(m_uchiwakeSet, &QPushButton::clicked, this, [this] { OnUchiwakeSet(); });
    connect(m_totalSet, &QPushButton::clicked, this, [this] { OnTotalSet(); });
    connect(m_lineNoSet, &QPushButton::clicked, this, [this] { OnLineNoSet(); });
    showUchiwake();
    showTotal();
    showLineNo();
    // Comes after the show methods, which enable the 設定 buttons and would undo the lock. The
    // button box itself is spared because a disabled parent would disable cancel with it.
    if (readOnly)
        for (QWidget* child : findChildren<QWidget*>())
            if (child->objectName() != QLatin1String("cancel") && !qobject_cast<QDialogButtonBox*>(child))
                child->setEnabled(false);
    if (m_showTips)
        setToolTip(
            QStringLiteral("見積書(原本)別設定内で設定された内容を工種別に固有の設定として設定できます"));
    NumberControls(this, {{"neededLines", 1261}, {"allLines", 1262}, {"ok", 1}, {"cancel", 2}});
}

// Gathers the state of the controls for ApplyKosyuSetChoices; captions and mark formats are not
// part of it, as the smaller dialogs write those straight into m_data.
KosyuSetChoices CKosyuSetDlg::choices() const
{
    KosyuSetChoices c;
    c.estimatePrint = m_estimatePrint->isChecked();
    c.costPrint = m_costPrint->isChecked();
    c.allLines = m_allLines->isChecked();
    c.ownUchiwake = m_uchiwakeOwn->isChecked();
    c.ownTotal = m_totalOwn->isChecked();
    c.ownLineMarks = m_marksOwn->isChecked();
    return c;
}

// Shows the caption in force, own or standard, for the work type's level. 設定 is enabled for an own
// caption, since the standard one is not edited here.
void CKosyuSetDlg::showUchiwake()
{
    const CaptionDisplay d = DeriveUchiwakeDisplay(m_data, m_settings, m_level, m_lowest);
    m_uchiwakeSet->setEnabled(d.own);
    m_uchiwake[0]->setText(q(d.text));
    m_uchiwake[1]->setText(d.nameColumn ? QStringLiteral("名称欄に印刷") : QStringLiteral("摘要欄に印刷"));
    m_uchiwake[2]->setText(d.printed ? QStringLiteral("印刷する") : QStringLiteral("印刷しない"));
    // A caption that is not printed has its text and column greyed, while the third label stays
    // readable to say why.
    m_uchiwake[0]->setEnabled(d.printed);
    m_uchiwake[1]->setEnabled(d.printed);
}

// The counterpart of showUchiwake for the total caption, with the same three labels.
void CKosyuSetDlg::showTotal()
{
    const CaptionDisplay d = DeriveTotalDisplay(m_data, m_settings, m_level, m_lowest);
    m_totalSet->setEnabled(d.own);
    m_total[0]->setText(q(d.text));
    m_total[1]->setText(d.nameColumn ? QStringLiteral("名称欄に印刷") : QStringLiteral("摘要欄に印刷"));
    m_total[2]->setText(d.printed ? QStringLiteral("印刷する") : QStringLiteral("印刷しない"));
    m_total[0]->setEnabled(d.printed);
    m_total[1]->setEnabled(d.printed);
}

void CKosyuSetDlg::showLineNo()
{
    const LineMarkDisplay d = DeriveLineMarkDisplay(m_data, m_settings, m_level);
    m_lineNoSet->setEnabled(d.own);
    m_marks[0]->setText(d.automatic ? QStringLiteral("自動的に付ける") : QStringLiteral("付けない"));
    m_marks[1]->setText(d.serial ? QStringLiteral("付ける") : QStringLiteral("付けない"));
    m_marks[2]->setText(q(d.format));
    // The numbers come from stored data, so one outside the table gives an empty label instead of
    // reading past its end. The dialog behind 設定 differs here: it shows the last entry.
    m_marks[3]->setText(d.kind >= 0 && d.kind < 4 ? QString::fromUtf8(kMarkKinds[d.kind]) : QString());
    m_marks[4]->setText(d.placement >= 0 && d.placement < 3 ? QString::fromUtf8(kMarkPlacements[d.placement])
                                                            : QString());
}

void CKosyuSetDlg::OnUchiwakeSet()
{
    CKosyuStrSetDlg dialog(QStringLiteral("工種個別 内訳文字列設定"), QStringLiteral("内訳文字(&S)"),
                           m_showTips, this);
    // Translates the flag bits into the dialog's terms: column 0 if the name bit is set, otherwise
    // 1, and not printed as the inverse of the printed bit.
    dialog.setValues(m_data.uchiwakeStr, (m_data.uchiwakeStrFlag & KosyuSetData::kNameColumn) ? 0 : 1,
                     !(m_data.uchiwakeStrFlag & KosyuSetData::kPrinted));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_data.uchiwakeStr = dialog.text();
    std::uint8_t& flags = m_data.uchiwakeStrFlag;
    // Clears the three bits the dialog governs, then sets exactly one column bit and, if wanted,
    // the printed bit; other bits are kept. Going from name column and printed to 摘要 column and
    // not printed leaves just kSpecColumn of the three.
    flags = static_cast<std::uint8_t>(
        (flags & ~(KosyuSetData::kNameColumn | KosyuSetData::kSpecColumn | KosyuSetData::kPrinted)) |
        (dialog.column() == 0 ? KosyuSetData::kNameColumn : KosyuSetData::kSpecColumn) |
        (dialog.notPrinted() ? 0 : KosyuSetData::kPrinted));
    showUchiwake();
}

// Works as OnUchiwakeSet does, on the total's text and flag; a change to the bit handling belongs
// in both.
void CKosyuSetDlg::OnTotalSet()
{
    CKosyuStrSetDlg dialog(QStringLiteral("工種個別 合計文字列設定"), QStringLiteral("合計文字(&S)"),
                           m_showTips, this);
    dialog.setValues(m_data.totalStr, (m_data.totalStrFlag & KosyuSetData::kNameColumn) ? 0 : 1,
                     !(m_data.totalStrFlag & KosyuSetData::kPrinted));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_data.totalStr = dialog.text();
    std::uint8_t& flags = m_data.totalStrFlag;
    flags = static_cast<std::uint8_t>(
        (flags & ~(KosyuSetData::kNameColumn | KosyuSetData::kSpecColumn | KosyuSetData::kPrinted)) |
        (dialog.column() == 0 ? KosyuSetData::kNameColumn : KosyuSetData::kSpecColumn) |
        (dialog.notPrinted() ? 0 : KosyuSetData::kPrinted));
    showTotal();
}

void CKosyuSetDlg::OnLineNoSet()
{
    CKosyuLineNoDlg dialog(m_data, m_showTips, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The whole record is taken back. It was handed over complete and this dialog is blocked
    // meanwhile, so nothing but the line mark fields can differ.
    m_data = dialog.data();
    showLineNo();
}

void CKosyuSetDlg::accept()
{
    // Changing the printed-lines choice triggers no handler, so it reaches m_data here; without
    // this call it would be lost on OK.
    ApplyKosyuSetChoices(m_data, choices());
    CDialogX::accept();
}

} // namespace tools
