// CCsvSetDlg: the editor of the CSV item groups of Cnvfrm.mdb (dialog 419 "CSV変換項目設定"): the
// group chosen in a combo, its items picked from the fixed choices into a drag list, its options, new
// and deleted groups. Edits of a group are saved when another group is chosen, a group is added, or OK.
#pragma once

#include "data/RecordsetHost.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/CsvItemTable.h"
#include "widgets/DialogX.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace framework {
class Prompter;
}

namespace estexport {

class CListSetBox_c;

class CCsvSetDlg : public CDialogX
{
public:
    enum { IDD = 419 };
    static constexpr const char* kEndMarker = "--------";
    // Asks the name of a new group, starting with `proposed`; nothing after cancel.
    using NameAsker = std::function<std::optional<std::string>(const std::string& proposed)>;

    // database: Cnvfrm.mdb. currentId: the group to show (SelectCSVGpID; 0 or unknown: the first one
    // offered). askName: the name dialog (by default a one-line input box).
    CCsvSetDlg(estdata::RecordsetHost& host, const std::filesystem::path& database, long currentId,
               framework::Prompter& prompter, bool showToolTips, NameAsker askName = {},
               QWidget* parent = nullptr);
    ~CCsvSetDlg() override;

    bool OnInitDialog() override;
    // The group shown at OK (the caller stores it as "SelectCSVGpID"); -1 when there is none.
    long currentId() const { return m_currentId; }

    // The chosen list and the option controls from the group in memory, and back.
    void ShowGroup();
    // False when the lines-per-page value is out of range (after the message): the items are stored,
    // the options keep their previous values.
    bool StoreGroup();

private:
    void start();
    void selectGroup(int comboIndex);
    void optionStep();
    void saveIfChanged();
    void onChosenRowChanged();
    void onInsert();
    void onRemove();
    void onNewGroup();
    void onDeleteGroup();
    void onOK();
    std::optional<std::string> defaultAskName(const std::string& proposed);
    int endMarkerRow() const;
    void markChanged();
    bool dbCall(const std::function<void()>& call);

    estdata::RecordsetHost& m_host;
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    NameAsker m_askName;
    CCnvgrpSet m_groups;
    CsvItemGroup m_group;
    long m_currentId;
    bool m_editable = false;
    bool m_changed = false;
    bool m_showing = false;
    std::string m_lastName;

    QComboBox* m_combo;
    QListWidget* m_available;
    CListSetBox_c* m_chosen;
    QPushButton* m_insert;
    QPushButton* m_remove;
    QCheckBox* m_etcSet;
    QLabel* m_pageLineLabel;
    QLineEdit* m_pageLine;
    QLabel* m_separatorLabel;
    QLineEdit* m_separator;
    QCheckBox* m_pageSeparation;
    QCheckBox* m_unused;
    QPushButton* m_new;
    QPushButton* m_deleteGroup;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace estexport
