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

    // As wide as its fields want, but it asks for no width of its own: in a narrow window or pane
    // the fields keep their size and the bar is cut at the right, so the bar never widens the
    // window (or the docking pane) that holds it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeStrip();

    bool m_copyBuffer;
    QWidget* m_strip; // the fields, laid out at no less than their own minimum width
    std::map<int, QLabel*> m_fields;
};
