// CHyosiNewNameDlg (dialog 351): the one-line name dialog of cover sheets, print-form groups and CSV
// conversion settings. Its mode gives the caption, the prompt above the field and the field's label:
//   0 "新規表紙名入力"               (no prompt)                          表紙名(N)
//   1 "貼り付け 表紙名入力"          "貼り付ける表紙の新しい表紙名を入力して下さい"  表紙名(N)
//   2 "表紙名の変更"                 "新しい表紙名を入力して下さい"             表紙名(N)
//   3 "ﾌｫｰﾑｸﾞﾙｰﾌﾟの新規作成"         "新しいﾌｫｰﾑｸﾞﾙｰﾌﾟ名を入力して下さい"        ﾌｫｰﾑｸﾞﾙｰﾌﾟ名(N)
//   4 "変換設定の新規作成"           "新しい変換設定名を入力して下さい"           変換設定名(N)
// OK with an empty field leaves the dialog open without a word; otherwise it closes with Accepted and
// name() holds the text as typed (the caller checks it).
#pragma once

#include "widgets/DialogX.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CHyosiNewNameDlg : public CDialogX
{
public:
    enum { IDD = 351 };
    static constexpr int IDC_NAME = 1205;
    static constexpr int IDC_PROMPT = 1142;
    static constexpr int IDC_LABEL = 1525;

    // A mode outside 0..4 shows the texts of mode 0. showToolTips: the setting "ShowToolTip".
    explicit CHyosiNewNameDlg(int mode, QWidget* parent = nullptr, bool showToolTips = false);

    int mode() const { return m_mode; }
    // The proposed name, shown selected in the field.
    void setName(const std::string& name);
    // The field's text (UTF-8): after Accepted the accepted name.
    std::string name() const;

    QLineEdit* nameField() const { return m_name; }
    QLabel* promptLabel() const { return m_prompt; }
    QLabel* nameLabel() const { return m_label; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The texts of a mode (UTF-8); label holds its access key as "(&N)".
    struct ModeTexts
    {
        const char* caption;
        const char* prompt;
        const char* label;
    };
    static ModeTexts TextsOf(int mode);

    void accept() override;

private:
    int m_mode;
    QLineEdit* m_name;
    QLabel* m_prompt;
    QLabel* m_label;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
