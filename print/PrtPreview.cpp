// CPrtPreview: the print preview window.
#include "print/PrtPreview.h"

#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "print/QPainterCanvas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace print {

namespace {

// Shows the pages of a preview job on white sheets in a modal window, fetching each page when it
// is needed. Toolbar buttons and shortcuts go through RunCommand, which changes the page, the zoom
// or the number of sheets; updateCommands then refreshes the buttons, the label and the view. The
// view's paint calls back into PaintPages, which takes pages from the job and draws them through
// PageRenderer. A close is queued to the event loop, and so is the report of a failure met while
// painting. m_closing stops painting once a close is requested, and finish tells the host once
// that the preview has ended.
constexpr int kGap = 16;        // around and between the sheets, pixels
constexpr int kFrameWidth = 2;  // the sheet's frame
constexpr int kShadowWidth = 3; // its shadow

} // namespace

// The area the sheets are painted in; sized for the zoom step.
class PreviewPageView : public QWidget
{
public:
    explicit PreviewPageView(CPrtPreview& preview) : m_preview(preview)
    {
        // Qt no longer clears the background with this attribute, so paintEvent must fill the
        // whole rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        m_preview.PaintPages(painter, rect());
    }

private:
    CPrtPreview& m_preview;
};

CPrtPreview::CPrtPreview(std::unique_ptr<PreviewJob> job, const PageMetrics& metrics, Host host,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_job(std::move(job)), m_metrics(metrics), m_host(std::move(host))
{
    // The window deletes itself after an accepted close, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    layout->addWidget(m_toolBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view = new PreviewPageView(*this);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll);
    buildToolBar();
    resize(900, 700);
    // Comes last because it uses the toolbar, the label, the scroll area and the view.
    updateCommands();
}

CPrtPreview::~CPrtPreview()
{
    finish();
}

// Reached from both closeEvent and the destructor. The callback is moved out before it is called,
// so a second or nested call finds nothing to run; after Detach there is nothing to run either.
void CPrtPreview::finish()
{
    // The job ends when the window closes, before the window itself is deleted later.
    if (std::function<void()> closed = std::move(m_host.closed)) {
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        m_host.closed = {};
        closed();
    }
}

// Builds the buttons from a table; a row without text becomes a separator. Each action carries its
// command number as data, while separators and the label's action carry none and read as 0, which
// is how the other methods skip them.
void CPrtPreview::buildToolBar()
{
    struct Button
    {
        int id;
        const char* text;
        QKeySequence key;
    };
    const Button buttons[] = {
        {ID_PREVIEW_PRINT, "印刷(&P)", QKeySequence()},
        {ID_PREVIEW_NEXT, "次ﾍﾟｰｼﾞ(&N)", QKeySequence(Qt::Key_PageDown)},
        {ID_PREVIEW_PREV, "前ﾍﾟｰｼﾞ(&V)", QKeySequence(Qt::Key_PageUp)},
        {0, nullptr, QKeySequence()},
        {ID_PREVIEW_ZOOMIN, "ｽﾞｰﾑ ｲﾝ(&I)", QKeySequence()},
        {ID_PREVIEW_ZOOMOUT, "ｽﾞｰﾑ ｱｳﾄ(&O)", QKeySequence()},
        {ID_PREVIEW_NUMPAGE, "2ﾍﾟｰｼﾞ(&T)", QKeySequence()},
        {ID_LOAD_ALL, "全て読込", QKeySequence()},
        {ID_SHOW_SELECTION, "表示工種選択", QKeySequence()},
        {ID_PREVIEW_CLOSE, "閉じる", QKeySequence()},
    };
    for (const Button& b : buttons) {
        if (!b.text) {
            m_toolBar->addSeparator();
            continue;
        }
        if (b.id == ID_SHOW_SELECTION && !m_host.workTypes)
            continue; // nothing to choose from
        QAction* action = m_toolBar->addAction(QString::fromUtf8(b.text));
        action->setData(b.id);
        // A button's access key (Alt with its underlined letter) works as a menu's would; the button
        // shows its text without the mark.
        QList<QKeySequence> keys;
        if (!b.key.isEmpty())
            keys << b.key;
        if (const QKeySequence access = QKeySequence::mnemonic(action->text()); !access.isEmpty())
            keys << access;
        action->setShortcuts(keys);
        // The handler captures a copy of the number because the table is gone once this method
        // returns.
        const int id = b.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    m_toolBar->addSeparator();
    m_label = new QLabel(m_toolBar);
    m_toolBar->addWidget(m_label);
}

// With 12 pages and two sheets shown, page 3 gives "3-4 / 12", but page 12 has no right-hand
// neighbour and gives "12 / 12".
QString CPrtPreview::pageLabel() const
{
    const int total = pageCount();
    if (m_twoPages && m_page + 1 <= total)
        return QStringLiteral("%1-%2 / %3 ページ").arg(m_page).arg(m_page + 1).arg(total);
    return QStringLiteral("%1 / %2 ページ").arg(m_page).arg(total);
}

bool CPrtPreview::IsCommandEnabled(int id) const
{
    const int step = m_twoPages ? 2 : 1;
    switch (id) {
    case ID_PREVIEW_NEXT:
        // In two-page mode the page after the shown pair must exist: from page 1 of 2 the sum is 3
        // and the command is off, from page 1 of 3 it is on.
        return m_page + step <= pageCount();
    case ID_PREVIEW_PREV:
        return m_page > 1;
    case ID_PREVIEW_ZOOMIN:
        return m_zoom < kZoomSteps - 1;
    case ID_PREVIEW_ZOOMOUT:
        return m_zoom > 0;
    case ID_LOAD_ALL:
        return m_job->loadState() != PreviewJob::LoadState::Complete;
    case ID_SHOW_SELECTION:
        return m_host.workTypes;
    default:
        return true;
    }
}

std::vector<int> CPrtPreview::toolBarCommands() const
{
    std::vector<int> ids;
    for (const QAction* action : m_toolBar->actions())
        if (const int id = action->data().toInt())
            ids.push_back(id);
    return ids;
}

// Must follow every change of page, zoom or sheet count, since buttons, label and view size are
// derived from them here.
void CPrtPreview::updateCommands()
{
    for (QAction* action : m_toolBar->actions())
        if (const int id = action->data().toInt())
            action->setEnabled(IsCommandEnabled(id));
    // The caption names the mode the button switches to, not the current one.
    if (QAction* two = [&]() -> QAction* {
            for (QAction* a : m_toolBar->actions())
                if (a->data().toInt() == ID_PREVIEW_NUMPAGE)
                    return a;
            return nullptr;
        }())
        two->setText(m_twoPages ? QStringLiteral("1ﾍﾟｰｼﾞ(&T)") : QStringLiteral("2ﾍﾟｰｼﾞ(&T)"));
    m_label->setText(pageLabel());
    const bool fit = m_zoom == 0;
    // At zoom 0 the scroll area keeps the view as large as its viewport. At the other steps the
    // view gets its own size, and scroll bars appear when that exceeds the viewport.
    m_scroll->setWidgetResizable(fit);
    if (!fit) {
        const double s = scale(m_scroll->viewport()->size());
        const int pages = m_twoPages ? 2 : 1;
        const int w = static_cast<int>(m_metrics.pageWidth * s);
        const int h = static_cast<int>(m_metrics.pageHeight * s);
        m_view->resize(pages * (w + kGap) + kGap, h + 2 * kGap);
    }
    m_view->update();
}

// Checks the enabled state again, so direct calls obey the same limits as the buttons; the zoom
// steps rely on this to stay within 0 to kZoomSteps - 1. Paging refreshes through GoToPage, and
// print and close need no refresh because the window is going away.
bool CPrtPreview::RunCommand(int id)
{
    if (!IsCommandEnabled(id))
        return false;
    const int step = m_twoPages ? 2 : 1;
    switch (id) {
    case ID_PREVIEW_NEXT:
        GoToPage(m_page + step);
        return true;
    case ID_PREVIEW_PREV:
        // In two-page mode page 2 would step back to 0, so the result is held at 1.
        GoToPage(std::max(1, m_page - step));
        return true;
    case ID_PREVIEW_ZOOMIN:
        ++m_zoom;
        break;
    case ID_PREVIEW_ZOOMOUT:
        --m_zoom;
        break;
    case ID_PREVIEW_NUMPAGE:
        m_twoPages = !m_twoPages;
        break;
    case ID_LOAD_ALL:
    case ID_SHOW_SELECTION:
        loadAll();
        break;
    case ID_PREVIEW_PRINT:
        printFromPreview();
        return true;
    case ID_PREVIEW_CLOSE:
        ClosePreview();
        return true;
    default:
        return false;
    }
    updateCommands();
    return true;
}

void CPrtPreview::GoToPage(int number)
{
    // The inner max keeps the range valid for an empty job, where the page stays 1. With 3 pages,
    // a request for 5 gives 3.
    m_page = std::clamp(number, 1, std::max(1, pageCount()));
    // The page is composed now (not inside a paint), so an error closes the preview at once.
    if (!m_job->Page(m_page))
        reportFailure();
    updateCommands();
}

// Does nothing unless the job has really failed. Several paints may each queue a report, so the
// flag is set before the message is shown and later reports return at once.
void CPrtPreview::reportFailure()
{
    if (!m_job->failed() || m_failureShown)
        return;
    m_failureShown = true;
    if (m_host.records)
        ReportJobError(*m_host.records, m_job->Error());
    ClosePreview();
}

void CPrtPreview::loadAll()
{
    if (m_job->loadState() == PreviewJob::LoadState::Complete)
        return;
    framework::ProgressService* progress = m_host.progress;
    if (progress)
        progress->ShowProgressWindow("", std::max(1, pageCount()), false);
    // The progress service may be null here; the job is then loaded without a progress window.
    m_job->LoadAll(progress);
    if (progress)
        progress->CloseProgressWindow();
    if (m_job->failed())
        reportFailure();
    // The page is fitted to the page count as it stands after loading.
    m_page = std::clamp(m_page, 1, std::max(1, pageCount()));
}

void CPrtPreview::printFromPreview()
{
    // The callback is copied and later run with qApp as its context, so it does not depend on this
    // window, whose close is queued first.
    std::function<void()> print = m_host.print;
    ClosePreview();
    if (print)
        QTimer::singleShot(0, qApp, print);
}

// Queued because callers such as GoToPage still use the window after this returns. The flag lets
// only one close be queued, and the timer is dropped if the window is destroyed earlier.
void CPrtPreview::ClosePreview()
{
    if (m_closing)
        return;
    m_closing = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

void CPrtPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_placed, true))
        return;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* shownOn = owner && owner->screen() ? owner->screen() : screen();
    if (!shownOn)
        return;
    const QRect available = shownOn->availableGeometry();
    // The title bar and the frame the window system adds around the window.
    const int frameWidth = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int frameHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) + frameWidth;
    // The frame may not be part of frameGeometry yet at the first show, so the style's measures
    // serve as a lower bound.
    const QSize extra(std::max(frameWidth, frameGeometry().width() - width()),
                      std::max(frameHeight, frameGeometry().height() - height()));
    resize(size().boundedTo(available.size() - extra));
    QRect placed(QPoint(), size() + extra);
    placed.moveCenter(owner ? owner->frameGeometry().center() : available.center());
    // QRect::right() is left + width - 1, hence the + 1: on a free area 1920 wide from 0, a window
    // 916 wide can start at 1004 at most. Bounding the size beforehand keeps the upper limit from
    // falling below the lower one, as std::clamp requires.
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() + 1 - placed.height()));
    move(placed.topLeft());
}

void CPrtPreview::closeEvent(QCloseEvent* event)
{
    // A close from the title bar does not pass through ClosePreview, so the flag is set here too.
    m_closing = true;
    QWidget::closeEvent(event);
    finish();
}

void CPrtPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        ClosePreview();
        return;
    case Qt::Key_Home:
        GoToPage(1);
        return;
    case Qt::Key_End:
        GoToPage(pageCount());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

double CPrtPreview::scale(const QSize& viewport) const
{
    // Device pixels per twip.
    const double screen = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    if (m_zoom == 1)
        return screen / 1440.0;
    if (m_zoom == 2)
        return 2.0 * screen / 1440.0;
    const int pages = m_twoPages ? 2 : 1;
    // One gap lies on each side of every sheet: a viewport 900 wide with two pages leaves (900 -
    // 48) / 2 = 426 pixels for each.
    const double w = std::max(1, viewport.width() - (pages + 1) * kGap) / static_cast<double>(pages);
    const double h = std::max(1, viewport.height() - 2 * kGap);
    if (m_metrics.pageWidth <= 0 || m_metrics.pageHeight <= 0)
        return screen / 1440.0;
    // The smaller ratio makes the whole page fit in both directions.
    return std::min(w / m_metrics.pageWidth, h / m_metrics.pageHeight);
}

void CPrtPreview::PaintPages(QPainter& painter, const QRect& area)
{
    if (m_closing)
        return;
    const double s = scale(m_zoom == 0 ? area.size() : m_scroll->viewport()->size());
    const int w = static_cast<int>(m_metrics.pageWidth * s);
    const int h = static_cast<int>(m_metrics.pageHeight * s);
    const int pages = m_twoPages ? 2 : 1;
    const int totalWidth = pages * w + (pages - 1) * kGap;
    // Centres the sheets, but a sheet larger than the area starts one gap from the edge so that
    // its beginning can be scrolled to.
    int x = area.left() + std::max(kGap, (area.width() - totalWidth) / 2);
    const int y = area.top() + std::max(kGap, (area.height() - h) / 2);
    for (int i = 0; i < pages; ++i, x += w + kGap) {
        const int number = m_page + i;
        if (number > pageCount())
            break;
        const ComposedPage* page = m_job->Page(number);
        if (!page) {
            // Reporting shows a message and closes the window, which must not happen inside a
            // paint, so it waits for the event loop.
            QTimer::singleShot(0, this, [this] { reportFailure(); });
            return;
        }
        const QRect sheet(x, y, w, h);
        painter.fillRect(sheet.translated(kShadowWidth, kShadowWidth), palette().color(QPalette::Shadow));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // The canvas divides its resolution by 1440, so this hands it exactly s pixels per twip.
        QPainterCanvas canvas(painter, s * 1440.0, s * 1440.0, sheet.topLeft());
        PageRenderer(m_mode, m_metrics).Draw(*page, canvas);
        painter.restore();
        // Drawn after restore, so the sheet's clip does not cut the frame and the page's own pen
        // has no effect on it.
        painter.setPen(QPen(palette().color(QPalette::WindowText), kFrameWidth));
        painter.drawRect(sheet);
        ++m_painted;
    }
}

QImage CPrtPreview::RenderPage(int number, double dpi)
{
    const ComposedPage* page = m_job->Page(number);
    if (!page)
        return {};
    const double s = dpi / 1440.0;
    // At 96 dpi a page 11906 twips wide gives 793 pixels; the minimum of 1 avoids a null image, on
    // which no painter can begin.
    QImage image(std::max(1, static_cast<int>(m_metrics.pageWidth * s)),
                 std::max(1, static_cast<int>(m_metrics.pageHeight * s)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterCanvas canvas(painter, dpi, dpi);
    PageRenderer(m_mode, m_metrics).Draw(*page, canvas);
    return image;
}

} // namespace print
