// The totals bar of a detail frame.
#include "detail/EstTotalsBar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

EstTotalsBar::EstTotalsBar(bool copyBuffer, QWidget* parent)
    : QWidget(parent), m_copyBuffer(copyBuffer), m_strip(new QWidget(this))
{
    setObjectName(QStringLiteral("totalsBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(4, 2, 4, 2);
    const auto caption = [&](int id, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), m_strip);
        label->setObjectName(QString::number(id));
        layout->addWidget(label);
        m_fields[id] = label;
    };
    const auto figure = [&](int id) {
        auto* label = new QLabel(m_strip);
        label->setObjectName(QString::number(id));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000,000")));
        layout->addWidget(label);
        m_fields[id] = label;
    };
    if (!copyBuffer) {
        caption(0, "見積金額");
        figure(EstimateAmount);
        caption(1, "原価金額");
        figure(CostAmount);
        caption(SubtotalCaption1, "見積小計");
        figure(EstimateSubtotal);
        caption(SubtotalCaption2, "原価小計");
        figure(CostSubtotal);
        caption(ProfitCaption, "全体粗利額");
        figure(Profit);
        caption(RateCaption, "全体利益率");
        figure(Rate);
    }
    layout->addStretch(1);
    caption(PositionCaption, "ｶｰｿﾙ位置/行数");
    figure(Position);
    m_fields.erase(0);
    m_fields.erase(1);
    m_strip->installEventFilter(this);
}

QSize EstTotalsBar::sizeHint() const
{
    return m_strip->sizeHint();
}

QSize EstTotalsBar::minimumSizeHint() const
{
    return {0, m_strip->minimumSizeHint().height()};
}

void EstTotalsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStrip();
}

bool EstTotalsBar::eventFilter(QObject* watched, QEvent* event)
{
    // A field shown, hidden or given a longer text: the strip is laid out again at its new width.
    if (watched == m_strip && event->type() == QEvent::LayoutRequest) {
        placeStrip();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void EstTotalsBar::placeStrip()
{
    m_strip->setGeometry(0, 0, std::max(width(), m_strip->minimumSizeHint().width()), height());
}

QLabel* EstTotalsBar::field(int id) const
{
    const auto it = m_fields.find(id);
    return it == m_fields.end() ? nullptr : it->second;
}

std::string EstTotalsBar::text(int id) const
{
    const QLabel* label = field(id);
    return label ? label->text().toStdString() : std::string();
}

void EstTotalsBar::setText(int id, const std::string& text)
{
    if (QLabel* label = field(id))
        label->setText(QString::fromStdString(text));
}

void EstTotalsBar::setFieldVisible(int id, bool visible)
{
    if (QLabel* label = field(id))
        label->setVisible(visible);
}
