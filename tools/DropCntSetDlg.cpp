/*
 * Lets the user set up one paste of a text into several lines and hands the choice back as a
 * DropCntValues. The constructor builds the controls, fills them from its copy of the given values
 * and only then connects the signals. read() turns the controls back into values: accept() keeps
 * them in m_values for the caller, while OnSetStandard() writes them, without the text, into the
 * program-wide settings. Cancelling leaves values() as it was passed in.
 */
#include "tools/DropCntSetDlg.h"

#include "framework/core/Prompter.h"
#include "settings/SystemSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace tools {

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

CDropCntSetDlg::CDropCntSetDlg(framework::Prompter& prompter, settings::SystemSettings& settings,
                               const DropCntValues& values, bool showTips, QWidget* parent)
    : CDialogX(438, parent), m_prompter(prompter), m_settings(settings), m_values(values)
{
    setWindowTitle(q("貼り付け回数指定"));
    setObjectName(QStringLiteral("DropCntSetDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    // A longer text handed to the dialog is cut to 255 characters by the field too, and after OK
    // values() holds the shortened text.
    m_text->setMaxLength(255);
    m_edit = new QPushButton(q("編集"), this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setCheckable(true);
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setRange(0, kMaxCount);
    auto* textLabel = new QLabel(q("張り付け文字(&S)"), this);
    textLabel->setBuddy(m_text);
    auto* countLabel = new QLabel(q("張り付け行数(&C)"), this);
    countLabel->setBuddy(m_count);
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_edit, 0, 2);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(m_count, 1, 1);
    layout->addLayout(grid);
    auto* group = new QGroupBox(q("張り付け方向"), this);
    auto* groupLayout = new QHBoxLayout(group);
    m_up = new QRadioButton(q("上へ(&U)"), group);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QRadioButton(q("下へ(&D)"), group);
    m_down->setObjectName(QStringLiteral("down"));
    groupLayout->addWidget(m_up);
    groupLayout->addWidget(m_down);
    layout->addWidget(group);
    m_newLines = new QCheckBox(q("新規行を作成(&N)"), this);
    m_newLines->setObjectName(QStringLiteral("newLines"));
    layout->addWidget(m_newLines);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(q("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* standard = new QPushButton(q("標準に設定"), this);
    standard->setObjectName(QStringLiteral("standard"));
    auto* cancel = new QPushButton(q("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(standard);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    if (showTips) {
        setToolTip(q("貼り付け時に貼り付ける行数を指定して貼り付けができます。"));
        m_text->setToolTip(
            q("以前に｢コピー｣した文字列が表示されます。\nここに表示されている文字が貼り付けられま"
              "す\n[編集]ボタンをクリックすると貼り付け文字を変更できます"));
        m_edit->setToolTip(q(
            "｢貼り付け文字｣に表示されている文字列の編集ができるようになり編集した文字列が張付けできます。\n\n"
            "凸の状態の時は、｢貼り付け文字｣は編集不可の状態です。\n凹の状態の時は、｢貼り付け文字｣は編集可能の"
            "状態です。\nクリックするたびに凹凸が交互に設定されます。"));
        m_count->setToolTip(q("｢貼り付け文字｣の文字列を貼り付ける行数を設定します。"));
        m_up->setToolTip(q("行の上方向に｢貼り付け回数｣で指定された行数貼り付けます。"));
        m_down->setToolTip(q("行の下方向に｢貼り付け回数｣で指定された行数貼り付けます。"));
        m_newLines->setToolTip(q("貼り付ける行が作成されてない行の場合の処理を設定します。\n\n[チェック時]-"
                                 "貼り付ける行が作成されて"
                                 "ない行の場合は自動的に作成して貼り付けます。\n[空白時]-"
                                 "貼り付ける行が作成されてない行の場合は貼り"
                                 "付け処理しません。"));
        ok->setToolTip(q("貼り付け処理を実行します。"));
        standard->setToolTip(q(
            "現在の貼り付け回数指定の設定を標準設定として保存します。\n次回から保存した設定で表示されます"));
        cancel->setToolTip(q("貼り付けを取り消します。"));
    }

    // The signals are connected further down, so these calls have no side effects on each other:
    // the field's read-only state, the button and the new-line box must each be set here to agree.
    m_text->setText(QString::fromUtf8(m_values.text.c_str()));
    m_text->setReadOnly(m_values.readOnlyText != 0);
    m_edit->setChecked(m_values.readOnlyText == 0);
    // The given count may lie outside the field's range: 12000 becomes 9999 and -5 becomes 0.
    m_count->setValue(std::clamp(m_values.count, 0, kMaxCount));
    (m_values.direction == 0 ? m_up : m_down)->setChecked(true);
    m_newLines->setChecked(m_values.newLines != 0);
    m_newLines->setEnabled(m_values.direction != 0);

    // The two radio buttons share a parent and exclude each other, so watching m_up covers a
    // change either way. The box is only disabled for upward pasting; it keeps its check mark for
    // a switch back to downward.
    connect(m_up, &QRadioButton::toggled, this, [this](bool up) { m_newLines->setEnabled(!up); });
    connect(m_edit, &QPushButton::toggled, this, [this](bool editable) { m_text->setReadOnly(!editable); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(standard, &QPushButton::clicked, this, [this] { OnSetStandard(); });
}

// Two fields reverse the sense of their control: a pressed 編集 gives readOnlyText 0, and a checked
// up button gives direction 0. newLines is read even while its box is disabled, so an upward paste
// can still return 1.
DropCntValues CDropCntSetDlg::read() const
{
    DropCntValues v;
    v.text = m_text->text().toStdString();
    v.count = m_count->value();
    v.direction = m_up->isChecked() ? 0 : 1;
    v.newLines = m_newLines->isChecked() ? 1 : 0;
    v.readOnlyText = m_edit->isChecked() ? 0 : 1;
    return v;
}

void CDropCntSetDlg::OnSetStandard()
{
    if (m_prompter.MessageBox("現在の設定を標準設定として登録します。", "標準設定",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // m_values stays untouched, so cancelling the dialog afterwards drops the choice for this
    // paste but not the new standard values.
    const DropCntValues v = read();
    m_settings.Modify([&v](settings::SysSetData&, settings::ProgramWideSettings& g) {
        g.RDropParaSet_DropCnt = v.count;
        g.RDropParaSet_DropMode = v.direction;
        g.RDropParaSet_NewLine = v.newLines;
        g.RDropParaSet_DropStrReadonly = v.readOnlyText;
    });
}

// The values must be stored before the base class closes the dialog, since the caller reads them
// through values() afterwards.
void CDropCntSetDlg::accept()
{
    m_values = read();
    CDialogX::accept();
}

} // namespace tools
