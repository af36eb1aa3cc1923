// CStartChkDlg ("Quovex 起動"): asks whether to restore the windows saved at the last exit.
// OK (Accepted) means restore ("はい"), Cancel means do not ("いいえ").
#pragma once

#include "platform/registry/Profile.h"

#include <QDialog>

class QPushButton;

namespace app {

class CStartChkDlg : public QDialog
{
public:
    static constexpr int IDD = 488;
    static constexpr int IDC_YES = 1792;
    static constexpr int IDC_NO = 1793;
    static constexpr int ID_DEFAULT_BUTTON = 32863; // "標準設定"

    // The default button comes from SYSTEMDATA "StartPrevStateDlgBtn" (0 or missing: "はい").
    // profile must outlive the dialog.
    explicit CStartChkDlg(platform::Profile& profile, QWidget* parent = nullptr);

    bool OnInitDialog();
    // ID_DEFAULT_BUTTON stores the button that has the focus as the default of later prompts.
    // Other ids do nothing here.
    void OnSysCommand(int id);

    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

protected:
    void showEvent(QShowEvent* event) override;
    // Stands in for the window menu, which cannot take items here: "標準設定" on the dialog's
    // background.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    platform::Profile& m_profile;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    bool m_initialised = false;
};

} // namespace app
