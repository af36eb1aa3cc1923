// The totals bar of a detail frame.
#include "detail/EstTotalsBar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {

// Shows captioned figures as pairs, each a small widget with two labels, which the bar positions
// itself instead of using a layout. The constructor fills m_pairs in display order and m_fields by
// id, and the text and visibility calls find their label through that map. placePairs holds the
// arithmetic for both measuring and placing, so the size hints and the real geometry follow the
// same rules. A resize, a wrapping switch or a change inside a pair places the pairs anew.
constexpr QMargins kMargins(4, 2, 4, 2);

} // namespace

EstTotalsBar::EstTotalsBar(bool copyBuffer, QWidget* parent) : QWidget(parent), m_copyBuffer(copyBuffer)
{
    setObjectName(QStringLiteral("totalsBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto pair = [&](int captionId, const char* text, int figureId) {
        auto* pair = new QWidget(this);
        auto* layout = new QHBoxLayout(pair);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(QString::fromUtf8(text), pair);
        caption->setObjectName(QString::number(captionId));
        layout->addWidget(caption);
        auto* figure = new QLabel(pair);
        figure->setObjectName(QString::number(figureId));
        figure->setFrameShape(QFrame::Panel);
        figure->setFrameShadow(QFrame::Sunken);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a figure of this length is reserved from the start, so shorter amounts don't
        // shift the pairs.
        figure->setMinimumWidth(figure->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000,000,000")));
        layout->addWidget(figure);
        m_fields[captionId] = caption;
        m_fields[figureId] = figure;
        pair->installEventFilter(this);
        m_pairs.push_back(pair);
    };
    if (!copyBuffer) {
        pair(0, "見積金額", EstimateAmount);
        pair(1, "原価金額", CostAmount);
        pair(SubtotalCaption1, "見積小計", EstimateSubtotal);
        pair(SubtotalCaption2, "原価小計", CostSubtotal);
        pair(ProfitCaption, "全体粗利額", Profit);
        pair(RateCaption, "全体利益率", Rate);
    }
    // This pair has to be added last: placePairs sets the last entry of m_pairs at the right end.
    pair(PositionCaption, "ｶｰｿﾙ位置/行数", Position);
    // 0 and 1 only served to build the first two captions. Their labels stay in the pairs, but
    // field() doesn't find them.
    m_fields.erase(0);
    m_fields.erase(1);
}

int EstTotalsBar::placePairs(int width, bool apply) const
{
    const int right = width - kMargins.right();
    int x = kMargins.left();
    int y = kMargins.top();
    int rowHeight = 0;
    for (QWidget* pair : m_pairs) {
        // isHidden() is the pair's own state, so measuring also works while the bar itself isn't
        // on screen.
        if (pair->isHidden())
            continue;
        const QSize size = pair->sizeHint().expandedTo(pair->minimumSizeHint());
        // The first pair of a row never wraps, however wide, so no row stays empty. At width 200,
        // right is 196: after a 90-pixel pair x is 102, and a 100-pixel pair would end at 202, so
        // it starts a new row.
        if (m_wrapping && x > kMargins.left() && x + size.width() > right) {
            x = kMargins.left();
            y += rowHeight + kMargins.top();
            rowHeight = 0;
        }
        // The cursor position keeps to the right end of its row.
        const bool last = pair == m_pairs.back();
        // The max keeps the last pair from sliding over the one before it when the row is tight.
        const int left = last ? std::max(x, right - size.width()) : x;
        if (apply)
            pair->setGeometry(left, y, size.width(), size.height());
        x = left + size.width() + kMargins.left() * 2;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight + kMargins.bottom();
}

QSize EstTotalsBar::sizeHint() const
{
    // A gap is counted after the last pair too, so measuring at this width always gives a single
    // row: pairs of 90 and 100 make 8 + 98 + 108 = 214.
    int width = kMargins.left() + kMargins.right();
    for (QWidget* pair : m_pairs)
        if (!pair->isHidden())
            width += pair->sizeHint().expandedTo(pair->minimumSizeHint()).width() + kMargins.left() * 2;
    return {width, placePairs(width, false)};
}

int EstTotalsBar::widestPair() const
{
    int widest = 0;
    for (QWidget* pair : m_pairs)
        if (!pair->isHidden())
            widest = std::max(widest, pair->sizeHint().expandedTo(pair->minimumSizeHint()).width());
    return widest + kMargins.left() + kMargins.right();
}

QSize EstTotalsBar::minimumSizeHint() const
{
    // The height is that of one row even while wrapping; the further rows are asked for through
    // heightForWidth.
    return {m_wrapping ? widestPair() : 0, placePairs(sizeHint().width(), false)};
}

int EstTotalsBar::heightForWidth(int width) const
{
    return placePairs(m_wrapping ? std::max(width, widestPair()) : width, false);
}

void EstTotalsBar::setWrapping(bool wrapping)
{
    if (wrapping == m_wrapping)
        return;
    m_wrapping = wrapping;
    QSizePolicy policy = sizePolicy();
    // A fixed height would keep a layout from giving the bar its extra rows, and the
    // height-for-width flag makes it ask for them.
    policy.setVerticalPolicy(wrapping ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wrapping);
    setSizePolicy(policy);
    placePairs(width(), true);
    updateGeometry();
}

void EstTotalsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePairs(width(), true);
}

bool EstTotalsBar::eventFilter(QObject* watched, QEvent* event)
{
    // A field shown, hidden or given a longer text: the pairs are laid out again, and the bar's height
    // may change with their rows.
    if (event->type() == QEvent::LayoutRequest && watched->parent() == this) {
        placePairs(width(), true);
        updateGeometry();
    }
    // The base class returns false, so the request still reaches the pair, whose own layout needs
    // it.
    return QWidget::eventFilter(watched, event);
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
    // A text that changes the label's size hint comes back as a LayoutRequest on the pair, and
    // eventFilter then places the pairs again.
    if (QLabel* label = field(id))
        label->setText(QString::fromStdString(text));
}

void EstTotalsBar::setFieldVisible(int id, bool visible)
{
    QLabel* label = field(id);
    if (!label)
        return;
    label->setVisible(visible);
    // A pair whose caption and figure are both hidden takes no place in its row.
    QWidget* pair = label->parentWidget();
    bool any = false;
    for (const QLabel* other : pair->findChildren<QLabel*>())
        any = any || !other->isHidden();
    // True only when the pair's state no longer fits its labels. Hiding Profit alone leaves the
    // pair standing for its caption; hiding ProfitCaption as well hides the pair, and the later
    // ones move up.
    if (any == pair->isHidden()) {
        pair->setVisible(any);
        placePairs(width(), true);
        updateGeometry();
    }
}
