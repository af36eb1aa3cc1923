/*
 * Collects a text, a set of columns and a direction, runs the search through a callback and keeps
 * the line it returns. m_data carries all of this: SetFindData fills it, toControls shows it, and
 * OnFind rebuilds it from the controls before calling the callback. In two modes OnInitDialog
 * starts the search itself, without waiting for the user. m_done records that this happened, and
 * exec then returns the finished result instead of showing the dialog.
 */
#include "tools/ListFindDlg.h"

#include "tools/ControlNumbers.h"
#include "widgets/edit/EditCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

// The search function may be empty; OnFind then reports -1 as the result line.
CListFindDlg::CListFindDlg(std::function<long(const ListFindData&)> search, bool showTips, QWidget* parent)
    : CDialogX(384, parent), m_search(std::move(search))
{
    setWindowTitle(QStringLiteral("検索"));
    setObjectName(QStringLiteral("ListFindDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* textLabel = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    layout->addWidget(textLabel);
    m_text = new CEditCtrl(this);
    m_text->setObjectName(QStringLiteral("text"));
    textLabel->setBuddy(m_text);
    layout->addWidget(m_text);

    auto* row = new QHBoxLayout;
    auto* direction = new QGroupBox(QStringLiteral("検索する方向"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    m_up = new QRadioButton(QStringLiteral("上へ(&U)"), direction);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QRadioButton(QStringLiteral("下へ(&D)"), direction);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setChecked(true);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    row->addWidget(direction);
    auto* columns = new QGroupBox(QStringLiteral("検索対象欄"), this);
    auto* columnLayout = new QGridLayout(columns);
    // N is the text's, as in every find dialog of the desktop: the name column takes the A of "name".
    const char* labels[4] = {"名称(&A)", "摘要(&E)", "単位(&T)", "備考(&M)"};
    const char* names[4] = {"name", "description", "unit", "remarks"};
    // The index ties everything together: label, object name, tip and bit 1 << i in the column
    // mask. A new order has to be applied to all of them. The grid has two columns, so index 2
    // (unit) opens the second row.
    for (int i = 0; i < 4; ++i) {
        m_columns[i] = new QCheckBox(QString::fromUtf8(labels[i]), columns);
        m_columns[i]->setObjectName(QString::fromUtf8(names[i]));
        columnLayout->addWidget(m_columns[i], i / 2, i % 2);
    }
    row->addWidget(columns);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("次を検索"), this);
    find->setObjectName(QStringLiteral("find"));
    find->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch(1);
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, [this] { OnFind(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (showTips) {
        setToolTip(
            QStringLiteral("名称・摘要・単位・備考欄に入力されている文字列を検索することができます。"));
        m_up->setToolTip(QStringLiteral("現在のカーソル位置より上方向に検索します。"));
        m_down->setToolTip(QStringLiteral("現在のカーソル位置より下方向に検索します"));
        const char* tips[4] = {"｢検索する文字列｣に入力されている文字を名称欄から検索します。",
                               "｢検索する文字列｣に入力されている文字を摘要欄から検索します。",
                               "｢検索する文字列｣に入力されている文字を単位欄から検索します。",
                               "｢検索する文字列｣に入力されている文字を備考欄から検索します。"};
        for (int i = 0; i < 4; ++i)
            m_columns[i]->setToolTip(QString::fromUtf8(tips[i]));
        find->setToolTip(
            QStringLiteral("現在のカーソル位置より｢検索する方向｣で設定されている方向に｢検索する文字列｣に入力"
                           "されている文字を検索します。文字列が見つかった行にカーソルが表示されます。"));
        cancel->setToolTip(QStringLiteral("キャンセルして終了します。"));
        m_text->setToolTip(QStringLiteral("検索する文字列を入力します。"));
    }
    NumberControls(this, {{"text", 1155}, {"up", 1156}, {"down", 1159}, {"find", 1161}, {"cancel", 2}});
}

void CListFindDlg::SetFindData(const ListFindData& data)
{
    m_data = data;
    // The copied data may still hold the line of an earlier search, which must not pass for a new
    // hit.
    m_data.resultLine = -1;
    toControls();
}

// An empty text leaves the field as it is. The mask is read bit by bit: columns 5 is 1 + 4 and
// ticks name and unit. Direction 0 selects up, any other value down.
void CListFindDlg::toControls()
{
    if (!m_data.text.empty())
        m_text->SetText(m_data.text);
    for (int i = 0; i < 4; ++i)
        if (m_data.columns & (1 << i))
            m_columns[i]->setChecked(true);
    (m_data.direction == 0 ? m_up : m_down)->setChecked(true);
}

bool CListFindDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    toControls();
    if (m_mode == 1 || m_mode == 2) {
        // Mode 1 searches down, mode 2 up. The direction has to reach the radio buttons through
        // toControls first, because OnFind reads it from them and overwrites m_data.direction.
        m_data.direction = m_mode == 1 ? 1 : 0;
        toControls();
        // With an empty text OnFind returns false, so m_done stays false and the dialog opens for
        // input as usual.
        m_done = OnFind();
    }
    return true;
}

// Returns true once a search has run, whether or not it found a line; the hit itself is in
// m_data.resultLine. An empty text returns false, with m_data unchanged and the dialog left open.
bool CListFindDlg::OnFind()
{
    const std::string text = m_text->GetText();
    if (text.empty())
        return false;
    m_data.text = text;
    // Rebuilt from zero so that columns no longer ticked drop out of the mask. Description and
    // remarks ticked give 2 + 8 = 10.
    m_data.columns = 0;
    for (int i = 0; i < 4; ++i)
        if (m_columns[i]->isChecked())
            m_data.columns |= 1 << i;
    m_data.direction = m_down->isChecked() ? 1 : 0;
    // The callback runs while the dialog is still open, and the dialog is accepted afterwards
    // whatever line comes back.
    m_data.resultLine = m_search ? m_search(m_data) : -1;
    accept();
    return true;
}

int CListFindDlg::exec()
{
    // accept() has already set the result in OnFind. Entering the base exec here would show the
    // dialog again and wait for the user.
    if (m_done)
        return result();
    return CDialogX::exec();
}

} // namespace tools
