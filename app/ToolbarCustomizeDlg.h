// The toolbar customisation dialog of menu-bar mode (command 126, "ツールバーの変更"): picks a
// toolbar, lists every command by its button name (list 201; the developer's commands with "-EDIT"
// only) and the toolbar's buttons (list 203), and edits a copy of the layout; the caller applies
// layout() after OK.
#pragma once

#include "app/ToolbarLayout.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace app {

class CToolbarCustomizeDlg : public QDialog
{
public:
    // initialBar: the bar shown first; the caption then carries its name ("ツールバーの変更(%s)").
    // -1 shows the first bar under the plain caption. developer: the developer's commands are listed
    // (the program runs with "-EDIT").
    CToolbarCustomizeDlg(ToolbarLayout layout, int initialBar, bool developer, QWidget* parent = nullptr);

    const ToolbarLayout& layout() const { return m_layout; }
    int currentBar() const;
    void selectBar(int index);
    QListWidget* commandList() const { return m_commands; } // 201
    QListWidget* buttonList() const { return m_buttons; }   // 203

    // The buttons' actions, on the selected rows of the two lists.
    void addSelected();  // the selected command before the selected button (at the end without one)
    void addSeparator(); // likewise a separator
    void removeSelected();
    void moveSelected(int delta);
    void createBar();
    void deleteBar();
    void resetBar();
    void renameBar(const QString& name);

    static QString buttonText(int id);

private:
    void refreshBars();
    void refreshButtons(int selectRow);

    ToolbarLayout m_layout;
    QComboBox* m_bars = nullptr;
    QLineEdit* m_name = nullptr;
    QListWidget* m_commands = nullptr;
    QListWidget* m_buttons = nullptr;
    QPushButton* m_deleteBar = nullptr;
    QPushButton* m_resetBar = nullptr;
};

} // namespace app
