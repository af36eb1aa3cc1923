// The new work-type name dialog.
#include "tree/NewKoushuNameDlg.h"

#include "framework/core/Prompter.h"
#include "platform/text/Cp932.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for the two name rows of a new work type and keeps them as UTF-8 strings for the caller to
// read once the dialog is accepted. Each change of text in either row passes through limit, which
// uses LimitToBytes to hold the row to its byte limit. OK leads to accept, which copies both rows
// into the members and closes the dialog only if at least one has text.
CNewKoushuName_Dlg::CNewKoushuName_Dlg(framework::Prompter& prompter, bool showToolTips, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_upper(new QLineEdit(this)), m_lower(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("工種の新規作成"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(230, 255, 255));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("工種名を入力してください"), this));
    layout->addWidget(m_upper);
    layout->addWidget(m_lower);
    m_upper->setProperty("controlId", IDC_UPPER_NAME);
    m_lower->setProperty("controlId", IDC_LOWER_NAME);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_upper->setText(QStringLiteral(" 工事"));
    for (QLineEdit* edit : {m_upper, m_lower})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { limit(edit); });

    if (showToolTips) {
        setToolTip(QStringLiteral("新しく作る工種名を入力して工種を新規作成します"));
        m_upper->setToolTip(
            QStringLiteral("工種名を入力します\n12文字(全角)入力できます\n足りない時は下に入力します"));
        m_lower->setToolTip(
            QStringLiteral("上の入力で足りない時はここに入力します\n12文字(全角)入力できます"));
        ok->setToolTip(QStringLiteral("入力された工種を新規作成して、その工種の明細入力画面を表示します。"));
        cancel->setToolTip(QStringLiteral("工種の新規作成をキャンセルします"));
    }
}

// Length is measured in code page 932, not in QString characters: 13 full-width characters take 26
// bytes, so a limit of 24 keeps 12 of them.
QString CNewKoushuName_Dlg::LimitToBytes(const QString& text, int maxBytes)
{
    const std::string utf8 = text.toStdString();
    if (platform::cp932::byteLength(utf8) <= static_cast<std::size_t>(maxBytes))
        return text;
    return QString::fromStdString(platform::cp932::left(utf8, static_cast<std::size_t>(maxBytes)));
}

void CNewKoushuName_Dlg::limit(QLineEdit* edit)
{
    const QString cut = LimitToBytes(edit->text(), kMaxNameBytes);
    // setText below emits textChanged and so enters limit again; the text then fits, and this
    // return ends the recursion.
    if (cut == edit->text())
        return;
    // setText moves the cursor to the end, so its place is taken first, capped at the shortened
    // length. A character typed in the middle of a full row pushes out the last one, and typing
    // goes on where it was.
    const int cursor = std::min(static_cast<int>(edit->cursorPosition()), static_cast<int>(cut.size()));
    edit->setText(cut);
    edit->setCursorPosition(cursor);
}

void CNewKoushuName_Dlg::accept()
{
    m_upperName = m_upper->text().toStdString();
    m_lowerName = m_lower->text().toStdString();
    // Only truly empty rows are refused; blanks count as text. Returning without QDialog::accept
    // keeps the dialog open for another try.
    if (m_upperName.empty() && m_lowerName.empty()) {
        m_prompter.MessageBox("工種名を入力してください", "工種新規作成",
                              framework::MB_OK | framework::MB_ICONWARNING);
        return;
    }
    QDialog::accept();
}
