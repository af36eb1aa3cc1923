// The operation settings page "各種動作設定": line marks for printing, the menu bar or the ribbon,
// the line-selection delay and pane speed, the recent-file history, backups, the start-up password,
// window handling and tooltips, the calculator and ledger options, and in the developer mode the
// application font.
#pragma once

#include "ledgers/SheetPage.h"
#include "settings/SysSetData.h"

#include <QFont>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace ledgers {

class CMyPropertyPage6 : public SheetPage
{
public:
    explicit CMyPropertyPage6(CSysSetPropSheet& sheet);

    void LoadPage(const settings::SysSetData& work) override;
    bool StorePage(settings::SysSetData& work) override;
    // Shown again: the simple-estimate mode may have changed on the print page.
    void showEvent(QShowEvent* event) override;

    // "*計算式電卓設定(&1)": the three calculator bits of TaniDlgSet.
    void OnCalculatorSettings();
    // "*単位台帳設定(&A)": the unit-ledger bits 0 and 1 of TaniDlgSet.
    void OnUnitLedgerSettings();
    // "*単語台帳設定(&M)": bit 1 of StrDlgSet.
    void OnWordLedgerSettings();
    // "ﾌｫﾝﾄの選択" (developer mode): the font dialog on the working copy's font; the choice is the
    // application's font at once and goes into the working copy.
    void OnChooseFont();
    // The font dialog of OnChooseFont: the chosen font, or nothing when cancelled. Tests replace it.
    std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> chooseFont;
    // The start-up password check and "*パスワード変更(&I)".
    void OnPasswordCheck(bool checked);
    void OnChangePassword();
    // "行記号編集(&E)" (row 0) or a double-click on a row of the list.
    void OnLineMarks(int row);
    // "表紙の消費税文字設定(&X)".
    void OnTaxCaptions();

    QCheckBox* lineMarks() const { return m_lineMarks; }
    QCheckBox* runningNumbers() const { return m_runningNumbers; }
    QRadioButton* toolBars() const { return m_toolBars; }
    QRadioButton* ribbon() const { return m_ribbon; }
    QSpinBox* lineSelectDelay() const { return m_delay; }
    QSpinBox* paneSpeed() const { return m_speed; }
    QCheckBox* history() const { return m_history; }
    QSpinBox* historyCount() const { return m_historyCount; }
    QSpinBox* backupMinutes() const { return m_backupMinutes; }
    QSpinBox* backupFiles() const { return m_backupFiles; }
    QSpinBox* backupDays() const { return m_backupDays; }
    QCheckBox* password() const { return m_password; }
    QPushButton* passwordButton() const { return m_passwordButton; }
    QCheckBox* newWindow() const { return m_newWindow; }
    QCheckBox* tabs() const { return m_tabs; }
    QCheckBox* toolTips() const { return m_toolTips; }
    QPushButton* calculatorButton() const { return m_calculator; }
    QPushButton* unitLedgerButton() const { return m_unitLedger; }
    QPushButton* wordLedgerButton() const { return m_wordLedger; }
    QPushButton* fontButton() const { return m_fontButton; }
    QPushButton* lineMarkButton() const { return m_lineMarkButton; }
    QPushButton* taxCaptionButton() const { return m_taxButton; }

private:
    void applyRules();
    void fillLineMarks();

    QCheckBox* m_lineMarks;
    QCheckBox* m_runningNumbers;
    QTreeWidget* m_lineMarkList;
    QPushButton* m_calculator;
    QPushButton* m_unitLedger;
    QPushButton* m_wordLedger;
    QPushButton* m_fontButton;
    QPushButton* m_lineMarkButton;
    QPushButton* m_taxButton;
    QRadioButton* m_toolBars;
    QRadioButton* m_ribbon;
    QSpinBox* m_delay;
    QSpinBox* m_speed;
    QCheckBox* m_history;
    QSpinBox* m_historyCount;
    QSpinBox* m_backupMinutes;
    QSpinBox* m_backupFiles;
    QSpinBox* m_backupDays;
    QCheckBox* m_password;
    QPushButton* m_passwordButton;
    QCheckBox* m_newWindow;
    QCheckBox* m_tabs;
    QCheckBox* m_toolTips;
    int m_lineNoFlag = 0;
    std::array<settings::LineNoRow, 3> m_lineRows;
    std::array<std::array<std::string, 4>, 2> m_taxTexts;
    int m_taniDlgSet = 0;
    int m_strDlgSet = 0;
    platform::LogFont m_appFont;
    bool m_loaded = false;
    bool m_simpleMode = false;
};

} // namespace ledgers
