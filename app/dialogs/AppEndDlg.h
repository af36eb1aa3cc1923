// CAppEndDlg ("作業終了"): the question before the program closes, with the check box that keeps the
// open windows for the next start. OK (Accepted) closes the program; saveState() then tells whether
// the window state is to be saved.
#pragma once

#include "platform/registry/Profile.h"
#include "widgets/DialogX.h"

class QCheckBox;
class QPushButton;
namespace settings {
class SystemSettings;
}

namespace app {

class CAppEndDlg : public CDialogX
{
public:
    static constexpr int IDD = 412;
    static constexpr int IDC_SAVE_STATE = 1173;
    static constexpr int ID_DEFAULT_BUTTON = 32863; // "標準設定"

    // The check box starts as the setting "AppEndDlgSaveState"; the default button is OK unless
    // SYSTEMDATA "AppEndDlgDefBtn" is set. profile and settings must outlive the dialog.
    CAppEndDlg(platform::Profile& profile, settings::SystemSettings& settings, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // ID_DEFAULT_BUTTON keeps the button that has the focus as the default of later exit dialogs and
    // the check box's state as its initial state. Other ids do nothing here.
    void OnSysCommand(int id);

    // 1 when the check box was ticked (read when the dialog closes with OK).
    int saveState() const { return m_nSaveState; }

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* saveStateBox() const { return m_saveBox; }

    void accept() override;

protected:
    // Stands in for the window menu, which cannot take items here: "標準設定" on the dialog's
    // background.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    platform::Profile& m_profile;
    settings::SystemSettings& m_settings;
    int m_nSaveState = 0;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_saveBox = nullptr;
};

} // namespace app
