// CCopySetDlg: 行コピー設定(タブ区切): the program-wide copy-column table, the items and their order
// in the tab-separated text that goes with copied lines. The setting list ends in a fixed marker
// "--------" that can be neither moved nor deleted.
#pragma once

#include "settings/ProgramWideSettings.h"
#include "widgets/DialogX.h"

#include <array>

class QListWidget;
class QPushButton;

namespace framework {
class Prompter;
}
namespace services {
struct WindowServices;
}

namespace tools {

struct CopyItem
{
    int code;
    const char* caption;
};
// The items that can be copied, in the order of the available list.
extern const std::array<CopyItem, 20> kCopyItems;

class CCopySetDlg : public CDialogX
{
public:
    CCopySetDlg(framework::Prompter& prompter,
                const std::array<settings::CopyColumnEntry, settings::kCopyColumnCount>& table, bool showTips,
                QWidget* parent = nullptr);

    // ==>: the selected item before the selected setting entry ("これ以上設定できません。" past 50).
    void OnInsert();
    // 削除: the selected entry (never the marker).
    void OnDelete();
    void accept() override;
    // The table written by OK: the entries in order, then code -1 with an empty caption.
    const std::array<settings::CopyColumnEntry, settings::kCopyColumnCount>& table() const { return m_table; }
    QListWidget* available() const { return m_available; }
    QListWidget* setting() const { return m_setting; }

private:
    void enableDelete();
    void keepMarkerLast();

    framework::Prompter& m_prompter;
    std::array<settings::CopyColumnEntry, settings::kCopyColumnCount> m_table;
    QListWidget* m_available = nullptr;
    QListWidget* m_setting = nullptr;
    QPushButton* m_delete = nullptr;
};

// The main window's 行コピー項目設定: runs the dialog on the program's table and, on OK, stores the
// edited table in the live settings (saved to the profile with the next settings save).
int RunCopySetDialog(services::WindowServices& services, QWidget* parent);

} // namespace tools
