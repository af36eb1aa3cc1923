// The status bar's panes, input-mode indicator and progress bar.
#include "app/MainStatusBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace app {

namespace {

// The label belongs to its parent, which deletes it. Plain text keeps Qt from reading tags in a
// prompt or caption as markup.
QLabel* makePane(QWidget* parent, bool sunken)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (sunken)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    // All panes live in one container, so temporary messages never hide the indicators; the frame
    // routes status tips to pane 0.
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    for (int i = 0; i < kPaneCount; ++i) {
        m_panes[static_cast<std::size_t>(i)] = makePane(box, i >= 2);
        layout->addWidget(m_panes[static_cast<std::size_t>(i)]);
    }
    m_panes[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panes[0]->setMinimumWidth(0);
    // With the Ignored policy a long prompt cannot force the window wider; the stretch of 1 gives
    // this pane whatever room the others leave.
    m_panes[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->setStretch(0, 1);
    m_panes[1]->setFixedWidth(1);
    const int indicatorWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("KANA")) + 12;
    for (int i = 2; i < kPaneCount; ++i)
        m_panes[static_cast<std::size_t>(i)]->setFixedWidth(indicatorWidth);
    addWidget(box, 1);
    setPrompt(QStringLiteral("レディ"));
}

void MainStatusBar::setPrompt(const QString& text)
{
    m_panes[0]->setText(text);
}

// The index found in kPaneIds also serves for m_panes, as both follow the pane order: 0xE701 gives
// 3. An unknown id gives -1, which pane() would answer with an out_of_range exception.
int MainStatusBar::CommandToIndex(int id) const
{
    for (int i = 0; i < kPaneCount; ++i)
        if (kPaneIds[static_cast<std::size_t>(i)] == id)
            return i;
    return -1;
}

const char* MainStatusBar::EditModeText(int mode)
{
    switch (mode) {
    case 0:
        return "上書";
    case 1:
        return "挿入";
    case 2:
        return "数値";
    case 3:
        return "書禁";
    default:
        return "";
    }
}

void MainStatusBar::SetEditModeIndicator(int mode)
{
    QLabel* label = pane(CommandToIndex(0xE704));
    label->setText(QString::fromUtf8(EditModeText(mode)));
    label->repaint();
}

void MainStatusBar::ShowStatusProgress(bool show, const std::string& caption)
{
    // The cast relies on the constructor having given the panes' container a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(m_panes[0]->parentWidget()->layout());
    if (show) {
        if (m_shown)
            return;
        const QString text = QString::fromStdString(caption);
        m_panes[1]->setFixedWidth(QFontMetrics(m_panes[1]->font()).horizontalAdvance(text) + 10);
        m_panes[1]->setText(text);
        // Painted at once, since a long run may not return to the event loop soon.
        m_panes[1]->repaint();
        // The spare width moves from the prompt to pane 2, whose fixed width is lifted below so
        // that it can hold the bar.
        layout->setStretch(0, 0);
        m_panes[0]->setFixedWidth(0);
        layout->setStretch(2, 1);
        m_panes[2]->setMinimumWidth(10);
        m_panes[2]->setMaximumWidth(QWIDGETSIZE_MAX);
        m_panes[2]->setText(QString());
        m_progress = new QProgressBar(m_panes[2]);
        m_progress->setProperty("controlId", kProgressControlId);
        m_progress->setTextVisible(false);
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_progress->setGeometry(0, 3, 150, std::max(4, m_panes[2]->height() - 6));
        m_progress->show();
        m_shown = true;
        return;
    }
    layout->setStretch(0, 1);
    m_panes[0]->setMinimumWidth(0);
    m_panes[0]->setMaximumWidth(QWIDGETSIZE_MAX);
    m_panes[1]->setFixedWidth(1);
    m_panes[1]->setText(QString());
    layout->setStretch(2, 0);
    // Pane 3 got the same width as pane 2 in the constructor and keeps it, so it serves as the
    // model; its maximumWidth, set by setFixedWidth, stands in while it has no real width.
    m_panes[2]->setFixedWidth(m_panes[3]->width() > 1 ? m_panes[3]->width() : m_panes[3]->maximumWidth());
    m_panes[1]->repaint();
    // Deleting the bar clears the QPointer, so progressBar() gives null again; with no bar this
    // deletes null, which does nothing.
    delete m_progress.data();
    m_shown = false;
}

void MainStatusBar::SetStatusProgressRange(int max)
{
    if (!m_shown || !m_progress)
        return;
    m_progress->setRange(0, std::max(0, max));
    m_progress->setValue(0);
    m_max = max;
    m_count = 0;
}

int MainStatusBar::GetStatusProgressMax() const
{
    return m_shown ? m_max : -1;
}

void MainStatusBar::StepStatusProgress()
{
    if (!m_shown || !m_progress)
        return;
    ++m_count;
    // With a maximum of 3, the first two steps move the bar to 1 and 2; the third only raises the
    // count, so the bar rests at 2.
    if (m_max > m_count)
        m_progress->setValue(m_progress->value() + 1);
}

} // namespace app
