// CFormGrpSetDlg: the form groups of FormMst.mdb (dialog 594 "フォームグループ選択"): made, renamed and
// deleted here, their forms edited (CFormSetDlg), and the chosen one returned to the settings sheet.
#pragma once

#include "data/RecordsetHost.h"
#include "widgets/DialogX.h"

#include <functional>
#include <optional>
#include <string>

class QListWidget;
class QPushButton;

namespace print {

class CFormGrpSetDlg : public CDialogX
{
public:
    enum { IDD = 594 };
    static constexpr int IDC_LIST = 1516;
    static constexpr int IDC_NEW = 1523;
    static constexpr int IDC_DELETE = 1524;
    static constexpr int IDC_EDIT_FORMS = 1529;
    static constexpr int IDC_RENAME = 1664;

    // Asks a group's name, starting with `proposed` (the name-entry dialog in its form-group mode).
    using NameAsker = std::function<std::optional<std::string>(const std::string& proposed)>;
    // Edits the forms of a group (CFormSetDlg by default).
    using FormEditor = std::function<void(long groupId, const std::string& name)>;

    CFormGrpSetDlg(estdata::RecordsetHost& host, NameAsker askName = {}, FormEditor editForms = {},
                   QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The chosen group after 終了 (empty when none was selected).
    const std::string& chosen() const { return m_chosen; }
    QListWidget* list() const { return m_list; }

    void NewGroup();
    void DeleteGroup();
    void RenameGroup();
    void EditForms();

private:
    std::optional<std::string> askName(const std::string& proposed);
    bool nameExists(const std::string& name);
    void fill();
    void onFinish();
    void enableButtons();

    estdata::RecordsetHost& m_host;
    std::string m_database;
    NameAsker m_askName;
    FormEditor m_editForms;
    bool m_open = false;
    std::string m_chosen;
    QListWidget* m_list;
    QPushButton* m_new;
    QPushButton* m_delete;
    QPushButton* m_editButton;
    QPushButton* m_rename;
    QPushButton* m_finish;
};

} // namespace print
