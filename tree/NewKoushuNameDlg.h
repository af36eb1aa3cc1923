// The dialog "工種の新規作成": the two name rows of a new work type, each at most 24 bytes in code
// page 932 (12 full-width characters), cut on character boundaries.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace framework {
class Prompter;
}

class CNewKoushuName_Dlg : public QDialog
{
public:
    static constexpr int kMaxNameBytes = 24;
    static constexpr int IDC_UPPER_NAME = 1429;
    static constexpr int IDC_LOWER_NAME = 1712;

    // showToolTips: the setting "ShowToolTip".
    CNewKoushuName_Dlg(framework::Prompter& prompter, bool showToolTips, QWidget* parent = nullptr);

    // After Accepted: the upper and the lower name row (either may be empty, not both).
    const std::string& upperName() const { return m_upperName; }
    const std::string& lowerName() const { return m_lowerName; }
    QLineEdit* upperEdit() const { return m_upper; }
    QLineEdit* lowerEdit() const { return m_lower; }

    void accept() override;

    // text cut to maxBytes of code page 932 without splitting a character.
    static QString LimitToBytes(const QString& text, int maxBytes);

private:
    void limit(QLineEdit* edit);

    framework::Prompter& m_prompter;
    QLineEdit* m_upper;
    QLineEdit* m_lower;
    std::string m_upperName;
    std::string m_lowerName;
};
