// CItemListDlg (dialog 458 "ｱｲﾃﾑ一覧 [%s]"): the modeless list of every item of the cover master in
// design mode, one line per item ("0007:<name padded to 20 bytes>:<kind>", item data = ItemNo),
// sorted by number. Selecting a line selects the item in the layout; the buttons reach the layout
// view through its CoverDesignHost. The list also decides whether a text or input item may take its
// name, and runs the duplicate-name check. It holds item numbers only, never items.
#pragma once

#include "cover/model/HCtrlData.h"
#include "widgets/DialogX.h"

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace framework {
class Prompter;
}

namespace cover {

class CoverDesignHost;

class CItemListDlg : public CDialogX
{
public:
    enum { IDD = 458 };
    static constexpr int IDC_STATUS = 1629;
    static constexpr int IDC_LIST = 1723;
    static constexpr int IDC_PROPERTIES = 1208;
    static constexpr int IDC_DELETE = 1207;
    static constexpr int IDC_FORM_PROPERTIES = 1471;
    static constexpr int IDC_SNAP_ALL = 1623;
    static constexpr int IDC_CHECK_NAMES = 1628;
    static constexpr int IDC_SERIES_PASTE = 1668;

    // Asked for each pair of the duplicate-name check: the second item's new name (OK), or nothing
    // (ｷｬﾝｾﾙ: the check stops). The default runs CItemNameChkDlg.
    using NameCheckRunner =
        std::function<std::optional<std::string>(const HCtrlData& first, const HCtrlData& second)>;

    CItemListDlg(CoverDesignHost& host, framework::Prompter& prompter, QWidget* parent = nullptr);

    // Titles the window with the cover name and lists every item of the layout (no name check).
    void Fill(const std::string& coverName);
    // Keeps the item's line up to date: unless skipped (or only deleting), the name check first,
    // and a refused name leaves the line as it was and answers false; then the old line goes and,
    // unless only deleting, the item's line (if it still exists) is added. True otherwise.
    bool RefreshEntry(int itemNo, bool deleteOnly, bool skipCheck);
    // Whether the item may take its name: false, after the message "重複", when another text or
    // input item has the same full name.
    bool CheckItemName(const HCtrlData& item);
    // Selects the item's line (none when it has no line) without calling the layout back.
    void SelectEntry(int itemNo);
    // The duplicate-name check (button 1628).
    void CheckDuplicateNames();

    QListWidget* list() const { return m_list; }
    QString statusText() const;
    void setNameCheckRunner(NameCheckRunner runner) { m_runNameCheck = std::move(runner); }

private:
    QListWidgetItem* lineOf(int itemNo) const;
    void addLine(const HCtrlData& item);
    bool hasSelectedItem();
    void onSelectionChanged();

    CoverDesignHost& m_host;
    framework::Prompter& m_prompter;
    NameCheckRunner m_runNameCheck;
    QListWidget* m_list;
    QLabel* m_status;
    bool m_selecting = false;
};

} // namespace cover
