// CTreeButton: the drop button of a tree combo, drawn like a combo box's arrow.
#pragma once

#include <QAbstractButton>

namespace app {

class CTreeComboCtrl;

class CTreeButton : public QAbstractButton
{
public:
    explicit CTreeButton(CTreeComboCtrl* combo);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CTreeComboCtrl* m_combo;
};

} // namespace app
