// CPrtHyosiSltDlg: choosing a new standard print cover.
#include "print/PrtHyosiSltDlg.h"

#include "framework/core/Prompter.h"
#include "widgets/DialogControls.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

// Lets the user pick one name from a list of covers and hands it to the setStandard callback. Run
// is the entry: it settles zero or one cover by itself and opens the dialog for more. In the
// dialog, the OK button and a double-click both end in onOK, which refuses to close without a
// selected row.
CPrtHyosiSltDlg::CPrtHyosiSltDlg(std::vector<std::string> covers,
                                 std::function<void(const std::string&)> setStandard,
                                 framework::Prompter& prompter, QWidget* parent)
    : CDialogX(IDD, parent), m_covers(std::move(covers)), m_setStandard(std::move(setStandard)),
      m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("標準印刷する表紙の選択"));
    auto* text = new QLabel(QStringLiteral("標準印刷設定の表紙がなくなりました。\n"
                                           "標準で印刷する表紙を一覧から選択してください。"),
                            this);
    text->setTextFormat(Qt::PlainText);
    auto* caption = new QLabel(QStringLiteral("表紙一覧"), this);
    m_list = new QListWidget(this);
    dialogs::setControlId(m_list, IDC_LIST);
    for (const std::string& name : m_covers)
        m_list->addItem(QString::fromStdString(name));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // The button stays hidden and isn't in the button row, but keeps control id 2.
    cancel->hide();
    ok->setDefault(true);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { onOK(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(caption);
    layout->addWidget(m_list);
    layout->addLayout(dialogs::buttonRow({ok}));
}

int CPrtHyosiSltDlg::Run()
{
    if (m_covers.empty())
        return Rejected;
    // The single cover goes through the same steps as in onOK: stored as chosen, then passed to
    // the callback.
    if (m_covers.size() == 1) {
        m_chosen = m_covers.front();
        if (m_setStandard)
            m_setStandard(m_chosen);
        return Accepted;
    }
    return exec();
}

void CPrtHyosiSltDlg::onOK()
{
    const int row = m_list->currentRow();
    // In Qt a row can be current without being selected, so the selection is tested as well.
    if (row < 0 || !m_list->currentItem() || !m_list->currentItem()->isSelected()) {
        m_prompter.MessageBox("標準で印刷する表紙が選択されていません。選択して[OK]ﾎﾞﾀﾝをｸﾘｯｸしてください",
                              "標準で印刷する表紙の設定", framework::MB_OK);
        return;
    }
    // Rows match positions in m_covers because the list was filled in that order and isn't sorted.
    m_chosen = m_covers[static_cast<std::size_t>(row)];
    if (m_setStandard)
        m_setStandard(m_chosen);
    accept();
}

} // namespace print
