// The layout designer's small dialogs: the grid (449), the series paste (416) and the duplicate-name
// dialog of the item list's check (459). Each edits a plain value the caller gives and reads back.
#pragma once

#include "cover/model/HCtrlData.h"
#include "widgets/DialogX.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace cover {

// The grid of the layout view: steps in twips (at least 1), snapping and showing the grid.
struct GridSettings
{
    int gridX = 144;
    int gridY = 120;
    bool snap = false;
    bool showGrid = false;
};

// CGridSetDlg (dialog 449 "ｸﾞﾘｯﾄﾞの設定"): steps below 1 cannot be entered.
class CGridSetDlg : public CDialogX
{
public:
    enum { IDD = 449 };
    static constexpr int IDC_WIDTH = 1712;
    static constexpr int IDC_HEIGHT = 1429;
    static constexpr int IDC_SNAP = 1148;
    static constexpr int IDC_SHOW = 1209;
    static constexpr int kMaxStep = 14400; // ten inches

    explicit CGridSetDlg(const GridSettings& settings, QWidget* parent = nullptr);
    // The values of the fields (read after OK).
    GridSettings settings() const;

private:
    QSpinBox* m_width;
    QSpinBox* m_height;
    QCheckBox* m_snap;
    QCheckBox* m_show;
};

// The series paste: count copies, each gridOffset grid rows below the one before, their detail row
// raised by lineOffset.
struct SeriesPaste
{
    int count = 1;
    int gridOffset = 1;
    int lineOffset = 1;
};

// CCopyPasteLDlg (dialog 416 "連続貼付け設定").
class CCopyPasteLDlg : public CDialogX
{
public:
    enum { IDD = 416 };
    static constexpr int IDC_COUNT = 1667;
    static constexpr int IDC_GRID_OFFSET = 1666;
    static constexpr int IDC_LINE_OFFSET = 1665;

    explicit CCopyPasteLDlg(QWidget* parent = nullptr);
    SeriesPaste value() const;

private:
    QSpinBox* m_count;
    QSpinBox* m_gridOffset;
    QSpinBox* m_lineOffset;
};

// CItemNameChkDlg (dialog 459 "重複したｱｲﾃﾑ名称が有ります。"): two items of the same name; the second's
// name can be edited.
class CItemNameChkDlg : public CDialogX
{
public:
    enum { IDD = 459 };
    static constexpr int IDC_FIRST_NO = 1675;
    static constexpr int IDC_SECOND_NO = 1676;
    static constexpr int IDC_FIRST_NAME = 1677;
    static constexpr int IDC_SECOND_NAME = 1678;
    static constexpr int IDC_FIRST_KIND = 1679;
    static constexpr int IDC_SECOND_KIND = 1680;

    CItemNameChkDlg(const HCtrlData& first, const HCtrlData& second, QWidget* parent = nullptr);
    // The second item's name as edited (blanks around it removed).
    std::string name() const;

private:
    QLineEdit* m_name;
};

} // namespace cover
