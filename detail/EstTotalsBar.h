// EstTotalsBar: the totals bar of a detail frame: the estimate's and the work type's amounts on both
// sides, the gross profit and its rate, and the cursor position. The copy-buffer variant shows only
// the cursor position.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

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

    // Each figure stays beside its caption. The pairs stand in one row, the cursor position at its right
    // end, while the width holds them. Narrower, in a window the row keeps its fields' sizes and is cut at
    // the right (the user widens the window, and the bar never widens it); wrapping, in the 工種階層 pane,
    // whose width is the pane's, the pairs go on in further rows, so the bar grows in height and every
    // figure reads whole, asking for no more width than its widest pair.
    void setWrapping(bool wrapping);
    bool wrapping() const { return m_wrapping; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrapping; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the pairs out at width (only measured unless apply), in rows while wrapping, else in one;
    // returns the height they take.
    int placePairs(int width, bool apply) const;
    // The widest pair shown, with the bar's margins.
    int widestPair() const;

    bool m_copyBuffer;
    bool m_wrapping = false;
    std::vector<QWidget*> m_pairs; // a caption with its figure each; the position pair last
    std::map<int, QLabel*> m_fields;
};
