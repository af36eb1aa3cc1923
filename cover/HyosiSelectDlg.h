// CHyosiSelectDlg (dialog 355 "表紙マスター選択"): the layouts of a form database in a two-column list
// (name, kind). Mode 0 is the first step of a new estimate cover: the user picks a master (listed once
// by the part of its names before the first "_") and names the new cover, which the estimate may not
// hold yet. Mode 1 manages the masters themselves (new, delete, rename, copy and paste through the
// clipboard) and picks one to edit. Mode 2 picks a print form. The listing and the name rules are the
// cover model's (cover/model/CoverMasters.h).
#pragma once

#include "widgets/DialogControls.h"
#include "widgets/DialogX.h"

#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace services {
struct WindowServices;
}

namespace cover {

class CHyosiSelectDlg : public CDialogX
{
public:
    enum { IDD = 355 };
    enum Mode { NewCover = 0, Masters = 1, Forms = 2 };
    static constexpr int IDC_LIST = 1591;
    static constexpr int IDC_LIST_LABEL = 1206;
    static constexpr int IDC_NEW = 1456;
    static constexpr int IDC_DELETE = 1204;
    // The list's popup menu (menu 357, mode 1).
    static constexpr int ID_EDIT_COPY = 57634;
    static constexpr int ID_EDIT_PASTE = 57637;
    static constexpr int ID_RENAME_MASTER = 32858;
    // Profile values of the column widths (section "SYSTEMDATA").
    static constexpr const char* kNameWidthKey = "HyosiSltNameClm";
    static constexpr const char* kTypeWidthKey = "HyosiSltTypeClm";
    static constexpr int kNameWidth = 200;
    static constexpr int kTypeWidth = 75;

    // developer: the program runs with the developer switch (mode 0 then lists every kind of layout).
    CHyosiSelectDlg(services::WindowServices& services, bool developer, QWidget* parent = nullptr);

    // Set before exec: the mode, the form database listed (data folder + "FORMMST.MDB"), and in mode 0
    // the estimate in which the new cover's name must be free.
    void setMode(int mode) { m_mode = mode; }
    void setDatabasePath(std::string path) { m_databasePath = std::move(path); }
    void setEstimatePath(std::string path) { m_estimatePath = std::move(path); }

    // After Accepted: the chosen line's name (mode 0: the master; else the whole layout name; after
    // "新規作成" the new master's name) and kind; in mode 0 the new cover's name; whether mode 0
    // accepted a name or mode 1 created a master.
    const std::string& selectedName() const { return m_selectedName; }
    int selectedType() const { return m_selectedType; }
    const std::string& newName() const { return m_newName; }
    bool nameAccepted() const { return m_nameAccepted; }

    bool OnInitDialog() override;

    // The buttons and the popup menu's commands.
    void OnOK();
    void OnNewMaster();
    void OnDeleteMaster();
    void OnRenameMaster();
    void OnCopy();
    void OnPaste();
    // Copies the layout name of sourcePath into the dialog's database under a name asked for.
    void PasteCover(const std::string& sourcePath, const std::string& name);
    // Whether the clipboard holds a cover ("貼り付け" is offered).
    static bool ClipboardHoldsCover();

    // The main window's control-help menu, offered outside the list's popup menu.
    void setControlHelpMenu(dialogs::ControlHelpMenu menu)
    {
        m_controlHelpMenu = std::move(menu);
        setProperty(dialogs::kOwnControlHelpProperty, true);
    }

    QTreeWidget* list() const { return m_list; }
    QLabel* listLabel() const { return m_listLabel; }

    void reject() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void writeColumnWidths();
    // The name dialog (mode 0) with the name proposed; nullopt after its Cancel.
    std::optional<std::string> askName(const std::string& proposed);
    void addLine(const std::string& name, int type, int row = -1);
    // The selected line's text, or nullopt.
    std::optional<std::string> selectedLine() const;
    // Shows menu 357 at the global point.
    void showListMenu(const QPoint& globalPos);
    // Where the menu opens from the keyboard: at the list's current line.
    QPoint listMenuPoint() const;

    services::WindowServices& m_services;
    bool m_developer;
    bool m_showToolTips;
    int m_mode = NewCover;
    std::string m_databasePath;
    std::string m_estimatePath;
    std::string m_selectedName;
    int m_selectedType = 0;
    std::string m_newName;
    bool m_nameAccepted = false;
    dialogs::ControlHelpMenu m_controlHelpMenu;

    QTreeWidget* m_list = nullptr;
    QLabel* m_listLabel = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace cover
