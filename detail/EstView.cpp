// CEstView: construction, initialisation and list switch, the columns and their widths, the layout
// of the headers and the split button, scrolling, update hints, activation and the window's end.
#include "detail/EstView.h"

#include "data/CopyBuffer.h"
#include "data/EstDoc.h"
#include "data/EstDoc_pane.h"
#include "data/EstItemSet.h"
#include "detail/DetailCommands.h"
#include "detail/DetailDocument.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstSplitPane.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstViewHBarBtn.h"
#include "detail/EstViewHeader.h"
#include "detail/MarkIcons.h"
#include "detail/model/DetailCommandRules.h"
#include "framework/ChildFrame.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/FileErrorCause.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "widgets/edit/IMECont.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace detail;

namespace {

constexpr int kFlagColumnWidth = 28; // two 14-pixel icons
constexpr int kHorizontalStep = 20;
constexpr int kSplitButtonWidth = 6;

} // namespace

CEstView::CEstView(services::WindowServices& services, bool masterLedger)
    : m_services(services), m_masterLedger(masterLedger), m_icons(std::make_unique<MarkIcons>())
{
    setObjectName(QStringLiteral("EstView"));
    setFont(m_services.appFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new EstGridArea(*this, this);
    buildSplitter(layout);

    QWidget* viewport = m_area->viewport();
    m_editor = new EditCtrl(*this, viewport);
    m_editor->CreateCtrl(viewport, EditCtrl::kControlId);
    m_editor->SetFontNoRedraw(m_services.appFont);
    m_editor->hide();
    m_headerClip = new QWidget(viewport);
    m_header = new CEstViewHeader(*this, m_headerClip);
    m_frozenHeader = new CEstViewHeader(*this, viewport);
    m_header->setPartner(m_frozenHeader);
    m_frozenHeader->setPartner(m_header);

    m_barLeft = new QWidget;
    m_barLeft->setObjectName(QStringLiteral("frozenBarBox"));
    m_barLeft->setAutoFillBackground(true);
    m_barLeft->setBackgroundRole(QPalette::Mid);
    m_splitButton = new CEstViewHBarBtn(*this, m_barLeft);
    for (QWidget* bar : {m_barLeft, static_cast<QWidget*>(m_splitButton)}) {
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(bar, &QWidget::customContextMenuRequested, this,
                         [this, bar](const QPoint& pos) { ShowSplitPositionMenu(bar->mapToGlobal(pos)); });
    }
    m_area->addScrollBarWidget(m_barLeft, Qt::AlignLeft);

    m_geo.setRowHeight(m_editor->sizeHint().height());
    QScrollBar* vertical = m_area->verticalScrollBar();
    QObject::connect(vertical, &QScrollBar::actionTriggered, this, [this, vertical](int action) {
        // The down arrow at the end of the list reaches one more empty line each time.
        if (action == QAbstractSlider::SliderSingleStepAdd && vertical->value() >= vertical->maximum()) {
            m_shownLines = std::max(m_shownLines, m_geo.vPos() + m_geo.linesPerPage()) + 1;
            UpdateScrollBars(-1);
        }
    });
    m_area->horizontalScrollBar()->setSingleStep(kHorizontalStep);
    m_area->verticalScrollBar()->setSingleStep(1);
    buildCommandMap();
}

CEstView::~CEstView()
{
    try {
        if (m_initialized)
            SaveTreeState();
    } catch (const platform::db::DbException&) {
        // A read-only or vanished work copy keeps no view state.
    }
    if (!m_registeredPath.empty()) {
        m_services.windowMap.RemoveWindowEntry(m_registeredPath, services::WindowKey::Detail(m_registeredId));
        const settings::SysSetData* s = settings();
        if (s && s->Est.TreeWndMinimize == 1 && !m_masterLedger) {
            const auto windows = m_services.windowMap.WindowsOfFile(m_registeredPath);
            if (windows.size() == 1 && windows.front()->frame && windows.front()->frame->isMinimized())
                windows.front()->frame->showNormal();
        }
    }
}

DetailDocument* CEstView::detailDocument() const
{
    return dynamic_cast<DetailDocument*>(GetDocument());
}

CEstDoc* CEstView::estDoc() const
{
    DetailDocument* document = detailDocument();
    return document ? document->estDoc() : nullptr;
}

const settings::SysSetData* CEstView::settings() const
{
    DetailDocument* document = detailDocument();
    return document && document->estDoc() ? &document->settings() : nullptr;
}

CEstFrame* CEstView::frame() const
{
    return dynamic_cast<CEstFrame*>(GetParentFrame());
}

std::uintptr_t CEstView::frameId() const
{
    return reinterpret_cast<std::uintptr_t>(GetParentFrame());
}

bool CEstView::IsReadOnly() const
{
    const DetailDocument* document = detailDocument();
    return m_masterLedger || !document || document->isReadOnly();
}

bool CEstView::LoadKeyTable()
{
    const DetailDocument* document = detailDocument();
    const bool master = document && settings::GetEstFileType(document->request().filePath,
                                                             estdata::CopyBuffer::ReadSourceOf) ==
                                        framework::FileKind::Master;
    settings::FileErrorCause cause = settings::FileErrorCause::None;
    std::string path;
    if (m_keys.Load(m_services.paths.programFolder, master ? "MSTKEYDT" : "ESTKEYDT", 2, 1, &cause, &path))
        return true;
    std::string text = settings::FileErrorCauseText(static_cast<int>(cause));
    if (text.empty())
        text = settings::FileErrorCauseText(static_cast<int>(settings::FileErrorCause::Generic));
    m_services.prompter.MessageBox(platform::Format("原因ﾌｧｲﾙ[%s]\n%s", path.c_str(), text.c_str()),
                                   "Fileｴﾗｰ", framework::MB_ICONERROR);
    return false;
}

void CEstView::buildCommandMap()
{
    framework::CommandMap& map = commandMap();
    map.on(IDM_UPPERWINDOW, [this] { GoUpperLevel(); });
    map.on(IDM_LOWERWINDOW, [this] { GoLowerLevel(); });
    map.on(ID_LOWER_DETAIL, [this] { OpenLowerLevel(0); });
    if (m_masterLedger) {
        buildLedgerCommands();
        return;
    }
    buildLineCommands();
    buildPrintCommands();
    map.on(cmd::ShowTreeWindow, [this] { ShowTreeInPane(); });
    map.onUpdate(cmd::ShowTreeWindow, [](framework::CommandUi& ui) {
        ui.enable(true);
        ui.setCheck(1); // the pane is shown: it holds this view
    });
    map.on(ID_SAVE_SPLIT_POS, [this] {
        const int count = m_geo.frozenCount();
        m_services.profile.WriteProfileInt("SYSTEMDATA", "EstHSBarPos", count);
        m_services.settings.Modify(
            [count](settings::SysSetData& s, settings::ProgramWideSettings&) { s.EstHSBarPos = count; });
    });
    map.on(ID_RESET_SPLIT_POS, [this] {
        if (const settings::SysSetData* s = settings())
            SetFrozenCount(s->EstHSBarPos);
    });
    map.on(ID_CONTEXT_HELP,
           [this] { m_services.panes.ShowContextHelpAt(328, m_contextPoint.x(), m_contextPoint.y()); });
    map.on(ID_CONTEXT_HELP_9, [this] {
        if (m_contextPopup == 9)
            m_services.panes.ShowContextHelpAt(334, m_contextPoint.x(), m_contextPoint.y());
    });
}

void CEstView::registerWindow(long listId)
{
    framework::ChildFrame* owner = GetParentFrame();
    const std::string& path = detailDocument()->request().filePath;
    if (!m_registeredPath.empty())
        m_services.windowMap.RemoveWindowEntry(m_registeredPath, services::WindowKey::Detail(m_registeredId));
    m_services.windowMap.AddWindowEntry(path, services::WindowKey::Detail(listId), owner);
    m_registeredPath = path;
    m_registeredId = listId;
}

void CEstView::OnInitialUpdate()
{
    m_initialized = false;
    DetailDocument* document = detailDocument();
    CEstDoc* doc = estDoc();
    if (!document || !doc)
        return;
    m_listId = doc->GetListID();
    registerWindow(m_listId);
    const bool master =
        settings::GetEstFileType(document->request().filePath, estdata::CopyBuffer::ReadSourceOf) ==
        framework::FileKind::Master;
    const bool copyBuffer =
        std::filesystem::path(document->request().filePath).filename() == estdata::CopyBuffer::kBufferName;
    m_colorSet = m_masterLedger ? 7 : master ? 5 : 2;
    m_colors = DetailColors::Load(m_services.colors, m_colorSet);

    // The ledger form has no frame of its own to show: the pane gives it its toolbars and caption.
    if (CEstFrame* owner = frame(); owner && !m_masterLedger) {
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        layout->insertWidget(0, owner->toolBar());
        layout->addWidget(owner->totalsBar(copyBuffer));
        owner->totalsBar()->setWrapping(isInPane());
    }

    BindSettings();
    LoadTreeState();
    BuildColumns();
    m_pages = PageLines{};
    RebuildHeaderItems();
    m_cursor.col = std::clamp(m_cursor.col, 0, std::max(m_columns.count() - 1, 0));

    m_lineCount = doc->CountItems();
    m_geo.setGridSize(m_area->viewport()->width(), m_area->viewport()->height());
    m_shownLines = std::max<long>(m_lineCount, m_geo.linesPerPage());
    UpdateScrollBars(m_lineCount);
    setScrollPositions(m_state.leftPixels, m_state.topLine);

    RecalcLayout();
    doc->FetchLine(&m_lineBuffer, m_cursor.line, true);
    GetLevelInfo();
    applyLevelTotals();

    QStyleOptionFrame option;
    option.initFrom(m_editor);
    const int frameWidth = m_editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_editor);
    m_textInsetX = frameWidth + 2;
    m_textInsetY = frameWidth;

    UpdateTitle();
    if (document->request().inPane || m_masterLedger) {
        if (CEstFrame* owner = frame())
            owner->setNeverShown(true);
        if (m_masterLedger)
            m_services.panes.AttachToMasterPane(this);
        else
            m_services.panes.AttachToTreePane(this);
    }
    m_initialized = true;
    m_cursorPlaced = true;
    MoveCursor(m_cursor.col, m_cursor.line, m_cursor.sub, true);
    QTimer::singleShot(300, this, [this] {
        // Unless the user went to another window meanwhile (a tab, the window list, a window clicked
        // beside the pane): the list's window would come back in front of it, and a list in a pane
        // would take the keyboard from the window the user went to.
        const framework::ChildFrame* owner = GetParentFrame();
        const QMdiArea* area = owner ? owner->mdiArea() : nullptr;
        const QMdiArea* windows = window() ? window()->findChild<QMdiArea*>() : nullptr;
        const QWidget* keyboard = QApplication::focusWidget();
        const bool stillInFront = area ? area->activeSubWindow() == owner
                                       : !(windows && keyboard && windows->isAncestorOf(keyboard));
        if (m_editorShown && m_editor->isVisible() && stillInFront)
            m_editor->setFocus();
    });
}

void CEstView::LoadLineList(long listId)
{
    CEstDoc* doc = estDoc();
    if (!doc)
        return;
    const bool switching = listId != doc->GetListID();
    if (switching && !m_masterLedger) {
        // A detail document shows one work type: another one opens in (or activates) its own window.
        if (m_initialized)
            SaveTreeState();
        openNodeWindow(listId);
        return;
    }
    // The ledger shows another work type of its master only when the master has it.
    if (switching && !doc->GetFileItemSet()->FindFirst("[ListID] = " + std::to_string(listId)))
        return;
    if (m_initialized)
        SaveTreeState();
    m_initialized = false;
    m_cursorPlaced = false;
    ClearSelection();
    if (switching)
        static_cast<CEstDoc_pane*>(doc)->SwitchList(listId);
    else
        doc->OpenItemSet();
    // The editor still holds the text of the cell shown before the lines were read again (after an
    // undo, say): nothing of it may be stored over them.
    m_editorCell.reset();
    m_editorColumn = -1; // the columns are built again below
    m_listId = listId;
    setScrollPositions(0, 0);
    m_cursor = CursorPosData{};
    m_cursor.MoveTo(std::min(3, std::max(m_columns.count() - 1, 0)), 0, 0);
    m_cursor.prevCol = m_cursor.col;
    registerWindow(listId);
    BindSettings();
    LoadTreeState();
    BuildColumns();
    RebuildHeaderItems();
    m_cursor.col = std::clamp(m_cursor.col, 0, std::max(m_columns.count() - 1, 0));
    m_lineCount = doc->CountItems();
    m_shownLines = std::max<long>(m_lineCount, m_geo.linesPerPage());
    UpdateScrollBars(m_lineCount);
    setScrollPositions(m_state.leftPixels, m_state.topLine);
    RecalcLayout();
    doc->FetchLine(&m_lineBuffer, m_cursor.line, true);
    GetLevelInfo();
    applyLevelTotals();
    UpdateTitle();
    m_initialized = true;
    // The pane shows the lines again (it may have been showing the master's tree).
    if (m_masterLedger && switching)
        m_services.panes.AttachToMasterPane(this);
    // The cursor cell is placed (and the editor loaded) only when it is wholly visible; otherwise
    // the editor waits, hidden, for the next move or scroll.
    m_cursorPlaced = false;
    MoveCursor(m_cursor.col, m_cursor.line, m_cursor.sub, false);
    m_area->viewport()->update();
}

void CEstView::BindSettings()
{
    CEstDoc* doc = estDoc();
    const settings::SysSetData* s = settings();
    if (!doc || !s)
        return;
    m_frozenWanted = s->EstHSBarPos;
    CEstItemSet* set = doc->GetFileItemSet();
    if (set->FindFirst("[ListID] = " + std::to_string(m_listId))) {
        m_name1 = set->m_Name1;
        m_name2 = set->m_Name2;
    }
}

void CEstView::LoadTreeState()
{
    CEstDoc* doc = estDoc();
    if (!doc)
        return;
    ViewTreeState state;
    state.frozenColumns = m_frozenWanted;
    state.cursorColumn = m_cursor.col;
    try {
        if (state.Load(m_services.records, doc->GetPath(), m_listId))
            m_state = state;
    } catch (const platform::db::DbException&) {
        return; // the defaults stay
    }
    m_cursor.MoveTo(m_state.cursorColumn, m_state.cursorLine, m_state.cursorSub);
    m_cursor.prevCol = -1;
    m_cursor.prevLine = -1;
    m_cursor.prevSub = -1;
    m_frozenWanted = m_state.frozenColumns;
}

void CEstView::ReloadWorkTypeSettings()
{
    CEstDoc* doc = estDoc();
    ViewTreeState read;
    try {
        if (!doc || !read.Load(m_services.records, doc->GetPath(), m_listId))
            return;
    } catch (const platform::db::DbException&) {
        return; // the settings read last stay
    }
    m_state.printFlag = read.printFlag; // the only one of the work type's settings the list goes by
}

void CEstView::SaveTreeState()
{
    CEstDoc* doc = estDoc();
    // A file opened read-only keeps no display state; the ledger's master does (it is only shown, and
    // the display state raises no modified flag).
    if (!doc || m_registeredPath.empty() || (IsReadOnly() && !m_masterLedger))
        return;
    ViewTreeState state = m_state;
    state.topLine = m_geo.vPos();
    state.leftPixels = m_geo.hPos();
    const bool onMarks = m_cursor.col == 0 || m_cursor.col == 1;
    state.cursorColumn = onMarks ? m_cursor.lastCol : m_cursor.col;
    state.cursorLine = onMarks ? m_cursor.lastLine : m_cursor.line;
    state.cursorSub = onMarks ? m_cursor.lastSub : m_cursor.sub;
    state.frozenColumns = m_geo.frozenCount();
    try {
        state.Save(m_services.records, doc->GetPath(), m_listId);
    } catch (const platform::db::DbException&) {
        return; // a file that cannot be written keeps the state it had
    }
    m_state = state;
}

void CEstView::StoreViewState()
{
    try {
        SaveTreeState();
    } catch (const platform::db::DbException&) {
    }
}

void CEstView::BuildColumns()
{
    const DetailDocument* document = detailDocument();
    const settings::SysSetData* s = settings();
    if (!document || !s)
        return;
    const bool master =
        settings::GetEstFileType(document->request().filePath, estdata::CopyBuffer::ReadSourceOf) ==
        framework::FileKind::Master;
    m_columns.Build(master, ColumnModel::AutoLineMarks(s->Est, m_state.printFlag), s->Est.Caption);
}

int CEstView::measureColumn(const EstColumnData& column) const
{
    if (column.id == kColFlag)
        return kFlagColumnWidth;
    int characters = column.width;
    if (column.inputKind == kInputNumber) {
        const settings::SysSetData* s = settings();
        if (s) {
            const settings::DigitSpec& digits = column.id == kColQuantity    ? s->Est.Suryo
                                                : column.id == kColUnitPrice ? s->Est.Tanka
                                                                             : s->Est.Kingaku;
            characters = settings::CalcGroupedNumberWidth(digits.Len, digits.MKeta);
        }
    }
    // The editor's own width for that many half-width characters of the application font.
    const QFontMetrics metrics(m_editor->font());
    QStyleOptionFrame option;
    option.initFrom(m_editor);
    const QSize text(metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))) + 3 + 4,
                     metrics.height());
    return m_editor->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, m_editor).width();
}

int CEstView::MeasuredWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(m_measured.size())
               ? m_measured[static_cast<std::size_t>(column)]
               : 0;
}

void CEstView::RebuildHeaderItems()
{
    m_measured.clear();
    std::vector<CEstViewHeader::Item> items;
    std::vector<int> widths;
    for (int i = 0; i < m_columns.count(); ++i) {
        const EstColumnData& column = m_columns.at(i);
        const int width = measureColumn(column);
        m_measured.push_back(width);
        widths.push_back(width);
        m_columns.at(i).pixelWidth = width;
        items.push_back({width, column.caption, column.captionAlign});
    }
    m_header->setItems(items);
    m_frozenHeader->setItems(items);
    m_geo.setColumnWidths(widths);
    m_geo.setFrozenCount(m_frozenWanted);
    if (CEstFrame* owner = frame(); owner && parentWidget() == owner) {
        // The frame is never narrower than the name column (a view in the pane leaves it alone).
        const int name = std::max(FindColumn(kColName), 0);
        owner->setMinimumWidth(
            std::min(MeasuredWidth(name) + (owner->width() - m_area->viewport()->width()), 600));
    }
}

void CEstView::OnHeaderWidthsChanged()
{
    std::vector<int> widths;
    for (const CEstViewHeader::Item& item : m_header->items())
        widths.push_back(item.width);
    m_geo.setColumnWidths(widths);
    for (int i = 0; i < m_columns.count() && i < static_cast<int>(widths.size()); ++i)
        m_columns.at(i).pixelWidth = widths[static_cast<std::size_t>(i)];
    m_area->viewport()->update();
    UpdateScrollBars(-1);
    RecalcLayout();
    MoveCursor(m_cursor.col, m_cursor.line, m_cursor.sub, true);
}

void CEstView::SetFrozenCount(int count)
{
    m_geo.setFrozenCount(count);
    m_frozenWanted = m_geo.frozenCount();
    m_state.frozenColumns = m_frozenWanted;
    UpdateScrollBars(-1);
    RecalcLayout();
    m_area->viewport()->update();
}

void CEstView::UpdateScrollBars(long lines)
{
    m_geo.setGridSize(m_area->viewport()->width(), m_area->viewport()->height());
    if (lines > 0)
        m_shownLines = std::max({m_shownLines, lines, m_lineCount});
    QScrollBar* horizontal = m_area->horizontalScrollBar();
    QScrollBar* vertical = m_area->verticalScrollBar();
    const int hMax = m_geo.hPosMax();
    const long vMax = m_geo.vPosMax(m_shownLines);
    const QSignalBlocker hBlock(horizontal);
    const QSignalBlocker vBlock(vertical);
    horizontal->setRange(0, hMax);
    horizontal->setPageStep(std::max(m_geo.gridWidth() - m_geo.frozenBoundary(), 1));
    vertical->setRange(0, static_cast<int>(std::min<long>(vMax, INT_MAX)));
    vertical->setPageStep(m_geo.linesPerPage());
    // Positions beyond the new ranges come back to their ends.
    m_geo.setScroll(std::min(m_geo.hPos(), hMax), std::min(m_geo.vPos(), vMax));
    horizontal->setValue(m_geo.hPos());
    vertical->setValue(static_cast<int>(m_geo.vPos()));
    if (m_splitPane)
        m_splitPane->updateRange();
}

void CEstView::updateScrollBars(long count)
{
    m_lineCount = count;
    UpdateScrollBars(count);
}

void CEstView::setScrollPositions(int h, long v)
{
    m_geo.setScroll(std::clamp(h, 0, m_geo.hPosMax()), std::clamp(v, 0L, m_geo.vPosMax(m_shownLines)));
    m_area->setPositions(m_geo.hPos(), static_cast<int>(m_geo.vPos()));
}

void CEstView::RecalcLayout()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int row = m_geo.rowHeight();
    const int boundary = m_geo.frozenBoundary();
    const int width = m_area->viewport()->width();
    m_frozenHeader->setGeometry(0, 0, std::max(boundary, 0), row);
    m_frozenHeader->setVisible(boundary > 0);
    m_headerClip->setGeometry(boundary, 0, std::max(width - boundary, 0), row);
    m_header->setGeometry(-m_geo.hPos() - boundary, 0, std::max(m_geo.totalWidth(), width) + boundary, row);
    const int barHeight = m_area->horizontalScrollBar()->sizeHint().height();
    m_barLeft->setFixedSize(std::max(boundary, kSplitButtonWidth), barHeight);
    m_splitButton->setGeometry(m_barLeft->width() - kSplitButtonWidth, 0, kSplitButtonWidth, barHeight);
    m_layingOut = false;
}

void CEstView::OnGridResized()
{
    UpdateScrollBars(-1);
    // A resize leaves the sideways position where a column starts, at or left of where it was (or
    // where the new width cut it back to): the first scrolled column shows from its start, never cut.
    if (const int start = m_geo.columnStartAtOrBefore(m_geo.hPos()); start != m_geo.hPos()) {
        setScrollPositions(start, m_geo.vPos());
        if (m_splitPane)
            m_splitPane->update();
        m_area->viewport()->update();
    }
    RecalcLayout();
    if (m_initialized)
        scheduleCursorCheck();
}

void CEstView::OnGridScrolled()
{
    const int h = m_area->horizontalScrollBar()->value();
    const long v = m_area->verticalScrollBar()->value();
    if (h == m_geo.hPos() && v == m_geo.vPos())
        return;
    ShowEditor(false, false);
    m_geo.setScroll(h, v);
    RecalcLayout();
    m_area->viewport()->update();
    scheduleCursorCheck();
}

void CEstView::scheduleCursorCheck()
{
    // After a scroll the editor comes back on its cell only when the cell is wholly visible. An editor
    // still standing on the cursor cell when the check comes (after a resize, or a click that came
    // first) stays as the user left it.
    if (m_cursorCheckPending)
        return;
    m_cursorCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_cursorCheckPending = false;
        if (!m_initialized)
            return;
        if (m_cursorPlaced && m_editorShown && !m_editor->isHidden() && editorHoldsCursorCell()) {
            // It only moves with its cell. Placed again, it would store and reload the cell with its
            // text selected, so that the next key replaced what was typed; or, its cell not wholly on
            // the screen (the name column in the narrow pane), it would go down with the focus in it
            // and the next key would only bring it back.
            const GridRect cell = m_geo.cellRect(m_cursor.col, m_cursor.line, m_cursor.sub);
            m_editor->move(cell.left, cell.top);
            return;
        }
        // A tab click, say, hides and shows the list's window as the other one comes forward: the
        // check it posts finds the focus gone elsewhere, and the editor placed then must not pull it
        // (and its window's activation) back.
        const QWidget* focus = QApplication::focusWidget();
        const QScopedValueRollback<bool> takesFocus(m_editorTakesFocus, focus && isAncestorOf(focus));
        MoveCursor(m_cursor.col, m_cursor.line, m_cursor.sub, false);
    });
}

int CEstView::EnsureCellVisible(int column, long line)
{
    const GridGeometry::Positions to = m_geo.scrollToShow(column, line);
    if (to.h == m_geo.hPos() && to.v == m_geo.vPos())
        return 1;
    if (to.v > m_geo.vPosMax(m_shownLines))
        m_shownLines = to.v + m_geo.linesPerPage();
    ShowEditor(false, false);
    UpdateScrollBars(-1);
    setScrollPositions(to.h, to.v);
    RecalcLayout();
    m_area->viewport()->update();
    return 1;
}

int CEstView::InvalidateLines(long first, long last, int col)
{
    GridRect band = m_geo.lineRect(first);
    if (last >= first)
        band.bottom = m_geo.lineRect(last).bottom;
    band.right = m_area->viewport()->width();
    if (col >= 0) {
        const int index = FindColumn(col);
        if (index >= 0) {
            band.left = m_geo.columnX(index);
            band.right = band.left + m_geo.columnWidths()[static_cast<std::size_t>(index)] + 1;
        }
    }
    m_area->viewport()->update(QRect(band.left, band.top, band.width(), band.height() + 1));
    return 1;
}

void CEstView::OnUpdate(framework::View*, std::intptr_t hint, framework::UpdateHint*)
{
    CEstDoc* doc = estDoc();
    if (doc && (hint & 0x10)) {
        doc->RequeryAll();
        LoadLineList(doc->GetListID());
    }
    if (hint & 1) {
        GetLevelInfo();
        applyLevelTotals();
    }
    if (doc && (hint & 2)) {
        doc->RequeryAll();
        m_lineCount = doc->CountItems();
        UpdateScrollBars(m_lineCount);
    }
    if (hint & 4)
        LoadEditText(true);
    if (doc && (hint & 0x20)) {
        // The estimate's settings changed (digits, rounding): the file holds the new ones and the
        // figures recalculated with them. The view computes, shows and totals with them from now on;
        // the cursor line is read again, so that what the editor holds is compared with the figures
        // the file has now.
        if (DetailDocument* document = detailDocument())
            document->ReloadSettings();
        doc->RequeryAll();
        doc->FetchLine(&m_lineBuffer, m_cursor.line, true);
        GetLevelInfo();
        applyLevelTotals();
    }
    if (hint & 0x20) {
        ReloadWorkTypeSettings();
        RebuildView();
    }
    if (hint & 2)
        RefreshEditorFigure();
    m_area->viewport()->update();
}

void CEstView::OnActivateView(bool activate, framework::View*, framework::View*)
{
    if (activate) {
        if (!m_priceQuestionOpen && m_initialized) {
            ShowEditor(true, false);
            if (m_editor->isVisible())
                m_editor->setFocus();
        }
    } else if (m_initialized) {
        ClearSelection();
        ShowEditor(false, true);
    }
}

void CEstView::ReloadEstimateSettings()
{
    if (DetailDocument* document = detailDocument())
        document->ReloadSettings();
    UpdateTitle();
    m_area->viewport()->update();
}

void CEstView::RebuildView()
{
    const int h = m_geo.hPos();
    const long v = m_geo.vPos();
    const int id = m_columns.idAt(m_cursor.col);
    ShowEditor(false, true);
    BuildColumns();
    RebuildHeaderItems();
    UpdateScrollBars(m_shownLines);
    setScrollPositions(h, v);
    RecalcLayout();
    m_area->viewport()->update();
    if (m_columns.idAt(m_cursor.col) != id) {
        int index = FindColumn(id);
        if (index < 0)
            index = FindColumn(kColName);
        m_keepCursorVisible = false;
        MoveCursor(std::max(index, 0), m_cursor.line, m_cursor.sub, true);
        m_keepCursorVisible = true;
    }
    EnsureCellVisible(m_cursor.col, m_cursor.line);
    // The same column, built again: the editor takes its input rules (digits, rounding) anew before
    // it shows the cell.
    if (m_cursorPlaced && m_columns.idAt(m_cursor.col) == id)
        RepositionEditor(m_editor->hasFocus());
    ShowEditor(true, true);
}

void CEstView::hideFrame()
{
    if (framework::ChildFrame* owner = GetParentFrame())
        owner->hide();
}

int CEstView::askEraseLowerLevels()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("消去確認"),
                    QStringLiteral("下層の明細を持つ項目か゛有ります。\n下層の細目を消去しますか？\n\n"
                                   "※注意-明細や中の工種も削除されます。"),
                    QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* keep = box.addButton(QStringLiteral("消去しない"), QMessageBox::NoRole);
    box.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
    QApplication::beep();
    box.exec();
    if (box.clickedButton() == yes)
        return framework::IDOK;
    if (box.clickedButton() == keep)
        return estdata::kIdKeepLowerLevels;
    return framework::IDCANCEL;
}

void CEstView::ClearSelection()
{
    if (m_sel.Clear())
        m_area->viewport()->update();
}

bool CEstView::eventFilter(QObject* watched, QEvent* event)
{
    // What the grid paints anew, the second pane shows too.
    if (event->type() == QEvent::Paint && m_area && watched == m_area->viewport() && isSplit())
        m_splitPane->update();
    // A stored ratio waits for the splitter's own height.
    if (event->type() == QEvent::Resize && watched == static_cast<QObject*>(m_splitter)) {
        if (m_splitWanted > 0)
            SetSplitRatio(m_splitWanted);
        else
            keepSplitShare();
    }
    return framework::View::eventFilter(watched, event);
}

void CEstView::OnGridClicked(int x, int y)
{
    int column = -1;
    long line = -1;
    int sub = 0;
    if (!m_geo.cellAt(x, y, &column, &line, &sub))
        return;
    const UserMove user(*this);
    ClearSelection();
    MoveCursor(column, line, sub, true);
    if (!m_editor->isVisible())
        m_area->setFocus();
}

void CEstView::OnGridKey(unsigned key, unsigned modifiers)
{
    HandleKey(key, modifiers);
}
