// The one-line name dialog.
#include "widgets/HyosiNewNameDlg.h"

#include "widgets/DialogControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks for one name in a dialog whose caption, prompt and label come from the table row picked by
// the mode. The constructor builds the controls from that row, setName fills the field beforehand,
// and name reads it back. OK goes through the accept override, which ignores an empty field, while
// Cancel goes straight to reject.
constexpr CHyosiNewNameDlg::ModeTexts kModes[] = {
    {"新規表紙名入力", "", "表紙名(&N)"},
    {"貼り付け 表紙名入力", "貼り付ける表紙の新しい表紙名を入力して下さい", "表紙名(&N)"},
    {"表紙名の変更", "新しい表紙名を入力して下さい", "表紙名(&N)"},
    {"ﾌｫｰﾑｸﾞﾙｰﾌﾟの新規作成", "新しいﾌｫｰﾑｸﾞﾙｰﾌﾟ名を入力して下さい", "ﾌｫｰﾑｸﾞﾙｰﾌﾟ名(&N)"},
    {"変換設定の新規作成", "新しい変換設定名を入力して下さい", "変換設定名(&N)"},
};

} // namespace

CHyosiNewNameDlg::ModeTexts CHyosiNewNameDlg::TextsOf(int mode)
{
    // The mode is the row index, so the order of the rows must match the numbers callers pass; -1
    // or 5 gets row 0.
    return mode >= 0 && mode < static_cast<int>(std::size(kModes)) ? kModes[mode] : kModes[0];
}

CHyosiNewNameDlg::CHyosiNewNameDlg(int mode, QWidget* parent, bool showToolTips)
    : CDialogX(IDD, parent), m_mode(mode)
{
    const ModeTexts texts = TextsOf(mode);
    setWindowTitle(QString::fromUtf8(texts.caption));
    m_name = new QLineEdit(this);
    // The name is usually Japanese: the input method is on in the field.
    m_name->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_prompt = new QLabel(QString::fromUtf8(texts.prompt), this);
    // The field has to exist by now: the label takes it as its buddy, so that Alt+N moves the
    // focus there.
    m_label = dialogs::buddyLabel(texts.label, m_name, this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // Enter in the field then presses OK and so reaches accept.
    m_ok->setDefault(true);
    dialogs::setControlId(m_name, IDC_NAME);
    dialogs::setControlId(m_prompt, IDC_PROMPT);
    dialogs::setControlId(m_label, IDC_LABEL);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* field = new QGridLayout;
    field->addWidget(m_label, 0, 0);
    field->addWidget(m_name, 0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(field);
    layout->addLayout(dialogs::buttonRow({m_ok, m_cancel}));
    m_name->setMinimumWidth(240);
    connect(m_ok, &QPushButton::clicked, this, &CHyosiNewNameDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    dialogs::setToolTips(showToolTips,
                         {{this, "新しく作る表紙の名前を入力します"},
                          {m_name, "新しく作る表紙の名前を入力します"},
                          {m_ok, "入力された名前で表紙を新規作成して表紙の入力画面を表示します"},
                          {m_cancel, "表紙の新規作成をキャンセルします"}});
    m_name->setFocus();
}

void CHyosiNewNameDlg::setName(const std::string& name)
{
    m_name->setText(QString::fromStdString(name));
    // With the whole text selected, the first key typed replaces the proposed name.
    m_name->selectAll();
}

std::string CHyosiNewNameDlg::name() const
{
    return m_name->text().toStdString();
}

void CHyosiNewNameDlg::accept()
{
    // Just a text of length zero is held back; a single space passes and closes the dialog.
    if (m_name->text().isEmpty())
        return;
    QDialog::accept();
}
