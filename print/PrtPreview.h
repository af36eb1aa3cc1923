// CPrtPreview: the print preview window: the composed pages of a preview job on white sheets with a
// frame and a shadow, one or two at a time, three zoom steps, paging, "全て読込" (compose every page),
// "表示工種選択" where the pages show work types, and a print button that closes the preview and
// prints from the window that opened it.
#pragma once

#include "print/model/PageRenderer.h"
#include "print/model/PreviewJob.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

namespace estdata {
class RecordsetHost;
}

namespace framework {
class ProgressService;
}

namespace print {

class PreviewPageView;

class CPrtPreview : public QWidget
{
public:
    // The preview's commands (the preview bar's numbers).
    static constexpr int ID_PREVIEW_CLOSE = 58112;
    static constexpr int ID_PREVIEW_NUMPAGE = 58113;
    static constexpr int ID_PREVIEW_NEXT = 58114;
    static constexpr int ID_PREVIEW_PREV = 58115;
    static constexpr int ID_PREVIEW_PRINT = 58116;
    static constexpr int ID_PREVIEW_ZOOMIN = 58117;
    static constexpr int ID_PREVIEW_ZOOMOUT = 58118;
    static constexpr int ID_LOAD_ALL = 1577;
    static constexpr int ID_SHOW_SELECTION = 1579;
    static constexpr int kZoomSteps = 3; // 0 whole page, 1 actual size, 2 twice the size

    struct Host
    {
        estdata::RecordsetHost* records = nullptr;      // job errors are shown through it
        framework::ProgressService* progress = nullptr; // "全て読込"
        std::function<void()> print;                    // after the preview closed: print from its origin
        std::function<void()> closed;                   // the preview is gone (the job has ended)
        // The job's pages show work types, among which "表示工種選択" chooses; a cover's preview has
        // none, and its toolbar leaves the button out.
        bool workTypes = true;
    };

    CPrtPreview(std::unique_ptr<PreviewJob> job, const PageMetrics& metrics, Host host,
                QWidget* parent = nullptr);
    ~CPrtPreview() override;

    int currentPage() const { return m_page; }
    int pageCount() const { return m_job->PageCount(); }
    bool twoPages() const { return m_twoPages; }
    int zoom() const { return m_zoom; }
    // "3 / 12 ページ" (two pages: "3-4 / 12 ページ").
    QString pageLabel() const;
    PreviewJob& job() { return *m_job; }
    const PageMetrics& metrics() const { return m_metrics; }

    void GoToPage(int number);
    // Runs a command of the preview; false when it is disabled.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The commands of the toolbar's buttons, in their order.
    std::vector<int> toolBarCommands() const;
    // Closes the preview (later, from the event loop); the job ends with it.
    void ClosePreview();
    // Forgets the host's calls (its owner goes first).
    void Detach()
    {
        m_host.print = {};
        m_host.closed = {};
    }

    // The page drawn on a white image at the resolution (dots per inch); a null image when the job has
    // no such page.
    QImage RenderPage(int number, double dpi);
    // Draws the shown pages on the painter within the area (the page view's paint; tests).
    void PaintPages(QPainter& painter, const QRect& area);
    // Pages the page view has painted so far.
    int pagesPainted() const { return m_painted; }

protected:
    // The first time it shows, the window takes its place whole on the screen of the window it
    // previews for: no larger than the screen's free area, over the middle of that window.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolBar();
    void updateCommands();
    double scale(const QSize& viewport) const;
    void reportFailure();
    void loadAll();
    void printFromPreview();
    void finish();

    std::unique_ptr<PreviewJob> m_job;
    PageMetrics m_metrics;
    RunMode m_mode = RunMode::Preview();
    Host m_host;
    int m_page = 1;
    int m_zoom = 0;
    bool m_twoPages = false;
    bool m_failureShown = false;
    bool m_closing = false;
    bool m_placed = false;
    int m_painted = 0;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_label = nullptr;
    QScrollArea* m_scroll = nullptr;
    PreviewPageView* m_view = nullptr;
};

} // namespace print
