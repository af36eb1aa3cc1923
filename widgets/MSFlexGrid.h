// CMSFlexGrid: the grid of the cover-sheet input view and the rate simulations, with a tooltip that
// explains the row band or the column under the mouse from texts the owning window supplies.
#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

class CMSFlexGrid : public QTableWidget
{
public:
    explicit CMSFlexGrid(QWidget* parent = nullptr);

    // texts (UTF-8, owned by the caller, must outlive their use here): entry i explains row band i
    // (mode 0) or column i (mode 1). The mode is taken from the first call only; later calls
    // replace the texts.
    void EnableHeaderTips(const std::vector<std::string>* texts, int mode);
    // The setting "ShowToolTip": tips show only while it is on.
    void SetShowToolTip(bool on) { m_showToolTip = on; }

    // Twips (1/1440 inch) to pixels of this grid's screen, each coordinate truncated.
    QPoint TwipsToPixels(const QPoint& twips) const;

    // The grid's figures, in pixels: rows, columns, the first row and column in view, sizes.
    int Rows() const { return rowCount(); }
    int Cols() const { return columnCount(); }
    int TopRow() const;
    int LeftCol() const;
    int ColWidth(int col) const { return col < columnCount() ? columnWidth(col) : 0; }
    int RowHeight(int row) const { return row < rowCount() ? rowHeight(row) : 0; }

    // The text entry explaining the point (viewport pixels); -1 when none applies.
    int HeaderTipIndexAt(const QPoint& pos) const;
    // The entry shown last (-1 before any) and its text with line breaks kept.
    int LastTipIndex() const { return m_lastIndex; }
    QString CurrentTipText() const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    bool TipsActive() const { return m_enabled && m_showToolTip && m_texts; }

    const std::vector<std::string>* m_texts = nullptr;
    bool m_enabled = false;
    bool m_showToolTip = true;
    int m_lastIndex = -1;
    int m_mode = 0;
};
