// CListFindDlg: 検索: the text, the columns and the direction of a find in the lines of the shown work
// type. Mode 0 shows the dialog; modes 1 (downward, F3) and 2 (upward, Shift+F3) search at once with
// the remembered text and show the dialog only when there is none.
#pragma once

#include "tools/model/ListFind.h"
#include "widgets/DialogX.h"

#include <functional>

class CEditCtrl;
class QCheckBox;
class QRadioButton;

namespace tools {

class CListFindDlg : public CDialogX
{
public:
    // search: runs the search of a record and returns the line found (-1 none).
    CListFindDlg(std::function<long(const ListFindData&)> search, bool showTips, QWidget* parent = nullptr);

    void SetFindData(const ListFindData& data);
    void GetFindData(ListFindData& data) const { data = m_data; }
    void SetMode(int mode) { m_mode = mode; }

    bool OnInitDialog() override;
    // 次を検索: reads the controls, searches and closes with OK; an empty text keeps the dialog open.
    // Returns true when it searched.
    bool OnFind();
    // Modes 1 and 2 search before the dialog shows; exec() then returns at once.
    int exec() override;

private:
    void toControls();

    std::function<long(const ListFindData&)> m_search;
    ListFindData m_data;
    int m_mode = 0;
    bool m_done = false;
    CEditCtrl* m_text = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    QCheckBox* m_columns[4] = {};
};

} // namespace tools
