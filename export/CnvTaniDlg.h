// CCnvTaniDlg: the editor of the character-substitution list (dialog 415 "文字変換設定"): pairs of a
// before and an after text in a list ending with the row "...以上", added, changed and deleted through
// two fields, and saved to the list's file on OK.
#pragma once

#include "export/model/TaniList.h"
#include "widgets/DialogX.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace framework {
class Prompter;
}

namespace estexport {

class CCnvTaniDlg : public CDialogX
{
public:
    enum { IDD = 415 };
    static constexpr const char* kEndRow = "...以上";

    // list: the pairs shown and the file OK writes (its path).
    CCnvTaniDlg(TaniList list, framework::Prompter& prompter, bool showToolTips, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The list as OK left it (also when its file could not be written); as given after cancel.
    const TaniList& list() const { return m_list; }

private:
    void fillRows();
    void onRowChanged();
    // The fields' texts trimmed and checked: false after a message.
    bool takeFields(SubstitutionPair& pair);
    void onAdd();
    void onChange();
    void onDelete();
    void onOK();
    int endRow() const;
    void setRow(int row, const SubstitutionPair& pair);

    TaniList m_list;
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    QTableWidget* m_rows;
    QLineEdit* m_before;
    QLineEdit* m_after;
    QPushButton* m_add;
    QPushButton* m_change;
    QPushButton* m_delete;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    int m_lastRow = -2;
};

} // namespace estexport
