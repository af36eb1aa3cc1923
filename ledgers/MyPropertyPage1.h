// The basic settings page "基本設定": decimals and rounding of quantities, unit prices and amounts,
// the consumption tax, the input-method options, the era and the detail-column caption set.
#pragma once

#include "ledgers/SheetPage.h"

#include <array>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ledgers {

class CMyPropertyPage1 : public SheetPage
{
public:
    // The current local year (tests give a fixed one).
    static std::function<int()> CurrentYear;

    explicit CMyPropertyPage1(CSysSetPropSheet& sheet);

    void LoadPage(const settings::SysSetData& work) override;
    bool StorePage(settings::SysSetData& work) override;

    // The caption-set button "*項目名設定(&B)": the caption-set dialog; OK takes its set and captions.
    void OnCaptionSets();

    QSpinBox* quantityDecimals() const { return m_decimals[0]; }
    QSpinBox* unitPriceDecimals() const { return m_decimals[1]; }
    QSpinBox* amountDecimals() const { return m_decimals[2]; }
    QComboBox* rounding(int column) const { return m_rounding[column]; }
    QSpinBox* taxRate() const { return m_tax; }
    QComboBox* taxRounding() const { return m_taxRounding; }
    QCheckBox* imeAuto() const { return m_imeAuto; }
    QLineEdit* eraName() const { return m_eraName; }
    QSpinBox* eraYear() const { return m_eraYear; }
    QRadioButton* westernYears() const { return m_western; }
    QLabel* captionSetName() const { return m_captionSet; }
    QPushButton* captionSetButton() const { return m_captionButton; }

private:
    void enableIme();

    QSpinBox* m_decimals[3];
    QComboBox* m_rounding[3];
    QSpinBox* m_tax;
    QComboBox* m_taxRounding;
    QCheckBox* m_imeAuto;
    QRadioButton* m_kana;
    QRadioButton* m_romaji;
    QRadioButton* m_japanese;
    QRadioButton* m_western;
    QLineEdit* m_eraName;
    QSpinBox* m_eraYear;
    QLabel* m_captionSet;
    QPushButton* m_captionButton;
    int m_storedImeAuto = 0;
    std::string m_captionSetName;
    std::array<std::string, 8> m_captions;
};

} // namespace ledgers
