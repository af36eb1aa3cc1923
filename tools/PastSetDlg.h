// CPastSetDlg: 行貼り付け設定(タブ区切): which spreadsheet column (A to Z) feeds which estimate field
// when tab-separated rows are pasted as lines, and whether the unit is centred; the clipboard's first
// row can be previewed beside the column letters.
#pragma once

#include "settings/ProgramWideSettings.h"
#include "widgets/DialogX.h"

#include <array>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace framework {
class Prompter;
}
namespace services {
struct WindowServices;
}

namespace tools {

class CPastSetDlg : public CDialogX
{
public:
    CPastSetDlg(framework::Prompter& prompter, const settings::ProgramWideSettings& settings, bool showTips,
                QWidget* parent = nullptr);

    // ==>: the selected field takes the selected column.
    void OnAssign();
    // 消去: the selected field takes no column.
    void OnClear();
    // コピー文字列の取込: the first row of a tab-separated text, cell k beside column k.
    void OnPreview(const QString& clipboardText);
    void accept() override;
    void done(int result) override;

    const std::array<settings::PasteListEntry, settings::kPasteListCount>& pasteList() const
    {
        return m_list;
    }
    int unitCentred() const { return m_unitCentred; }
    const std::array<int, 4>& columnSizes() const { return m_sizes; }
    QTreeWidget* columns() const { return m_columns; }
    QTreeWidget* fields() const { return m_fields; }

private:
    void enableClear();

    framework::Prompter& m_prompter;
    std::array<settings::PasteListEntry, settings::kPasteListCount> m_list;
    int m_unitCentred = 0;
    std::array<int, 4> m_sizes;
    QTreeWidget* m_columns = nullptr;
    QTreeWidget* m_fields = nullptr;
    QPushButton* m_clear = nullptr;
    QCheckBox* m_centre = nullptr;
};

// The main window's 行貼り付け項目設定: runs the dialog on the program's settings and, on OK, stores
// the mapping and the unit flag in the live settings; the list widths are kept in either case.
int RunPastSetDialog(services::WindowServices& services, QWidget* parent);

} // namespace tools
