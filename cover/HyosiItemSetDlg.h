// CHyosiItemSetDlg: dialog 450 "入力項目設定": the link string (the item's Mask), the read-only mark
// and the link condition (LinkMode) of one input item of a cover, and whether they become the
// standard of the cover masters the cover's kind is made from.
#pragma once

#include "widgets/DialogX.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cover {

class CHyosiItemSetDlg : public CDialogX
{
public:
    static constexpr int IDD = 450;
    static constexpr int IDC_ITEM_NAME = 1670;
    static constexpr int IDC_LINK_TEXT = 1671;
    static constexpr int IDC_LINK_TEXT_LABEL = 1795;
    static constexpr int IDC_LINK_ITEM = 1423;
    static constexpr int IDC_LINK_MODE = 1794;
    static constexpr int IDC_READ_ONLY = 1674;
    static constexpr int IDC_STANDARD = 1672;

    static constexpr const char* kNoLinkTextForInputType = "この項目は連動゜文字列の設定はできません。";
    static constexpr const char* kLinkTextInTaxCaptions =
        "この項目は表紙の｢消費税文字設定｣で設定を行ってください。";

    // What the dialog edits. inputType is the item's input kind without the read-only bit.
    struct Values
    {
        std::string itemName;
        std::string linkText; // the item's Mask
        int linkMode = -1;    // 0 無し, 1 新規作成時, 2 空白時, 3 常に
        bool readOnly = false;
        bool makeStandard = false;
        int linkItemNo = 0;
        int inputType = 0;
    };

    explicit CHyosiItemSetDlg(bool showToolTips, QWidget* parent = nullptr);

    void setValues(const Values& values);
    Values values() const;

    // Whether an item's link string may be set here: a text item (input type 0) not linked to a tax
    // caption (links 20 and 21 take theirs from the cover tax captions).
    static bool LinkTextSettable(int inputType, int linkItemNo);
    // The caption of a link in the designer's list of links ("見積金額(値引､税別)"); empty for a
    // number the list does not have.
    static std::string LinkItemCaption(int linkItemNo);

    bool OnInitDialog() override;

    QLineEdit* linkTextField() const { return m_linkText; }
    QComboBox* linkModeList() const { return m_linkMode; }
    QCheckBox* readOnlyBox() const { return m_readOnly; }
    QCheckBox* standardBox() const { return m_standard; }
    QLineEdit* linkItemField() const { return m_linkItem; }
    QPushButton* okButton() const { return m_ok; }

private:
    // 常に makes the item read-only and the choice fixed.
    void OnLinkConditionChanged();

    Values m_values;
    QLabel* m_itemName = nullptr;
    QLabel* m_linkTextLabel = nullptr;
    QLineEdit* m_linkText = nullptr;
    QLineEdit* m_linkItem = nullptr;
    QComboBox* m_linkMode = nullptr;
    QCheckBox* m_readOnly = nullptr;
    QCheckBox* m_standard = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace cover
