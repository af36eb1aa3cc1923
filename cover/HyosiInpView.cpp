// The cover input view: the grid of input items, its editor, its keys and its commands.
#include "cover/HyosiInpView.h"

#include "cover/CoverEditorRules.h"
#include "cover/CoverPrintCommands.h"
#include "cover/HyosiDoc.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiItemSetDlg.h"
#include "cover/HyosiNebikiEdit.h"
#include "cover/model/CoverLayoutRepository.h"
#include "cover/model/CoverMasters.h"
#include "data/CalcException.h"
#include "data/ColumnRounding.h"
#include "data/ModifiedFlags.h"
#include "framework/ChildFrame.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/CommandUi.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "services/EstimateWindow.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/ColorTable.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EditEx.h"
#include "widgets/edit/IMECont.h"
#include "widgets/edit/model/VirtualKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace cover {

namespace {

constexpr const char* kColorGroup = "表紙入力ｳｲﾝﾄﾞｳ";

// Reads a colour of the cover input group. The table's default bit is masked off first; of the
// rest the low byte is red, the next green and the third blue, so 0x0080FF gives red 255, green
// 128 and blue 0.
QColor colorOf(const settings::ColorTable& colors, const char* name)
{
    const std::uint32_t value = colors.Color(kColorGroup, name) & ~settings::ColorTable::kDefaultBit;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Builds the widgets and the command map but loads no data: the font, colours, rows and amounts
// wait for InitInputView. The grid's stretch of 1 gives it the spare height, so the band keeps its
// own.
CHyosiInpView::CHyosiInpView(services::WindowServices& services, CHyosiDoc& document, QWidget* parent)
    : framework::View(parent), m_services(services), m_doc(document)
{
    setObjectName(QStringLiteral("coverInputView"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(4);
    buildBand();
    box->addWidget(m_band);
    buildGrid();
    box->addWidget(m_grid, 1);
    buildCommands();
}

CHyosiInpView::~CHyosiInpView() = default;

// --- Construction ---

void CHyosiInpView::buildBand()
{
    m_band = new QFrame(this);
    m_band->setObjectName(QStringLiteral("coverBand"));
    m_band->setFrameShape(QFrame::StyledPanel);
    m_band->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(m_band);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(2);
    // What the two helpers make has the band as its parent, so Qt destroys it with the band and
    // EnableControls finds it among the band's children.
    const auto label = [this](const char* text, int id) {
        auto* l = new QLabel(QString::fromUtf8(text), m_band);
        dialogs::setControlId(l, id);
        return l;
    };
    const auto amount = [this](int id) {
        auto* field = new CEditEx(m_band);
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dialogs::setControlId(field, id);
        field->setMinimumWidth(120);
        return field;
    };
    m_discountCheck = new QCheckBox(QStringLiteral("値引印刷"), m_band);
    dialogs::setControlId(m_discountCheck, 1806);
    m_discountLabel = label("値引額", 1809);
    m_discountEdit = new CHyosiNebikiEdit(*this, m_band);
    dialogs::setControlId(m_discountEdit, 1808);
    m_discountEdit->setMinimumWidth(120);
    m_taxCheck = new QCheckBox(QStringLiteral("消費税印刷"), m_band);
    dialogs::setControlId(m_taxCheck, 1807);
    m_taxLabel = label("税額-10%", 1810);
    m_taxEdit = amount(1804);
    m_estimateEdit = amount(1802);
    m_totalEdit = amount(1801);
    grid->addWidget(m_discountCheck, 0, 0);
    grid->addWidget(m_discountLabel, 0, 1);
    grid->addWidget(m_discountEdit, 0, 2);
    grid->addWidget(label("円", 1021), 0, 3);
    grid->addWidget(label("見積金額", 1803), 0, 4);
    grid->addWidget(m_estimateEdit, 0, 5);
    grid->addWidget(label("円", 1023), 0, 6);
    grid->addWidget(m_taxCheck, 1, 0);
    grid->addWidget(m_taxLabel, 1, 1);
    grid->addWidget(m_taxEdit, 1, 2);
    grid->addWidget(label("円", 1022), 1, 3);
    grid->addWidget(label("見積総合計金額", 1800), 1, 4);
    grid->addWidget(m_totalEdit, 1, 5);
    grid->addWidget(label("円", 1024), 1, 6);
    // Column 7 holds no widget. With the stretch on it, extra width collects at the right and the
    // captions stay beside their figures.
    grid->setColumnStretch(7, 1);
    grid->setColumnMinimumWidth(3, 16);
    grid->setColumnMinimumWidth(4, 24);

    // A click changes the box first; the handler stores or puts it back.
    connect(m_discountCheck, &QCheckBox::clicked, this, [this] { OnDiscountPrint(); });
    // The clicked signal comes from the user, while setChecked does not emit it, so InitInputView
    // can load the stored ticks without running these handlers.
    connect(m_taxCheck, &QCheckBox::clicked, this, [this] { OnTaxPrint(); });
    // The key presses of these three pass through eventFilter, which gives Tab to tabFrom. The
    // cell editor is not among them because its keys arrive through OnEditorKey.
    for (QWidget* w : {static_cast<QWidget*>(m_discountCheck), static_cast<QWidget*>(m_taxCheck),
                       static_cast<QWidget*>(m_discountEdit)})
        w->installEventFilter(this);
}

// The grid shows the texts but does not edit them: its edit triggers, selection and Tab key are
// off, and one CHyosiEdit lies over the value cell of the current row. The editor's parent is the
// viewport, so rectangles from visualRect fit it as they are and it is clipped like the cells.
void CHyosiInpView::buildGrid()
{
    m_grid = new CMSFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("coverGrid"));
    dialogs::setControlId(m_grid, 1217);
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("入力項目"), QStringLiteral("内    容")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The grid never scrolls to its current cell by itself (the editor brings a row into view): made
    // current while hidden, a value cell wider than the grid scrolled the captions out of sight as the
    // grid showed.
    m_grid->setAutoScroll(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->setTabKeyNavigation(false);
    m_editor = new CHyosiEdit(*this, m_grid->viewport());
    m_editor->hide();
    // A click on a row moves the editor there; the editor follows the scrolled cells.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // m_gridEvents is off while the program changes the grid, and m_editorBusy is on inside
        // ShowCellEditor; without these tests the setCurrentCell there would start it again. Grid
        // rows count from 0 and the view's rows from 1, hence row + 1.
        if (m_gridEvents && !m_editorBusy && row >= 0)
            ShowCellEditor(row + 1);
    });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) {
        // On a click into another row currentCellChanged has run already, so m_currentRow matches
        // and the click just gives the editor the focus. The first branch serves a row the editor
        // has not taken yet.
        if (m_gridEvents && !m_editorBusy && row >= 0 && row + 1 != m_currentRow)
            ShowCellEditor(row + 1);
        else if (m_editor && m_editor->isVisible())
            m_editor->setFocus(Qt::MouseFocusReason);
    });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    m_grid->viewport()->installEventFilter(this);
    // A text dragged over the grid goes into the editor of the row under it (the editor takes drops).
    m_grid->viewport()->setAcceptDrops(true);
    m_dragScroll = new QTimer(this);
    connect(m_dragScroll, &QTimer::timeout, this, [this] {
        QScrollBar* bar = m_grid->verticalScrollBar();
        bar->setValue(bar->value() + m_dragScrollStep);
        // The timer stops itself at the end it is heading for, or it would go on ticking with
        // nothing left to scroll.
        if (m_dragScrollStep < 0 ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum())
            stopDragScroll();
    });
}

// Except for the help command, each command gets both a handler and an update rule that decides
// whether it is enabled at the moment.
void CHyosiInpView::buildCommands()
{
    framework::CommandMap& map = commandMap();
    // Edit commands act on the field that has the focus: the cell editor or the discount field.
    const auto focusedField = [this]() -> CEstEditCtrl* {
        // Null is tested first because there may be no focus widget at all, and a null focus must
        // not match a field that is itself gone.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == m_editor)
            return m_editor;
        if (focus && focus == m_discountEdit)
            return m_discountEdit;
        return nullptr;
    };
    for (const int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR, ID_EDIT_PASTE}) {
        map.on(id, [focusedField, id] {
            if (CEstEditCtrl* field = focusedField())
                field->onCommand(id);
        });
        map.onUpdate(id, [focusedField](framework::CommandUi& ui) {
            CEstEditCtrl* field = focusedField();
            if (!field) {
                ui.enable(false);
                return;
            }
            // The field may settle the state itself. When it answers false, having a handler for
            // the command is enough to enable it.
            if (!field->onUpdateCommand(ui))
                ui.enable(field->hasCommandHandler(ui.id()));
        });
    }
    // The whole estimate's print and preview belong to the tree window; this cover's own print and
    // preview wait while the file prints or previews.
    for (const int id :
         {ID_EST_FILE_PRINT, ID_EST_FILE_PRINT_PREVIEW, ID_EST_FILE_PRINT_K, ID_EST_FILE_PRINT_PREVIEW_K}) {
        // The two file-wide commands go on to the tree window, the two ending in _K act on this
        // cover. All four share the rule below: the file's estimate window must be open and not
        // busy printing.
        if (id == ID_EST_FILE_PRINT || id == ID_EST_FILE_PRINT_PREVIEW)
            map.on(id, [this, id] { runTreeCommand(id); });
        else
            map.on(id, [this, id] { printCover(id == ID_EST_FILE_PRINT_PREVIEW_K); });
        map.onUpdate(id, [this](framework::CommandUi& ui) {
            ui.enable(m_services.windowMap.estimateWindow(m_doc.filePath()) && !treePrintBusy());
        });
    }
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        map.on(id, [] {});
        map.onUpdate(id, [this](framework::CommandUi& ui) {
            ui.enable(m_services.windowMap.estimateWindow(m_doc.filePath()) && !treePrintBusy());
        });
    }
    map.on(ID_ITEM_SETTINGS, [this] { OnItemSettings(); });
    map.onUpdate(ID_ITEM_SETTINGS, [this](framework::CommandUi& ui) {
        QWidget* focus = QApplication::focusWidget();
        // With a focus widget, that widget must be the cell editor with a row open. With no focus
        // at all, as when another program is in front, a current item is enough.
        ui.enable((focus && focus == m_editor && m_currentRow >= 1 && m_currentItem) ||
                  (!focus && m_currentItem));
    });
    map.on(ID_SYSTEM_SETTINGS, [] {});
    map.onUpdate(ID_SYSTEM_SETTINGS, [](framework::CommandUi& ui) { ui.enable(false); });
    for (const int id : {IDM_ESTTREESYSTEMSET, ID_FILE_CSV}) {
        map.on(id, [this, id] { runTreeCommand(id); });
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            const services::CWindowMap* tree =
                m_services.windowMap.FindWindowEntry(m_doc.filePath(), services::WindowKey::Tree());
            // The state is asked of the tree window's view, since that view will run the command;
            // without it the command is disabled. CSV also needs the file type Estimate, and an
            // empty optional compares unequal, so an undetermined type disables it too.
            framework::View* view = tree && tree->frame ? tree->frame->view() : nullptr;
            if (!view || (id == ID_FILE_CSV && settings::GetEstFileType(m_doc.filePath()) !=
                                                   std::optional(framework::FileKind::Estimate))) {
                ui.enable(false);
                return;
            }
            if (!view->onUpdateCommand(ui))
                ui.enable(view->hasCommandHandler(id));
        });
    }
    map.on(ID_COVER_HELP, [] {});
}

// --- Set-up ---

void CHyosiInpView::InitInputView()
{
    // The set-up runs once. OnUpdate ignores notices until the flag is up, because before that
    // there are no rows or colours to bring up to date.
    if (m_initialised)
        return;
    m_initialised = true;
    setFont(m_services.appFont);
    m_grid->setFont(m_services.appFont);
    m_editor->SetFontNoRedraw(m_services.appFont);
    SetGridColors();

    const bool tips = m_services.settings.Sys().Option.ShowToolTip == 1;
    m_grid->SetShowToolTip(tips);
    if (tips) {
        m_grid->setToolTip(QStringLiteral(
            "各種表紙データーを入力します\n入力項目内がグレーの項目はここでは入力できません\n"));
        m_discountCheck->setToolTip(QStringLiteral("値引金額を入力するときにチェックします\n値引金額を入力す"
                                                   "ると「見積総合計」欄の金額が自動的に値引し"
                                                   "た金額になります"));
        m_discountEdit->setToolTip(QStringLiteral(
            "値引金額を入力します\n入力すると「見積総合計」欄の金額が自動的に値引した金額になります"));
        m_taxCheck->setToolTip(QStringLiteral(
            "消費税の有無を設定します\nチェックすると消費税が有効になります、\n税額欄の金額は値引が有る場合は"
            "見積金額から値引金額を引いた金額に対して自動計算され表示されます。\n"
            "税率は[ツール]→[見積書の設定]の[基本設定]にある[税率]で変更出来ます。"));
        m_taxEdit->setToolTip(QStringLiteral(
            "消費税額が表示されます\n税額欄の金額は値引が有る場合は見積金額から値引金額を引いた金額に対して自"
            "動計算され表示されます。\n消費税の税率変更等は[ツール]→[見積書の設定]で変更できます"));
        m_estimateEdit->setToolTip(QStringLiteral("入力された金額が表示されます"));
        m_totalEdit->setToolTip(
            QStringLiteral("入力された金額から値引金額を引いて、消費税を足した金額が表示されます"));
    }

    // The band: the estimate amount and the block's choices.
    LoadEstimateTotal();
    applyDiscountRules();
    // The stored choices set the ticks and also the state of what stands beside them: a discount
    // or tax that is not printed has its caption and figure disabled.
    const settings::PrtParamData& block = estSettings().PrintParam;
    m_discountOn = block.PrtDiscount != 0;
    m_taxOn = block.PrtTax != 0;
    m_discountCheck->setChecked(m_discountOn);
    m_taxCheck->setChecked(m_taxOn);
    m_discountEdit->SetText(block.Discount);
    m_discountEdit->setEnabled(m_discountOn);
    m_discountLabel->setEnabled(m_discountOn);
    m_taxEdit->setEnabled(m_taxOn);
    m_taxLabel->setEnabled(m_taxOn);

    m_editor->SetAcceptDrop(true);
    if (framework::ChildFrame* frame = GetParentFrame())
        m_frameActive = frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame;
    // The rows are made before m_gridEvents goes up, so filling the grid does not open an editor.
    // RefreshLinkedItems also returns at once while the flag is down.
    FillGrid();
    m_gridEvents = true;
    UpdateCoverTitle(false);
    try {
        ComputeAmounts(false);
    } catch (const CCalcException&) {
        // The first computation keeps the fields' texts.
    }
    // This has to follow the lines above that enable the fields by the stored choices; done
    // earlier, it would be undone and the band of a read-only file would take input.
    if (readOnlyFile())
        EnableControls(false);
    // The era type the captions were built with. RefreshLinkedItems compares against it to tell
    // when the date captions must be written again.
    m_calendarFlag = estSettings().Nengo.EraType;
    if (m_currentRow == -1 && m_inputRows > 0)
        ShowCellEditor(1);
}

// Runs again when OnUpdate reports new colours and when FillGrid has made new rows. The palette
// alone would not do, since a cell's own background and foreground win over it; the palette covers
// the area without cells.
void CHyosiInpView::SetGridColors()
{
    const settings::ColorTable& colors = m_services.colors;
    const QColor back = colorOf(colors, "内容ﾊﾞｯｸ");
    const QColor text = colorOf(colors, "内容文字");
    const QColor fixedBack = colorOf(colors, "入力項目ﾊﾞｯｸ");
    const QColor fixedText = colorOf(colors, "入力項目文字");
    const QColor lines = colorOf(colors, "罫線");
    const QColor margin = colorOf(colors, "余白");
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, margin);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Highlight, back); // the selection shows as the cells do
    palette.setColor(QPalette::HighlightedText, text);
    m_grid->setPalette(palette);
    // The line colour of a QTableView has no palette role of its own, so it is set through the
    // style sheet.
    m_grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(lines.name()));
    for (int row = 0; row < m_grid->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            if (QTableWidgetItem* cell = m_grid->item(row, column)) {
                cell->setBackground(column == 0 ? fixedBack : back);
                cell->setForeground(column == 0 ? fixedText : text);
            }
    m_editor->SetColors(colorOf(colors, "文字(入力位置)"), colorOf(colors, "ﾊﾞｯｸ(入力位置)"));
}

// Rebuilds the rows from the document's input items in their order, so that item k, counted from
// 1, stands in grid row k - 1. FindItemByRow, setCellText and RefreshLinkedItems rely on that
// match. The editor is not moved here; the callers open a row afterwards.
void CHyosiInpView::FillGrid()
{
    // The former value is kept and put back at the end, so a call made while the grid's notices
    // were off does not switch them on.
    const bool events = std::exchange(m_gridEvents, false);
    const std::vector<HCtrlData>& items = m_doc.layout().items;
    // Without input items the grid keeps an empty row per item of the cover.
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(items.size()));
    m_rowTips.clear();
    m_inputRows = 0;
    std::size_t longestCaption = 0;
    int longestValue = 0;
    for (const HCtrlData* item : m_doc.inputItems()) {
        const int k = ++m_inputRows;
        // The first pass cuts the empty rows down to one and later passes add one each, so the
        // count ends at the number of input items.
        m_grid->setRowCount(k);
        const std::string caption = DateCaption(*item, estSettings());
        auto* name = new QTableWidgetItem(qs(caption));
        name->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(k - 1, 0, name);
        auto* value = new QTableWidgetItem(qs(item->m_Str));
        value->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(k - 1, 1, value);
        m_rowTips.push_back(item->m_ToolTipText);
        // Captions are measured in CP932 bytes, where a kanji counts two and a half-width
        // character one, so the length follows the width on screen: five kanji count 10.
        longestCaption = std::max(longestCaption, platform::cp932::byteLength(caption));
        longestValue = std::max(longestValue, item->m_StrLength);
    }
    // Column widths by the longest caption and the longest value, in characters of the font.
    const int s = std::max(1, static_cast<int>(std::ceil(QFontInfo(m_grid->font()).pointSizeF())));
    // A half-width character is taken as half the font size, s * 10 twips. At 10 points a caption
    // of 10 bytes asks for (10 + 2) * 10 * 10 = 1200 twips, which is 80 pixels at 96 dpi; a column
    // is at least 60 pixels wide.
    const QPoint name = m_grid->TwipsToPixels(QPoint(static_cast<int>(longestCaption + 2) * s * 10, 0));
    const QPoint value = m_grid->TwipsToPixels(QPoint((longestValue + 5) * s * 10, 0));
    m_grid->setColumnWidth(0, std::max(name.x(), 60));
    m_grid->setColumnWidth(1, std::max(value.x(), 60));
    // One and a half times the font size: at 10 points 300 twips, or 20 pixels at 96 dpi. The next
    // line keeps the row from falling below the font's height plus 6.
    const int rowHeight = m_grid->TwipsToPixels(QPoint(0, s * 30)).y();
    m_grid->verticalHeader()->setDefaultSectionSize(std::max(rowHeight, m_grid->fontMetrics().height() + 6));
    for (int row = 0; row < m_grid->rowCount(); ++row)
        m_grid->setRowHeight(row, m_grid->verticalHeader()->defaultSectionSize());
    m_grid->EnableHeaderTips(&m_rowTips, 0);
    SetGridColors();
    m_gridEvents = events;
}

// --- The editor ---

HCtrlData* CHyosiInpView::FindItemByRow(int row) const
{
    const std::vector<HCtrlData*>& inputs = m_doc.inputItems();
    // Rows count from 1, so row 1 is element 0. Row 0, the unset -1 and rows past the last item
    // give null, which ShowCellEditor treats as nothing to edit.
    if (row < 1 || row > static_cast<int>(inputs.size()))
        return nullptr;
    return inputs[static_cast<std::size_t>(row - 1)];
}

QRect CHyosiInpView::valueCellRect(int row) const
{
    if (row < 1 || row > m_grid->rowCount())
        return {};
    return m_grid->visualRect(m_grid->model()->index(row - 1, 1));
}

// Wide enough for the two columns with the scroll bar, or for the band if that needs more. The
// height counts at least 3 and at most 15 rows, so a cover of 40 items asks for 15 and scrolls the
// rest.
QSize CHyosiInpView::sizeHint() const
{
    const int columns = m_grid->columnWidth(0) + m_grid->columnWidth(1) + m_grid->frameWidth() * 2 +
                        m_grid->verticalScrollBar()->sizeHint().width();
    const int rows = std::clamp(m_grid->rowCount(), 3, 15);
    const int gridHeight = m_grid->horizontalHeader()->sizeHint().height() +
                           rows * m_grid->verticalHeader()->defaultSectionSize() + m_grid->frameWidth() * 2 +
                           m_grid->horizontalScrollBar()->sizeHint().height();
    const QMargins margins = layout()->contentsMargins();
    return {std::max(columns, m_band->sizeHint().width()) + margins.left() + margins.right(),
            m_band->sizeHint().height() + layout()->spacing() + gridHeight + margins.top() +
                margins.bottom()};
}

// Counts whole rows: a viewport 205 pixels high with rows of 20 gives 10, the cut-off row left
// out. An empty grid uses the default height, and the result is at least 1 so that a page move
// still advances.
int CHyosiInpView::VisibleRows() const
{
    const int height =
        m_grid->rowHeight(0) > 0 ? m_grid->rowHeight(0) : m_grid->verticalHeader()->defaultSectionSize();
    return std::max(1, height > 0 ? m_grid->viewport()->height() / height : 1);
}

void CHyosiInpView::setCellText(int row, int column, const std::string& text)
{
    if (row < 1 || row > m_grid->rowCount())
        return;
    const bool events = std::exchange(m_gridEvents, false);
    if (QTableWidgetItem* cell = m_grid->item(row - 1, column))
        cell->setText(qs(text));
    m_gridEvents = events;
}

void CHyosiInpView::applyEditorRules(const HCtrlData& item)
{
    ApplyCoverEditorRules(*m_editor, item, readOnlyFile());
}

// Moves the editor to a row, counted from 1, and returns false when the row has no item. The typed
// text goes into the old item, the editor takes the new item's rules and text, the old item is
// saved, and then the editor is placed and shown. For the row already open the rules are applied
// again and nothing is saved.
bool CHyosiInpView::ShowCellEditor(int row)
{
    if (row < 1 || !m_editor)
        return false;
    // Setting the cell, scrolling and moving the focus below come back through currentCellChanged,
    // placeEditor and OnEditorKillFocus; the flag makes these do nothing until the move is
    // complete.
    m_editorBusy = true;
    HCtrlData* previous = m_currentItem;
    // What was typed goes into the current item and its cell.
    if (m_currentRow >= 1 && m_currentItem) {
        m_currentItem->m_Str = m_editor->GetText();
        setCellText(m_currentRow, 1, m_currentItem->m_Str);
    }
    HCtrlData* item = FindItemByRow(row);
    bool shown = false;
    if (!item) {
        m_editor->hide();
    } else {
        applyEditorRules(*item);
        m_currentRow = row;
        const bool events = std::exchange(m_gridEvents, false);
        m_grid->setCurrentCell(row - 1, 1);
        m_gridEvents = events;
        m_editor->SetText(item->m_Str);
        // The row left behind reaches the file before the editor takes the new one.
        if (previous && previous != item)
            SaveItem(previous);
        m_currentItem = item;
        // The row comes into view (the keys have scrolled already when they move by pages).
        QScrollBar* vbar = m_grid->verticalScrollBar();
        // The bar's value is the top row counted from 0. With 10 visible rows and a value of 4,
        // rows 5 to 14 show: row 3 sets the bar to 2 and becomes the top row, row 16 sets it to 6
        // and becomes the bottom row.
        if (row - 1 < vbar->value())
            vbar->setValue(row - 1);
        else if (row > vbar->value() + VisibleRows())
            vbar->setValue(row - VisibleRows());
        // The rectangle is taken after the scrolling, which moves the cell.
        m_editor->setGeometry(valueCellRect(row));
        m_editor->show();
        m_editor->raise();
        m_editor->setFocus(Qt::OtherFocusReason);
        // Undo starts afresh with the row; otherwise it could bring the previous row's text into
        // this item.
        m_editor->ClearUndo();
        m_editor->SetEditMode(-1); // the status bar shows the row's mode (書禁 for a read-only one)
        CIMECont ime;
        ime.SetImeModeForField(m_editor, static_cast<unsigned>(item->m_Flag));
        shown = true;
    }
    m_currentItem = item;
    m_editorBusy = false;
    return shown;
}

void CHyosiInpView::moveToRow(int target)
{
    // The upper bound is at least 1 because std::clamp needs its bounds in order. With no input
    // rows the target is 1, for which ShowCellEditor finds no item and hides the editor.
    target = std::clamp(target, 1, std::max(1, m_inputRows));
    ShowCellEditor(target);
}

// Answers whether the editor should go on with the key: true leaves it to the editor, false means
// it is dealt with here. Moves between rows scroll first, so that the target comes in at the edge
// it is approached from, and then open the row.
bool CHyosiInpView::OnEditorKey(unsigned virtualKey, unsigned modifiers)
{
    const int row = m_currentRow;
    const int n = m_inputRows;
    const int v = VisibleRows();
    QScrollBar* vbar = m_grid->verticalScrollBar();
    const auto setTopRow = [vbar](int top) { vbar->setValue(std::max(0, top - 1)); };
    const int topRow = vbar->value() + 1;
    switch (virtualKey) {
    case vk::kReturn:
    case vk::kDown:
        if (row < 1 || row >= n)
            return true; // the last row: left to the editor
        // At the bottom edge the grid scrolls by one row: with v = 10, topRow = 1 and row = 10,
        // row 11 is out of view, so row 2 becomes the top and rows 2 to 11 show.
        if (row + 1 > topRow + v - 1)
            setTopRow(row + 1 - v + 1);
        moveToRow(row + 1);
        return false;
    case vk::kUp:
        if (row < 2)
            return true;
        if (row - 1 < topRow)
            setTopRow(row - 1);
        moveToRow(row - 1);
        return false;
    case vk::kPrior: {
        if (row < 1)
            return false;
        // A page up goes v rows higher but not above row 1, and the target becomes the top row:
        // with v = 10, row 14 leads to row 4.
        const int target = std::max(1, row - v);
        setTopRow(target);
        moveToRow(target);
        return false;
    }
    case vk::kNext: {
        if (row < 1)
            return false;
        // The target of a page down becomes the bottom row. With v = 10 and n = 25, row 20 leads
        // to 25 instead of 30, and row 16 becomes the top.
        const int p = std::min(v, n);
        const int target = std::min(row + p, n);
        setTopRow(target - p + 1);
        moveToRow(target);
        return false;
    }
    case vk::kLeft:
    case vk::kRight:
        // With Ctrl the arrows slide the grid sideways by one average character, and the editor
        // follows through placeEditor. Without it they stay with the editor.
        if (modifiers & vk::kModCtrl) {
            QScrollBar* hbar = m_grid->horizontalScrollBar();
            const int step = std::max(1, m_grid->fontMetrics().averageCharWidth());
            hbar->setValue(hbar->value() + (virtualKey == vk::kLeft ? -step : step));
            return false;
        }
        return true;
    case vk::kTab:
        tabFrom(m_editor, (modifiers & vk::kModShift) != 0);
        return false;
    case vk::kEscape:
        return false;
    default:
        return true;
    }
}

// Stores the typed text in the item, its cell and the file, while the row stays current. A null
// newFocus, as when another program comes to the front, counts as leaving the cell. So does
// another MDI child, because window() gives the top-level window they share.
void CHyosiInpView::OnEditorKillFocus(QWidget* newFocus)
{
    if (m_editorBusy || m_destroyed || !m_currentItem)
        return;
    // A menu or a box over the editor is no leaving of the cell; its own window is.
    if (newFocus && newFocus->window() != window())
        return;
    m_currentItem->m_Str = m_editor->GetText();
    setCellText(m_currentRow, 1, m_currentItem->m_Str);
    SaveItem(m_currentItem);
}

// The read-only state goes before the item's kind, so a read-only item of kind 1 gives 3 and not
// 2. With no current item the answer is -1; otherwise the mode passed in stands.
int CHyosiInpView::EditorMode(int mode) const
{
    if (!m_currentItem)
        return -1;
    if (m_editor && m_editor->IsReadOnly())
        return 3;
    if (m_currentItem->InputKind() == 1)
        return 2;
    return mode;
}

bool CHyosiInpView::canInsert() const
{
    // isHidden is used instead of isVisible: an editor inside a window that is not showing still
    // counts, but one that placeEditor has hidden because its row is scrolled away does not.
    return m_editor && m_currentItem && !m_destroyed && !m_editorBusy && !m_editor->isHidden() &&
           !m_editor->IsReadOnly();
}

bool CHyosiInpView::insertText(const std::string& text)
{
    return canInsert() && m_editor->ReplaceSelection(services::InsertedText(text));
}

void CHyosiInpView::focusEditor()
{
    if (!canInsert())
        return;
    m_editor->activateWindow();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Stores the open cell without waiting for a change of focus. printCover and OnDestroyView need
// this, as the editor may still hold the focus when they run.
void CHyosiInpView::CommitEditor()
{
    if (!m_currentItem || !m_editor)
        return;
    m_currentItem->m_Str = m_editor->GetText();
    setCellText(m_currentRow, 1, m_currentItem->m_Str);
    SaveItem(m_currentItem);
}

// An item is written for an estimate's cover in a writable file while saving on close is on. False
// is also the answer when one of these does not hold, so it need not mean a failed write; the text
// stays in m_Str.
bool CHyosiInpView::SaveItem(HCtrlData* item)
{
    if (!item || m_doc.mode() != CHyosiDoc::EstimateCover || readOnlyFile() || !m_doc.saveOnClose())
        return false;
    return m_doc.SaveInputItem(*item);
}

// --- Linked texts and the title ---

bool CHyosiInpView::RefreshLinkedItems()
{
    if (!m_gridEvents)
        return false;
    const settings::EstSetData& s = estSettings();
    // The document fills every linked item, the texts of the page included, so that the page shows
    // the same when the window swaps to it.
    std::vector<std::string> before;
    // The old texts are kept by position, so just the cells that changed are rewritten and an
    // unchanged current item leaves the editor alone. The document's refresh must therefore keep
    // the number and order of the input items.
    for (const HCtrlData* item : m_doc.inputItems())
        before.push_back(item->m_Str);
    m_doc.RefreshLinkedItems();
    m_gridEvents = false;
    const bool calendarChanged = m_calendarFlag != s.Nengo.EraType;
    int k = 0;
    for (HCtrlData* item : m_doc.inputItems()) {
        if (item->m_Str != before[static_cast<std::size_t>(k)]) {
            setCellText(k + 1, 1, item->m_Str);
            if (item == m_currentItem)
                m_editor->SetText(item->m_Str);
        }
        // From here on k is the row counted from 1, which is why the caption below takes k where
        // the value above took k + 1.
        ++k;
        if (calendarChanged && item->m_LinkItemNo == 5)
            setCellText(k, 0, DateCaption(*item, s));
    }
    m_calendarFlag = s.Nengo.EraType;
    m_gridEvents = true;
    return true;
}

void CHyosiInpView::UpdateCoverTitle(bool refresh)
{
    const std::string title =
        platform::Format("%s 表紙[%s]", readOnlyFile() ? "*" : "", m_doc.coverName().c_str());
    m_doc.SetCoverTitle(title, true);
    if (refresh)
        RefreshLinkedItems();
}

// Reaches the band's widgets one by one, labels included. The grid is not touched: for a read-only
// file the cell editor gets its state through applyEditorRules.
void CHyosiInpView::EnableControls(bool enable)
{
    for (QWidget* child : m_band->findChildren<QWidget*>())
        child->setEnabled(enable);
}

// --- Activation and closing ---

void CHyosiInpView::OnMdiActivate(bool active)
{
    m_frameActive = active;
    if (!active) {
        m_rememberedFocus = QApplication::focusWidget();
        return;
    }
    if (m_rememberedFocus && m_rememberedFocus == m_editor && m_currentRow >= 1)
        ShowCellEditor(m_currentRow);
}

void CHyosiInpView::OnDestroyView()
{
    if (m_destroyed)
        return;
    // The open cell and the print block are stored before m_destroyed goes up. After that a loss
    // of focus stores nothing more, and canInsert refuses text.
    if (m_currentItem && m_editor)
        CommitEditor();
    SavePrintBlock();
    m_destroyed = true;
}

void CHyosiInpView::OnUpdate(framework::View*, std::intptr_t hint, framework::UpdateHint*)
{
    if (!m_initialised)
        return;
    if (hint & kHintColors)
        SetGridColors();
    if (hint & kHintAmounts)
        OnAmountsChanged();
    if (hint & kHintReload) {
        // The cover's rows changed under the window (an undo): the items are read again.
        m_currentItem = nullptr;
        // The current item and row are dropped before the reload, since the old pointer may not
        // outlive it. ShowCellEditor would also take the editor's stale text for new input and
        // write it over an item.
        m_currentRow = -1;
        m_editor->hide();
        m_doc.ReloadCover();
        FillGrid();
        if (m_inputRows > 0)
            ShowCellEditor(1);
    }
}

// --- Keys and menus ---

bool CHyosiInpView::tabFrom(QWidget* from, bool back)
{
    // The order is a ring: discount box, discount field, tax box, cell editor and round again,
    // with Shift+Tab going backwards. The discount field is passed over unless its box is ticked
    // and it is enabled. For another widget the answer is false and the key takes its normal way.
    QWidget* to = nullptr;
    const bool discount = m_discountCheck->isChecked() && m_discountEdit->isEnabled();
    if (from == m_discountCheck)
        to = back ? static_cast<QWidget*>(m_editor)
                  : (discount ? static_cast<QWidget*>(m_discountEdit) : m_taxCheck);
    else if (from == m_discountEdit)
        to = back ? static_cast<QWidget*>(m_discountCheck) : m_taxCheck;
    else if (from == m_taxCheck)
        to = back ? (discount ? static_cast<QWidget*>(m_discountEdit) : m_discountCheck)
                  : static_cast<QWidget*>(m_editor);
    else if (from == m_editor)
        to = back ? m_taxCheck : m_discountCheck;
    if (!to)
        return false;
    // A hidden editor cannot take the focus, so its row is opened again, which also scrolls it
    // into view. With no row open the grid takes the focus.
    if (to == m_editor && !m_editor->isVisible()) {
        if (m_currentRow >= 1)
            ShowCellEditor(m_currentRow);
        else
            m_grid->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (to->isEnabled())
        to->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

void CHyosiInpView::placeEditor()
{
    if (m_editorBusy || !m_currentItem || m_currentRow < 1 || !m_grid->viewport()->isVisible() ||
        m_grid->viewport()->height() <= 0)
        return;
    // The editor follows its cell and hides while the cell is scrolled out of view.
    const QRect cell = valueCellRect(m_currentRow);
    // A cell partly in view keeps its editor; it is hidden once the whole cell lies above the
    // upper edge or below the lower one.
    if (!cell.isValid() || cell.bottom() < 0 || cell.top() >= m_grid->viewport()->height()) {
        m_editor->hide();
        return;
    }
    m_editor->setGeometry(cell);
    m_editor->show();
}

// A drag within one row's height of the upper or lower edge scrolls that way while there is more
// to show; elsewhere the row under the pointer is opened. With rows of 20 in a viewport of 200, y
// below 20 or from 180 on scrolls.
void CHyosiInpView::dragOverGrid(const QPoint& point)
{
    QWidget* viewport = m_grid->viewport();
    const int rowHeight = std::max(1, m_grid->verticalHeader()->defaultSectionSize());
    QScrollBar* bar = m_grid->verticalScrollBar();
    int step = 0;
    if (point.y() < rowHeight && bar->value() > bar->minimum())
        step = -1;
    else if (point.y() >= viewport->height() - rowHeight && bar->value() < bar->maximum())
        step = 1;
    if (step != 0) {
        // Drag moves keep coming while the pointer rests at the edge. The timer is started just
        // for a new direction or when it stands still, because a restart at each move would put
        // off its next tick.
        if (m_dragScrollStep != step || !m_dragScroll->isActive()) {
            m_dragScrollStep = step;
            m_dragScroll->start(std::max(1, m_services.settings.Globals().AutoScrollTimer_y));
        }
        m_editor->hide();
        return;
    }
    stopDragScroll();
    if (m_inputRows < 1)
        return;
    const int row = std::clamp(m_grid->rowAt(point.y()) + 1, 1, m_inputRows);
    if (m_grid->rowAt(point.y()) < 0 && point.y() >= 0)
        return; // below the last row: the editor stays
    if (row != m_currentRow || !m_editor->isVisible())
        ShowCellEditor(row);
}

void CHyosiInpView::stopDragScroll()
{
    m_dragScroll->stop();
    m_dragScrollStep = 0;
}

bool CHyosiInpView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            placeEditor();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!readOnlyFile() && m_frameActive)
                dragOverGrid(drag->position().toPoint());
            // The grid takes no drop itself; moves keep coming while the drag is over it.
            if (event->type() == QEvent::DragEnter)
                drag->accept();
            drag->setDropAction(Qt::IgnoreAction);
            return true;
        }
        case QEvent::DragLeave:
            stopDragScroll();
            return true;
        case QEvent::Drop:
            static_cast<QDropEvent*>(event)->ignore();
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab with Ctrl or Alt is left alone. Going back may arrive as Key_Backtab or as Key_Tab
        // with Shift, so both are tested.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return tabFrom(qobject_cast<QWidget*>(watched),
                           key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
    }
    return framework::View::eventFilter(watched, event);
}

void CHyosiInpView::contextMenuEvent(QContextMenuEvent* event)
{
    // Over the grid there is no menu of its own; elsewhere the main window's control help.
    event->accept();
}

void CHyosiInpView::AddEditorMenuEntries(QMenu* menu)
{
    if (!menu)
        return;
    menu->addSeparator();
    QAction* settingsEntry = menu->addAction(QStringLiteral("入力項目設定(&I)"));
    settingsEntry->setData(ID_ITEM_SETTINGS);
    // The entry depends on the current item alone, without the focus test of the ID_ITEM_SETTINGS
    // rule, since an open menu may affect the focus.
    settingsEntry->setEnabled(m_currentItem != nullptr);
    connect(settingsEntry, &QAction::triggered, this, [this] { OnItemSettings(); });
}

// --- Commands ---

void CHyosiInpView::runTreeCommand(int id)
{
    const services::CWindowMap* tree =
        m_services.windowMap.FindWindowEntry(m_doc.filePath(), services::WindowKey::Tree());
    if (tree && tree->frame && tree->frame->view())
        tree->frame->view()->onCommand(id);
}

bool CHyosiInpView::treePrintBusy() const
{
    services::EstimateWindow* tree = m_services.windowMap.estimateWindow(m_doc.filePath());
    return tree && tree->printBusy();
}

void CHyosiInpView::printCover(bool preview)
{
    // What is being typed reaches the item and its row before the page is made.
    CommitEditor();
    // The choices come from the controls, not from the stored print block, so the page follows
    // what is ticked and typed at this moment.
    BandChoices choices;
    choices.discountPrint = m_discountCheck->isChecked();
    choices.discountText = m_discountEdit->GetText();
    choices.taxPrint = m_taxCheck->isChecked();
    // Made at the first print or preview and then kept. It holds the cover name it was built with,
    // which is why OnCoverRenamed passes on the new one.
    if (!m_print)
        m_print = std::make_unique<CoverPrintCommands>(m_services, m_doc.filePath(), m_doc.coverName(), this);
    if (preview)
        m_print->OnCoverPreview(choices);
    else
        m_print->OnCoverPrint(choices);
}

void CHyosiInpView::OnCoverRenamed()
{
    if (m_print)
        m_print->setCoverName(m_doc.coverName());
    UpdateCoverTitle(false);
}

void CHyosiInpView::OnItemSettings()
{
    HCtrlData* item = m_currentItem;
    if (!item)
        return;
    // The dialog works on a copy of the item's settings, so leaving it without OK changes nothing.
    CHyosiItemSetDlg dlg(m_services.settings.Sys().Option.ShowToolTip == 1, this);
    CHyosiItemSetDlg::Values values;
    values.readOnly = item->IsReadOnlyInput();
    values.itemName = item->m_Name;
    values.linkText = item->m_Mask;
    values.linkMode = item->m_LinkMode;
    values.linkItemNo = item->m_LinkItemNo;
    values.inputType = item->InputKind();
    dlg.setValues(values);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const CHyosiItemSetDlg::Values chosen = dlg.values();
    // What was typed stays with the item.
    item->m_Str = m_editor->GetText();
    // Changes are judged against the values the dialog opened with. Read-only is one bit of
    // m_InputType, and the others stay as they were.
    if (chosen.readOnly != values.readOnly) {
        item->m_InputType = chosen.readOnly ? (item->m_InputType | HCtrlData::kReadOnlyBit)
                                            : (item->m_InputType & ~HCtrlData::kReadOnlyBit);
        applyEditorRules(*item);
    }
    if (chosen.linkMode != values.linkMode)
        item->m_LinkMode = chosen.linkMode;
    const bool linkTextSettable = CHyosiItemSetDlg::LinkTextSettable(values.inputType, values.linkItemNo);
    if (chosen.makeStandard) {
        // For an item whose link text cannot be set, the masters get nullopt instead of the text
        // in the dialog.
        const std::optional<std::string> linkText =
            linkTextSettable ? std::optional<std::string>(chosen.linkText) : std::nullopt;
        m_services.progress.ShowProgressWindow("設定中です。", 0, false, false);
        try {
            m_doc.repository().ApplyInputTextToMasters(m_doc.masterName(), item->m_Name, linkText,
                                                       chosen.readOnly, chosen.linkMode);
            // The progress window is closed on each way out, and before a message box appears. A
            // failure with the masters does not keep this item's own settings from being saved
            // below.
            m_services.progress.CloseProgressWindow();
        } catch (const platform::db::DbException& e) {
            m_services.progress.CloseProgressWindow();
            m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        } catch (const CCalcException&) {
            m_services.progress.CloseProgressWindow();
        }
    }
    if (linkTextSettable)
        item->m_Mask = chosen.linkText;
    SaveItem(item);
    // The item's linked text again, with the new settings.
    try {
        // If the database cannot be read, the item keeps the typed text and the user is told.
        const CoverFieldSnapshot snapshot = m_doc.LoadSnapshot(false);
        FillCoverField(*item, snapshot, estdata::ColumnRounding(estSettings()));
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    m_editor->SetText(item->m_Str);
    setCellText(m_currentRow, 1, item->m_Str);
    // Opening the row again brings the editor's rules, mode and input method in line with the
    // changed item. It is the same item, so ShowCellEditor does not save it a second time.
    if (m_currentRow >= 1)
        ShowCellEditor(m_currentRow);
}

// --- Helpers ---

settings::EstSetData& CHyosiInpView::estSettings() const
{
    return m_doc.estimateSettings();
}

bool CHyosiInpView::readOnlyFile() const
{
    return estSettings().ReadOnly == 1;
}

bool CHyosiInpView::ctrlHeld() const
{
    // Asks the window system for the keys held now, not for the state at the last event Qt has
    // processed.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

void CHyosiInpView::raiseModified()
{
    m_services.modifiedFlags.raise(m_doc.filePath());
}

} // namespace cover
