/*
 * Edits the tax captions of both cover kinds through a single set of four fields. m_texts holds
 * the texts of both kinds, and m_shown says which kind the fields currently stand for. ShowKind
 * writes the fields back before it loads the other kind, so switching covers loses no typing.
 * accept stores the kind still on screen, after which the caller can read the full set from
 * texts().
 */
#include "ledgers/TaxStrSetDlg.h"

#include "files/ByteLimit.h"
#include "widgets/DialogControls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledgers {

CTaxStrSetDlg::CTaxStrSetDlg(Texts texts, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_texts(std::move(texts))
{
    setWindowTitle(QStringLiteral("表紙消費税文字列設定"));
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QGroupBox(QStringLiteral("表紙の種類"), this);
    auto* kindRow = new QHBoxLayout(kinds);
    m_estimate = new QRadioButton(QStringLiteral("見積書表紙(&E)"), kinds);
    m_invoice = new QRadioButton(QStringLiteral("請求書表紙(&S)"), kinds);
    kindRow->addWidget(m_estimate);
    kindRow->addWidget(m_invoice);
    layout->addWidget(kinds);
    m_group = new QGroupBox(this);
    auto* groupLayout = new QVBoxLayout(m_group);
    const char* captions[] = {"消費税文字１(&A)", "消費税文字２(&B)", "消費税文字１(&C)", "消費税文字２(&D)"};
    for (int part = 0; part < 2; ++part) {
        auto* box = new QGroupBox(
            part == 0 ? QStringLiteral("消費税印刷 ﾁｪｯｸ時") : QStringLiteral("消費税印刷 非ﾁｪｯｸ時"), m_group);
        auto* form = new QFormLayout(box);
        // Part 0 makes fields 0 and 1, part 1 makes fields 2 and 3, which matches the Str1, Str2,
        // RStr1, RStr2 order of Texts.
        for (int i = part * 2; i < part * 2 + 2; ++i) {
            auto* edit = new QLineEdit(box);
            files::LimitBytes(edit, kMaxBytes);
            m_fields[static_cast<std::size_t>(i)] = edit;
            form->addRow(QString::fromUtf8(captions[i]), edit);
        }
        groupLayout->addWidget(box);
    }
    layout->addWidget(m_group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTaxStrSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTaxStrSetDlg::reject);
    layout->addWidget(buttons);
    // clicked comes from the user's action and not from setChecked, so the setChecked in ShowKind
    // does not call it again.
    connect(m_estimate, &QRadioButton::clicked, this, [this] { ShowKind(0); });
    connect(m_invoice, &QRadioButton::clicked, this, [this] { ShowKind(1); });
    if (showToolTips) {
        setToolTip(QStringLiteral(
            "各表紙の消費税欄に自動的に入力表示する文字列の設定をします。\n文字列内の“？”の位置が"
            "消費税金額に入れ替えられて表示します。\n空白行にする場合はスペース文字を必ず入れてく"
            "ださい。"));
        m_estimate->setToolTip(
            QStringLiteral("見積書表紙で使用する文字列を各｢消費税文字１・２｣に表示され入力できるように"
                           "なります。"));
        m_invoice->setToolTip(
            QStringLiteral("請求書表紙で使用する文字列を各｢消費税文字１・２｣に表示され入力できるように"
                           "なります。"));
    }
    // Needs the fields, the radio buttons and m_group to exist already. m_shown is still -1 here,
    // so nothing is stored from the empty fields.
    ShowKind(0);
    dialogs::setControlId(m_estimate, 1818);
    dialogs::setControlId(m_invoice, 1819);
    dialogs::setControlId(m_group, 1820);
    // Listed in the order of m_fields; the numbers are not consecutive, so they cannot be counted
    // up from the first.
    const int fieldNumbers[] = {1817, 1430, 1821, 1822};
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        dialogs::setControlId(m_fields[i], fieldNumbers[i]);
}

void CTaxStrSetDlg::storeShown()
{
    // Before the first ShowKind the fields hold nothing of the user's, and -1 would be no valid
    // index into m_texts.
    if (m_shown < 0)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        m_texts[static_cast<std::size_t>(m_shown)][i] = m_fields[i]->text().toStdString();
}

void CTaxStrSetDlg::ShowKind(int kind)
{
    // Must come before the fields are refilled, while m_shown still names the old kind. Asking for
    // the kind already shown stores its texts and loads the same ones again.
    storeShown();
    (kind == 0 ? m_estimate : m_invoice)->setChecked(true);
    for (std::size_t i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::fromStdString(m_texts[static_cast<std::size_t>(kind)][i]));
    m_group->setTitle(kind == 0 ? QStringLiteral("見積書表紙用") : QStringLiteral("請求書表紙用"));
    m_shown = kind;
}

void CTaxStrSetDlg::accept()
{
    // A switch has already stored the other kind, so just the visible one can still have unsaved
    // typing.
    storeShown();
    CDialogX::accept();
}

} // namespace ledgers
