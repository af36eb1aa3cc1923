// CWindSltDlg ("ウインドウ一覧"): lists the open child windows of the main frame and brings one to
// the front or closes several. Every row keeps a reference to its own window, so windows with equal
// titles are told apart.
#pragma once

#include "app/dialogs/WindowListHost.h"
#include "platform/registry/Profile.h"
#include "widgets/DialogControls.h"
#include "widgets/DialogX.h"

#include <QPointer>
#include <vector>

class QListWidget;
class QPushButton;

namespace app {

class CWindSltDlg : public CDialogX
{
public:
    static constexpr int IDD = 501;
    static constexpr int IDC_LIST = 1826;
    static constexpr int IDC_SHOW = 1827;
    static constexpr int IDC_CLOSE = 1828;
    static constexpr int IDC_CANCEL = 1829;

    // host and profile must outlive the dialog. The size is kept in SYSTEMDATA "WindSltDlg_wx"/"_wy".
    CWindSltDlg(WindowListHost& host, platform::Profile& profile, bool showToolTips,
                QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void FillWindowList();
    // Activates the window of the first selected row, saves the size and ends with OK.
    void OnShowWindow();
    // Closes the window of every selected row; the dialog stays with the list filled afresh.
    void OnCloseWindows();
    void SaveSize();

    void setControlHelpMenu(dialogs::ControlHelpMenu menu)
    {
        m_controlHelpMenu = std::move(menu);
        setProperty(dialogs::kOwnControlHelpProperty, true);
    }

    // The window the show button activated (null when none).
    QWidget* activatedWindow() const { return m_activated; }
    QListWidget* list() const { return m_list; }
    QPushButton* showButton() const { return m_show; }
    QPushButton* closeButton() const { return m_close; }

    // The row image: 0 estimate tree, 1 detail, +2 for a master file, 4 cover sheet, -1 none.
    static int ImageOf(const WindowListRow& row);

    // Esc and ｷｬﾝｾﾙ: saves the size, then ends with Cancel.
    void reject() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateButtons();
    std::vector<int> SelectedRows() const;
    QWidget* WindowOfRow(int row) const;

    WindowListHost& m_host;
    platform::Profile& m_profile;
    bool m_showToolTips;
    dialogs::ControlHelpMenu m_controlHelpMenu;
    QListWidget* m_list = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<QPointer<QWidget>> m_rowWindows; // one per list row
    QPointer<QWidget> m_activated;
    int m_rememberedRow = -1;
};

} // namespace app
