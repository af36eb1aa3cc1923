// CPrintChkDlg: the confirmation before printing.
#include "print/PrintChkDlg.h"

#include "widgets/DialogControls.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace print {

// Asks the user a last question before printing and returns the answer as the dialog result: OK
// accepts, Cancel rejects, and nothing is stored or printed here. The constructor builds the whole
// window, and OnInitDialog adds the beep.
CPrintChkDlg::CPrintChkDlg(bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_showToolTips(showToolTips)
{
    setWindowTitle(QStringLiteral("印刷設定確認"));
    // One pixmap serves both labels, so the text stands between two equal signs.
    const QPixmap warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32);
    auto* left = new QLabel(this);
    auto* right = new QLabel(this);
    left->setPixmap(warning);
    right->setPixmap(warning);
    auto* text = new QLabel(QStringLiteral("<<<  印刷設定の間違いはないですか？  >>>\n"
                                           "プリンター設定の用紙サイズと向きはﾌｫｰﾑ設定と合っていますか？"),
                            this);
    // The text begins with "<<<"; as plain text it is never taken for markup, and its line break
    // is kept.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // Enter answers OK unless the focus has been moved to Cancel.
    ok->setDefault(true);
    dialogs::setControlId(ok, IDC_OK);
    dialogs::setControlId(cancel, IDC_CANCEL);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(left, 0, 0);
    grid->addWidget(text, 0, 1);
    grid->addWidget(right, 0, 2);
    grid->addLayout(dialogs::buttonRow({ok, cancel}), 1, 0, 1, 3);
    dialogs::setToolTips(
        m_showToolTips, {{this, "印刷前のチェックです\nこの表示を非表示又は表示は見積印刷設定のタイトルバーで"
                                "右ボタンをクリックして変更できます"},
                         {ok, "印刷を開始します"},
                         {cancel, "キャンセルします。"}});
}

bool CPrintChkDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    // Sounds at initialisation, not at construction, so building the dialog alone stays silent.
    QApplication::beep();
    return true;
}

} // namespace print
