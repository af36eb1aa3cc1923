// The automatic rounding pages "単価自動丸め設定" and "数量自動丸め設定": eight rules (range start and
// end, digit, target figure, mode) and the use switch of one kind. The range fields take whole numbers
// and show them with thousands separators; the rules store them as plain digits.
#pragma once

#include "ledgers/SheetPage.h"

#include <array>

class CEditCtrl;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace ledgers {

class AutoRoundPage : public SheetPage
{
public:
    enum class Kind { UnitPrice, Quantity };
    static constexpr int kRules = 8;

    AutoRoundPage(CSysSetPropSheet& sheet, Kind kind);

    void LoadPage(const settings::SysSetData& work) override;
    bool StorePage(settings::SysSetData& work) override;

    CEditCtrl* start(int row) const { return m_start[static_cast<std::size_t>(row)]; }
    CEditCtrl* end(int row) const { return m_end[static_cast<std::size_t>(row)]; }
    QSpinBox* digit(int row) const { return m_digit[static_cast<std::size_t>(row)]; }
    QComboBox* target(int row) const { return m_target[static_cast<std::size_t>(row)]; }
    QComboBox* roundMode(int row) const { return m_round[static_cast<std::size_t>(row)]; }
    QRadioButton* inUse() const { return m_use; }
    QRadioButton* notUsed() const { return m_notUsed; }

private:
    // The tips of the page and of every control (made only while "ShowToolTip" is 1).
    void addToolTips();
    std::array<settings::AutoRoundRule, 8>& rules(settings::SysSetData& work) const;
    int& useFlag(settings::SysSetData& work) const;

    Kind m_kind;
    std::array<CEditCtrl*, kRules> m_start{};
    std::array<CEditCtrl*, kRules> m_end{};
    std::array<QSpinBox*, kRules> m_digit{};
    std::array<QComboBox*, kRules> m_target{};
    std::array<QComboBox*, kRules> m_round{};
    QRadioButton* m_use;
    QRadioButton* m_notUsed;
};

} // namespace ledgers
