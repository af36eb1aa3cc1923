// The input-item settings dialog of the cover input view.
#include "cover/HyosiItemSetDlg.h"

#include "cover/model/CoverItemProperties.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace cover {

// Edits the link text, link condition, read-only mark and standard mark of one input item.
// setValues keeps the incoming struct, OnInitDialog copies it into the controls, and values()
// starts from the kept struct and overwrites the parts the controls can change, so setValues has
// to come before the dialog is initialised. OnLinkConditionChanged ties the read-only box to the
// condition, both at the start and on each change of the list. Nothing is stored here: the edited
// result is handed out by values().
bool CHyosiItemSetDlg::LinkTextSettable(int inputType, int linkItemNo)
{
    return inputType == 0 && linkItemNo != 20 && linkItemNo != 21;
}

std::string CHyosiItemSetDlg::LinkItemCaption(int linkItemNo)
{
    // The namespace qualifier is needed: an unqualified call would find this static member first
    // and recurse without end.
    return cover::LinkItemCaption(linkItemNo);
}

CHyosiItemSetDlg::CHyosiItemSetDlg(bool showToolTips, QWidget* parent) : CDialogX(IDD, parent)
{
    setWindowTitle(QStringLiteral("入力項目設定"));
    m_itemName = new QLabel(this);
    m_linkText = new QLineEdit(this);
    m_linkText->setMinimumWidth(280);
    m_linkItem = new QLineEdit(this);
    m_linkItem->setReadOnly(true);
    m_linkMode = new QComboBox(this);
    // The order of the entries is the meaning of linkMode: the list index is stored as it stands,
    // and OnLinkConditionChanged tests for index 3, the last entry.
    for (const char* mode : {"無し", "新規作成時", "空白時", "常に"})
        m_linkMode->addItem(QString::fromUtf8(mode));
    m_readOnly = new QCheckBox(QStringLiteral("読取専用に設定(&R)"), this);
    m_standard = new QCheckBox(QStringLiteral("標準設定にする(&D)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);

    auto* nameLabel = new QLabel(QStringLiteral("入力項目名"), this);
    m_linkTextLabel = dialogs::buddyLabel("連動文字列(&S)", m_linkText, this);
    auto* linkItemLabel = new QLabel(QStringLiteral("連動項目"), this);
    auto* linkModeLabel = dialogs::buddyLabel("連動条件(&L)", m_linkMode, this);
    dialogs::setControlId(nameLabel, 1759);
    dialogs::setControlId(m_itemName, IDC_ITEM_NAME);
    dialogs::setControlId(m_linkTextLabel, IDC_LINK_TEXT_LABEL);
    dialogs::setControlId(m_linkText, IDC_LINK_TEXT);
    dialogs::setControlId(m_linkItem, IDC_LINK_ITEM);
    dialogs::setControlId(m_linkMode, IDC_LINK_MODE);
    dialogs::setControlId(m_readOnly, IDC_READ_ONLY);
    dialogs::setControlId(m_standard, IDC_STANDARD);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_itemName, 0, 1);
    fields->addWidget(m_linkTextLabel, 1, 0);
    fields->addWidget(m_linkText, 1, 1);
    fields->addWidget(linkItemLabel, 2, 0);
    fields->addWidget(m_linkItem, 2, 1);
    fields->addWidget(linkModeLabel, 3, 0);
    fields->addWidget(m_linkMode, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_readOnly);
    layout->addWidget(m_standard);
    layout->addLayout(dialogs::buttonRow({m_ok, m_cancel}));

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_linkMode, &QComboBox::currentIndexChanged, this, [this] { OnLinkConditionChanged(); });

    dialogs::setToolTips(
        showToolTips,
        {{this, "入力項目の入力可能・禁止及び新規作成時に自動的に入力項目に表示される文字を設定します。"},
         {m_itemName, "カーソル位置の｢入力項目｣名が表示されます。"},
         {m_linkText,
          "カーソル位置に設定してある連動文字列が表示されます、連動項目が有る場合は半角？を１含む文"
          "字列を入力します。"},
         {m_linkItem, "連動項目が有る場合に連動項目が表示されます。"},
         {m_linkMode,
          "連動条件を選択します。\n　無し 　　　- 連動動作は無効です。\n　新規作成時 - 新規作成時に連"
          "動動作を行います。\n　空白時 　　- 入力項目が空白の時に連動動作を行います。\n　常に 　　"
          "　- 常に連動動作を行います、この設定の入力項目は\n　　　　　　　読取専用になります。"},
         {m_standard,
          "チェック時 - 設定内容を標準として登録します。\n　　　　　　 以後、同一タイプの表紙の新規作成"
          "時にはこの設定が\n　　　　　　 使用されます。\n空白時 - 現在の表紙だけの設定になります。\n"},
         {m_readOnly,
          "連動条件が「常に」の場合は設定できず、必ずチェックが付きます。\n\n　チェック時 - ｢内容｣欄"
          "が入力禁止になります。\n　空白時 - ｢内容｣欄が入力可能になります。"},
         {m_ok, "設定を保存して終了します"},
         {m_cancel, "キャンセルして終了します。"}});
}

// Only keeps the struct; a call after OnInitDialog would not refresh the controls.
void CHyosiItemSetDlg::setValues(const Values& values)
{
    m_values = values;
}

bool CHyosiItemSetDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    m_itemName->setText(QString::fromStdString(m_values.itemName));
    m_linkItem->setText(QString::fromStdString(LinkItemCaption(m_values.linkItemNo)));
    m_linkText->setText(QString::fromStdString(m_values.linkText));
    // The reason why the text cannot be set is shown in the disabled field itself. An input type
    // above 0 wins over the link number: type 2 with link 20 shows kNoLinkTextForInputType, type 0
    // with link 20 shows kLinkTextInTaxCaptions.
    if (m_values.inputType > 0 || m_values.linkItemNo == 20 || m_values.linkItemNo == 21) {
        m_linkTextLabel->setEnabled(false);
        m_linkText->setEnabled(false);
        m_linkText->setText(
            QString::fromUtf8(m_values.inputType > 0 ? kNoLinkTextForInputType : kLinkTextInTaxCaptions));
    }
    m_readOnly->setChecked(m_values.readOnly);
    m_standard->setChecked(m_values.makeStandard);
    {
        // Keeps the index change from running OnLinkConditionChanged here; it is called once
        // below, whether or not the index really changed.
        const QSignalBlocker quiet(m_linkMode);
        // A mode outside 0 to 3 leaves the list without a selection: 7 becomes -1, and values()
        // returns -1 unless the user picks an entry.
        m_linkMode->setCurrentIndex(m_values.linkMode >= 0 && m_values.linkMode <= 3 ? m_values.linkMode
                                                                                     : -1);
    }
    // Has to follow the setting of the read-only box: with linkMode 3 and readOnly false, this
    // call checks and locks the box after all.
    OnLinkConditionChanged();
    return true;
}

void CHyosiItemSetDlg::OnLinkConditionChanged()
{
    if (m_linkMode->currentIndex() == 3) {
        m_readOnly->setChecked(true);
        m_readOnly->setEnabled(false);
    } else {
        // Leaving index 3 only unlocks the box. It stays checked, as the state before the forced
        // check is not remembered.
        m_readOnly->setEnabled(true);
    }
}

CHyosiItemSetDlg::Values CHyosiItemSetDlg::values() const
{
    Values out = m_values;
    // A disabled field holds the notice from OnInitDialog, not a link text. Reading it would
    // overwrite the item's own text, so the one given to setValues is kept.
    if (m_linkText->isEnabled())
        out.linkText = m_linkText->text().toStdString();
    out.linkMode = m_linkMode->currentIndex();
    out.readOnly = m_readOnly->isChecked();
    out.makeStandard = m_standard->isChecked();
    return out;
}

} // namespace cover
