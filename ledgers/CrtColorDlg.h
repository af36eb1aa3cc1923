// "画面色設定": every screen colour by window group, with the standard marker, on a working copy of
// the colour table; OK with a change takes it over and repaints the windows.
#pragma once

#include "settings/ColorTable.h"
#include "widgets/DialogX.h"

class QLabel;
class QListWidget;

namespace services {
struct WindowServices;
}

namespace ledgers {

class CCrtColorDlg : public CDialogX
{
public:
    enum { IDD = 604 };

    CCrtColorDlg(settings::ColorTable table, QWidget* parent = nullptr);

    const settings::ColorTable& table() const { return m_table; }
    QListWidget* groups() const { return m_groups; }
    QListWidget* items() const { return m_items; }
    QLabel* swatch() const { return m_swatch; }

    // "色選択" with the chosen colour (the colour dialog by default), "標準設定", "全て標準に設定".
    void SetColor(std::uint32_t rgb);
    void OnPickColor();
    void OnStandard();
    void OnAllStandard();

    // Runs the dialog on a copy of the program's table; OK with a change takes the copy over and
    // repaints: the main window and its children, and every tree and cover window by update hint 9.
    static bool Run(services::WindowServices& services, QWidget* parent);

private:
    void showGroup(int row);
    void updateSwatch();
    const settings::ColorTable::Item* current() const;

    settings::ColorTable m_table;
    const settings::ColorTable m_standard; // the built-in colours
    QListWidget* m_groups;
    QListWidget* m_items;
    QLabel* m_swatch;
};

} // namespace ledgers
