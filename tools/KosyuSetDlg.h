// CKosyuSetDlg: 工種別設定: the inner string, total string, printed lines and line marks of one work
// type, each the estimate's standard or the work type's own; with the two string dialogs
// (CKosyuStrSetDlg) and the line-mark dialog (CKosyuLineNoDlg) that edit the own settings.
#pragma once

#include "tools/model/KosyuSetData.h"
#include "widgets/DialogX.h"

class CEditCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
namespace settings {
struct EstSetData;
}

namespace tools {

// 工種個別 内訳文字列設定 / 工種個別 合計文字列設定: the own string, its column and whether it prints.
class CKosyuStrSetDlg : public CDialogX
{
public:
    CKosyuStrSetDlg(const QString& title, const QString& label, bool showTips, QWidget* parent = nullptr);
    void setValues(const std::string& text, int column, bool notPrinted);
    std::string text() const;
    int column() const;
    bool notPrinted() const;

private:
    void applyEnabling();

    CEditCtrl* m_text = nullptr;
    QCheckBox* m_notPrinted = nullptr;
    QRadioButton* m_name = nullptr;
    QRadioButton* m_spec = nullptr;
};

// 工種個別 行記号設定.
class CKosyuLineNoDlg : public CDialogX
{
public:
    CKosyuLineNoDlg(const KosyuSetData& data, bool showTips, QWidget* parent = nullptr);
    const KosyuSetData& data() const { return m_data; }
    void accept() override;

private:
    void applyEnabling();

    KosyuSetData m_data;
    QCheckBox* m_auto = nullptr;
    QCheckBox* m_serial = nullptr;
    CEditCtrl* m_format = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_placement = nullptr;
};

class CKosyuSetDlg : public CDialogX
{
public:
    // level: 0 for the top work type, one more per level below; lowest: none of its lines leads down.
    CKosyuSetDlg(const settings::EstSetData& settings, const KosyuSetData& data, int level, bool lowest,
                 bool readOnly, bool showTips, QWidget* parent = nullptr);

    const KosyuSetData& data() const { return m_data; }
    void OnUchiwakeSet();
    void OnTotalSet();
    void OnLineNoSet();
    void accept() override;

private:
    void showUchiwake();
    void showTotal();
    void showLineNo();
    KosyuSetChoices choices() const;

    const settings::EstSetData& m_settings;
    KosyuSetData m_data;
    int m_level;
    bool m_lowest;
    bool m_showTips;
    QRadioButton* m_uchiwakeOwn = nullptr;
    QRadioButton* m_totalOwn = nullptr;
    QRadioButton* m_allLines = nullptr;
    QRadioButton* m_marksOwn = nullptr;
    QCheckBox* m_estimatePrint = nullptr;
    QCheckBox* m_costPrint = nullptr;
    QPushButton* m_uchiwakeSet = nullptr;
    QPushButton* m_totalSet = nullptr;
    QPushButton* m_lineNoSet = nullptr;
    QLabel* m_uchiwake[3] = {};
    QLabel* m_total[3] = {};
    QLabel* m_marks[5] = {};
};

} // namespace tools
