// CDropCntSetDlg: 貼り付け回数指定: a text pasted into the same column of several lines at once: the
// text (editable after 編集), how many lines counting the cursor line, upward or downward, and
// whether missing lines below the list are made. Its standard values are program-wide settings.
#pragma once

#include "widgets/DialogX.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
namespace settings {
class SystemSettings;
}

namespace framework {
class Prompter;
}

namespace tools {

struct DropCntValues
{
    std::string text;
    int count = 1;        // 0 to 9999; 0 and 1 fill only the cursor cell
    int direction = 1;    // 0 upward, 1 downward
    int newLines = 0;     // 1 lines are made when filling downward past the last line
    int readOnlyText = 1; // 1 the text cannot be edited until 編集 is pressed
};

class CDropCntSetDlg : public CDialogX
{
public:
    static constexpr int kMaxCount = 9999;

    // settings receives the standard values from 標準に設定 (saved with the next settings save).
    CDropCntSetDlg(framework::Prompter& prompter, settings::SystemSettings& settings,
                   const DropCntValues& values, bool showTips, QWidget* parent = nullptr);

    // The values after OK.
    const DropCntValues& values() const { return m_values; }
    // 標準に設定: after asking, the count, direction, new-line and read-only choices become the
    // standard values; the dialog stays open.
    void OnSetStandard();
    void accept() override;

    QLineEdit* textField() const { return m_text; }
    QPushButton* editButton() const { return m_edit; }
    QSpinBox* countField() const { return m_count; }
    QRadioButton* upButton() const { return m_up; }
    QRadioButton* downButton() const { return m_down; }
    QCheckBox* newLinesBox() const { return m_newLines; }

private:
    DropCntValues read() const;

    framework::Prompter& m_prompter;
    settings::SystemSettings& m_settings;
    DropCntValues m_values;
    QLineEdit* m_text = nullptr;
    QPushButton* m_edit = nullptr;
    QSpinBox* m_count = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    QCheckBox* m_newLines = nullptr;
};

} // namespace tools
