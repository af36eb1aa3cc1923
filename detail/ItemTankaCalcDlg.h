// CItemTankaCalcDlg: "金額入力": asked when an amount is typed on a line with a quantity, whether the
// unit price is to be derived from it (はい) or the amount kept as typed (いいえ).
#pragma once

#include <QDialog>

class QPushButton;

namespace platform {
class Profile;
}

class CItemTankaCalcDlg : public QDialog
{
public:
    static constexpr int kIdYes = 1769;
    static constexpr int kIdNo = 1770;

    // The default button comes from "TankaCalcDlgBtn" of "SYSTEMDATA" (0: はい, else いいえ).
    CItemTankaCalcDlg(platform::Profile& profile, bool showTips, QWidget* parent);

    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }
    // "標準設定": the button with the focus becomes the default of later questions.
    void SaveDefaultButton();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    platform::Profile& m_profile;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};
