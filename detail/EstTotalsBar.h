// EstTotalsBar: the totals bar of a detail frame: the estimate's and the work type's amounts on both
// sides, the gross profit and its rate, and the cursor position. The copy-buffer variant shows only
// the cursor position.
#pragma once

#include <QWidget>
#include <map>
#include <string>

class QLabel;

class EstTotalsBar : public QWidget
{
public:
    // Control numbers of the bar's fields.
    enum Field : int {
        EstimateAmount = 1395,
        CostAmount = 1396,
        EstimateSubtotal = 1384,
        CostSubtotal = 1385,
        SubtotalCaption1 = 1064,
        SubtotalCaption2 = 1410,
        ProfitCaption = 1066,
        Profit = 1399,
        RateCaption = 1413,
        Rate = 1050,
        PositionCaption = 1289,
        Position = 1048,
    };

    // copyBuffer: the variant with only the position fields.
    EstTotalsBar(bool copyBuffer, QWidget* parent = nullptr);

    bool isCopyBuffer() const { return m_copyBuffer; }
    // The field's label; null when the variant has no such field.
    QLabel* field(int id) const;
    // Its text ("" for a missing field).
    std::string text(int id) const;
    void setText(int id, const std::string& text);
    void setFieldVisible(int id, bool visible);

private:
    bool m_copyBuffer;
    std::map<int, QLabel*> m_fields;
};
