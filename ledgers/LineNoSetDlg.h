// "行記号設定の編集": the line-mark formats of the first two levels (format text with "?" where the
// counter goes, the counter kind and the placement).
#pragma once

#include "settings/SysSetData.h"
#include "widgets/DialogX.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTreeWidget;

namespace ledgers {

class CLineNoSetDlg : public CDialogX
{
public:
    enum { IDD = 602 };
    static constexpr int kFormatBytes = 6; // what may be typed; the record keeps 9
    static constexpr std::array<const char*, 4> kKinds{"ｱﾙﾌｧﾍﾞｯﾄ大文字", "ｱﾙﾌｧﾍﾞｯﾄ小文字", "数字",
                                                       "ｶﾅ五十音"};
    static constexpr std::array<const char*, 3> kPlacements{"左詰", "中央", "右詰"};

    CLineNoSetDlg(std::array<settings::LineNoRow, 2> rows, int startRow, bool showToolTips,
                  QWidget* parent = nullptr);

    const std::array<settings::LineNoRow, 2>& rows() const { return m_rows; }
    void ChooseRow(int row);
    QTreeWidget* list() const { return m_list; }
    QLineEdit* format() const { return m_format; }
    QComboBox* kind() const { return m_kind; }
    QComboBox* placement() const { return m_placement; }

    // The list's texts of a row, shared with the operation page's list.
    static QStringList RowTexts(int level, const settings::LineNoRow& row);

private:
    void storeCurrent();
    void refreshRow(int row);

    std::array<settings::LineNoRow, 2> m_rows;
    int m_current = -1;
    bool m_filling = false;
    QTreeWidget* m_list;
    QGroupBox* m_group;
    QLineEdit* m_format;
    QComboBox* m_kind;
    QComboBox* m_placement;
};

} // namespace ledgers
