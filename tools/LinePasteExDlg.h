// CLinePasteExDlg: 行貼り付け設定 (拡張): the options of an extended line paste (overwrite or insert,
// leave out lower levels, clear quantities or unit prices, paste inside copied work types) as one
// option word; its standard lives in "LinePasteExParam" of "SYSTEMDATA".
#pragma once

#include "tools/model/LinePasteExOptions.h"
#include "widgets/DialogX.h"

class QCheckBox;
class QRadioButton;
class QPushButton;

namespace framework {
class Prompter;
}
namespace platform {
class Profile;
}

namespace tools {

class CLinePasteExDlg : public CDialogX
{
public:
    static constexpr const char* kSection = "SYSTEMDATA";
    static constexpr const char* kEntry = "LinePasteExParam";

    // The controls start from the stored standard and are enabled for mode.
    CLinePasteExDlg(framework::Prompter& prompter, platform::Profile& profile, LinePasteExMode mode,
                    bool showTips, QWidget* parent = nullptr);

    // The word the paste runs with, valid after OK.
    int optionWord() const { return m_word; }
    // 標準に設定: after asking, the controls as shown become the standard; the dialog stays open.
    void OnSetStandard();
    void accept() override;

    LinePasteExChecks checks() const;
    LinePasteExEnables enables() const;
    QCheckBox* box(int bit) const;
    QRadioButton* insertButton() const { return m_insert; }
    QRadioButton* overwriteButton() const { return m_overwrite; }

private:
    void updateEnables();

    framework::Prompter& m_prompter;
    platform::Profile& m_profile;
    LinePasteExMode m_mode;
    int m_word = 0;
    QCheckBox* m_flat = nullptr;
    QCheckBox* m_clearQuantity = nullptr;
    QCheckBox* m_clearEstimate = nullptr;
    QCheckBox* m_clearCost = nullptr;
    QCheckBox* m_skipLower = nullptr;
    QCheckBox* m_inner = nullptr;
    QRadioButton* m_overwrite = nullptr;
    QRadioButton* m_insert = nullptr;
};

} // namespace tools
