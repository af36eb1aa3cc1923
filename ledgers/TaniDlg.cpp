// The unit ledger window: fields, list, menu, clipboard, drags and drops over its controller.
#include "ledgers/TaniDlg.h"

#include "framework/core/Prompter.h"
#include "ledgers/AltRelease.h"
#include "ledgers/LedgerFront.h"
#include "ledgers/LedgerKeys.h"
#include "ledgers/LedgerPictures.h"
#include "ledgers/LedgerToolTips.h"
#include "ledgers/model/LedgerTransfer.h"
#include "platform/registry/Profile.h"
#include "services/WindowServices.h"
#include "settings/ColorTable.h"
#include "settings/SystemSettings.h"
#include "widgets/WindowOnScreen.h"
#include "widgets/edit/EstEditCtrl.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgers {

namespace {

// A bit tested with &, so TaniDlgSet values 2 and 3 insert, while 0 and 1 copy.
constexpr int kDoubleClickInserts = 2; // TaniDlgSet: a double-click inserts (else it copies)

// The drag running from a unit list of this process, for the drop side's right-button menu.
struct RunningDrag
{
    // Set by startDrag before QDrag::exec and cleared after it. The drop on a list of this process
    // is handled while exec is still running, so dropEvent can read it.
    bool rightButton = false;
};
RunningDrag g_drag;

} // namespace

// ---- The fields: the code field "&&&" and the unit field "CCCCCC" (CP932 widths).

class TaniField : public CEstEditCtrl
{
public:
    TaniField(CTaniDlg& dlg, UnitField field, QWidget* parent)
        : CEstEditCtrl(parent), m_dlg(dlg), m_field(field)
    {
        if (field == UnitField::Code)
            SetMaskInput(3, "&&&");
        else
            SetMaskInput(6, "CCCCCC");
        SetWantEnter(true);
        setObjectName(field == UnitField::Code ? QStringLiteral("TaniCode") : QStringLiteral("TaniUnit"));
    }

protected:
    void OnEditTextChanged(const std::string& text) override
    {
        CEstEditCtrl::OnEditTextChanged(text);
        // fieldsChanged sets m_syncing while it writes the fields; without this test the ledger's
        // own text would go back to the controller as if it had been typed.
        if (m_dlg.m_syncing)
            return;
        if (m_field == UnitField::Code)
            m_dlg.controller().codeTyped(text);
        else
            m_dlg.controller().unitTyped(text);
    }
    void OnEditSetFocus(QWidget* oldWnd) override
    {
        CEstEditCtrl::OnEditSetFocus(oldWnd);
        m_dlg.controller().fieldFocused(m_field);
    }
    // Tab has to be caught here: QWidget::event uses Tab and Backtab to move the focus before
    // keyPressEvent would see them.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                m_dlg.controller().tabPressed(); // the Tab itself is dropped in both modes
                return true;
            }
        }
        return CEstEditCtrl::event(e);
    }
    // The ledger's menu, not the field's own edit menu: at the pointer for a right click, below the
    // selected entry for the menu key (and Shift+F10).
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        m_dlg.runMenuAt(e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : m_dlg.keyboardMenuPoint());
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Up and Down go to the list in both modes. Left and Right go there in view mode, but in
        // edit mode they move the caret, and Ctrl is needed to send them to the list.
        const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
        if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
            m_dlg.runMenuAt(m_dlg.keyboardMenuPoint());
            return;
        }
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_dlg.fieldEnter();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            passToList(e);
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (!m_dlg.controller().isEditing() || ctrl) {
                passToList(e);
                return;
            }
            break;
        default:
            break;
        }
        CEstEditCtrl::keyPressEvent(e);
    }

private:
    void passToList(QKeyEvent* e);

    CTaniDlg& m_dlg;
    UnitField m_field;
};

// ---- The list: a wrapping list of code-and-unit cells; drags start here, drops land here.

class TaniList : public QListView
{
public:
    TaniList(CTaniDlg& dlg, QWidget* parent) : QListView(parent), m_dlg(dlg)
    {
        setObjectName(QStringLiteral("TaniList"));
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setDragEnabled(false); // drags start from mouseMoveEvent through the controller
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(false);
        // The right button drags as the left one does: the menu opens on its release, not its press.
        setContextMenuPolicy(Qt::PreventContextMenu);
        viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    }

    int m_bandRow = -1; // the drop band's row while a drop hovers over the list

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QListView::focusInEvent(e);
        m_dlg.controller().listFocused(m_dlg.m_buttonDown);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // The PreventContextMenu policy keeps Qt from calling contextMenuEvent, so the key builds
        // the event and calls the handler itself. QRect::bottomLeft is still a pixel inside the
        // entry, so the handler's indexAt finds it.
        if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
            const QPoint at = visualRect(currentIndex()).bottomLeft();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
            contextMenuEvent(&menu);
            return;
        }
        QListView::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_dlg.endCopyCursor(); // any button press ends the copy cursor
        m_dlg.m_buttonDown = true;
        m_pressPos = e->position().toPoint();
        m_pressButton = e->button();
        const QModelIndex at = indexAt(m_pressPos);
        // -1 means that no drag can start from this press, as when it landed on empty space.
        m_pressRow = at.isValid() ? at.row() : -1;
        // Selects for the right button too, since the base class does not get that press and the
        // menu works on the current entry.
        if (at.isValid())
            setCurrentIndex(at);
        if (e->button() != Qt::RightButton)
            QListView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_pressRow >= 0 && (e->buttons() & m_pressButton) != 0 &&
            (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const int row = m_pressRow;
            // Cleared before startDrag, which blocks in the drag's own event loop; a move
            // delivered meanwhile cannot start a second drag.
            m_pressRow = -1;
            m_dlg.startDrag(row, m_pressButton);
            // The release that ends a drag goes to the drag and not to mouseReleaseEvent, so the
            // button mark has to be taken back here.
            m_dlg.m_buttonDown = false;
            return;
        }
        if (m_pressButton != Qt::RightButton)
            QListView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        m_pressRow = -1;
        if (m_pressButton != Qt::RightButton)
            QListView::mouseReleaseEvent(e);
        // Cleared before the menu opens, because the menu blocks until it is closed.
        m_dlg.m_buttonDown = false;
        if (e->button() == Qt::RightButton) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, e->position().toPoint(),
                                   e->globalPosition().toPoint());
            contextMenuEvent(&menu);
        }
    }
    // Qt delivers the second press of a double-click here instead of to mousePressEvent. The first
    // release has set m_pressRow to -1, so moving the mouse with the button still down starts no
    // drag.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        if (const QModelIndex at = indexAt(e->position().toPoint()); at.isValid())
            setCurrentIndex(at);
        m_dlg.listDoubleClicked(e->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        const QPoint at =
            e->reason() == QContextMenuEvent::Keyboard ? visualRect(currentIndex()).bottomLeft() : e->pos();
        // A point on empty space opens no menu.
        if (!indexAt(at).isValid())
            return;
        m_dlg.runMenuAt(viewport()->mapToGlobal(at));
        e->accept();
    }

    // An enter event is also a move event, so the first contact gets the same answer and the same
    // band as later moves.
    void dragEnterEvent(QDragEnterEvent* e) override { dragMoveEvent(e); }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        // A row equal to the entry count is the place before the end marker; UnitDropAction is
        // told so, as its answer may differ there. Accepting with the chosen action gives the drag
        // source the matching cursor.
        const int row = dropRow(e->position().toPoint());
        const Qt::DropAction action = UnitDropAction(m_dlg.controller().isEditing(), *e->mimeData(),
                                                     e->modifiers(), row >= m_dlg.m_model.entryCount());
        setBand(action == Qt::IgnoreAction ? -1 : row);
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return;
        }
        e->setDropAction(action);
        e->accept();
    }
    void dragLeaveEvent(QDragLeaveEvent* e) override
    {
        setBand(-1);
        e->accept();
    }
    void dropEvent(QDropEvent* e) override
    {
        setBand(-1);
        const int row = dropRow(e->position().toPoint());
        // Worked out again at the drop, from the modifiers of this event, and not taken over from
        // the last move.
        Qt::DropAction action = UnitDropAction(m_dlg.controller().isEditing(), *e->mimeData(), e->modifiers(),
                                               row >= m_dlg.m_model.entryCount());
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return;
        }
        // The menu is offered for a right-button drag from a list of this process; other drops use
        // the action found above. The choice replaces that action, so the drop can be turned into
        // a copy or a move at the last moment.
        if (g_drag.rightButton && IsOwnProcessData(*e->mimeData())) {
            QMenu menu(this);
            menu.addAction(QStringLiteral("この行へコピー(&C)"))->setData(CTaniDlg::ID_DROP_COPY);
            menu.addAction(QStringLiteral("この行へ移動(&M)"))->setData(CTaniDlg::ID_DROP_MOVE);
            menu.addSeparator();
            menu.addAction(QStringLiteral("キャンセル(&L)"))->setData(CTaniDlg::ID_DROP_CANCEL);
            // Opens at the top edge of the target row, where the drop band was, and at the
            // pointer's horizontal position.
            const QRect rect = visualRect(m_dlg.m_model.index(std::min(row, m_dlg.m_model.entryCount())));
            const int id = m_dlg.chooseFromMenu(
                menu, viewport()->mapToGlobal(QPoint(e->position().toPoint().x(), rect.top())));
            if (id == CTaniDlg::ID_DROP_COPY)
                action = Qt::CopyAction;
            else if (id == CTaniDlg::ID_DROP_MOVE)
                action = Qt::MoveAction;
            else {
                e->setDropAction(Qt::IgnoreAction);
                e->accept(); // the drop menu was cancelled: the source keeps its entry
                return;
            }
        }
        if (!m_dlg.m_model.dropMimeData(e->mimeData(), action, row, 0, {})) {
            e->ignore();
            return;
        }
        // The dropped entry now stands at row, so it becomes the current one. For a move,
        // startDrag removes the source afterwards, which shifts this entry up by one if the source
        // stood above it.
        m_dlg.controller().setCurrentRow(row);
        e->setDropAction(action);
        e->accept();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QListView::paintEvent(e);
        if (m_bandRow < 0)
            return;
        // Painted after the base class, so the band lies over the entries. It covers the top 2
        // pixels of the row because a drop goes before that row.
        QPainter painter(viewport());
        const QRect rect = visualRect(model()->index(m_bandRow, 0));
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), palette().text());
    }

private:
    // The entry under the point: drops go before it (after the last entry: before the marker).
    int dropRow(const QPoint& pos) const
    {
        // With 5 entries the result runs from 0 to 5: a point on entry 2 gives 2, while the marker
        // and empty space both give 5.
        const QModelIndex at = indexAt(pos);
        return at.isValid() ? std::min(at.row(), m_dlg.m_model.entryCount()) : m_dlg.m_model.entryCount();
    }
    void setBand(int row)
    {
        // Moves arrive in quick succession during a drag; the viewport is repainted only when the
        // band changes its row.
        if (row != m_bandRow) {
            m_bandRow = row;
            viewport()->update();
        }
    }

    CTaniDlg& m_dlg;
    QPoint m_pressPos;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    int m_pressRow = -1;
};

void TaniField::passToList(QKeyEvent* e)
{
    QListView* list = m_dlg.list();
    // The list keeps the focus, so the keys that follow go to it directly.
    list->setFocus();
    // Ctrl is taken off, so Ctrl+Right from a field in edit mode reaches the list as a plain
    // Right. sendEvent delivers at once, which is why the copy may live on the stack.
    QKeyEvent copy(e->type(), e->key(), e->modifiers() & ~Qt::ControlModifier, e->text());
    QApplication::sendEvent(list, &copy);
}

namespace {

// Draws an entry as a code cell and a unit cell framed in the line colour; the marker as one cell.
class TaniDelegate : public QStyledItemDelegate
{
public:
    TaniDelegate(std::function<QColor(const char*, const QColor&)> colour, QObject* parent)
        : QStyledItemDelegate(parent), m_colour(std::move(colour))
    {
    }

    // Leaves room for 3 and 6 digit widths with 8 pixels of padding each, and a small gap between
    // columns. With a 10 pixel digit the cells are 38 and 68 wide and the gap is 38 / 12 = 3, so
    // an entry is 109 wide; a font height of 16 gives 22.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QFontMetrics fm(option.font);
        const int codeWidth = fm.horizontalAdvance(QLatin1Char('0')) * 3 + 8;
        const int unitWidth = fm.horizontalAdvance(QLatin1Char('0')) * 6 + 8;
        return {codeWidth + unitWidth + codeWidth / 12, fm.height() + 6};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics fm(option.font);
        // These widths must match those in sizeHint, or the cells no longer fit the space the list
        // gives them.
        const int codeWidth = fm.horizontalAdvance(QLatin1Char('0')) * 3 + 8;
        const int unitWidth = fm.horizontalAdvance(QLatin1Char('0')) * 6 + 8;
        const QRect r = option.rect;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // A selected entry takes the palette's highlight colours; otherwise the colour table
        // decides, with the palette as the standard it falls back to.
        const QColor back = selected ? option.palette.highlight().color()
                                     : m_colour("文字ﾊﾞｯｸ", option.palette.base().color());
        const QColor text = selected ? option.palette.highlightedText().color()
                                     : m_colour("文字", option.palette.text().color());
        const QColor line = m_colour("罫線", QColor(0, 0, 255));
        // The two cells share one pixel column, so the line between them is not drawn double. With
        // widths 38 and 68 the code cell covers columns 0 to 37 and the unit cell 37 to 104,
        // together 105 = 38 + 68 - 1. The one-pixel margin around them is where the focus frame
        // goes.
        const QRect cells(r.left() + 1, r.top() + 1, codeWidth + unitWidth - 1, r.height() - 2);
        painter->fillRect(cells, back);
        painter->setPen(text);
        const auto cell = [&](const QRect& rect, const QString& s) {
            painter->setPen(text);
            painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, s);
            painter->setPen(line);
            // drawRect with a one-pixel pen reaches one pixel beyond the rectangle at the right
            // and bottom, so the size is reduced to keep the frame inside the cell.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        };
        if (index.data(UnitLedgerModel::EndMarkerRole).toBool()) {
            cell(cells, index.data(Qt::DisplayRole).toString());
        } else {
            const QRect code(cells.left(), cells.top(), codeWidth, cells.height());
            cell(code, index.data(UnitLedgerModel::CodeRole).toString().trimmed());
            cell(QRect(code.right(), cells.top(), unitWidth, cells.height()),
                 index.data(UnitLedgerModel::UnitRole).toString());
        }
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.text().color(), 1, Qt::DotLine));
            // Moved out by one pixel at the left and top, and reaching one pixel past the right
            // and bottom, so the dotted frame surrounds the cells without covering their lines.
            painter->drawRect(cells.adjusted(-1, -1, 0, 0));
        }
    }

private:
    std::function<QColor(const char*, const QColor&)> m_colour;
};

} // namespace

// ---- The window

CTaniDlg::CTaniDlg(UnitLedgerModel& model, LedgerInstance instance, services::WindowServices& services,
                   QWidget* parent)
    : QWidget(parent, instance == LedgerInstance::TopLevel ? Qt::Tool : Qt::Widget), m_model(model),
      m_instance(instance), m_services(services)
{
    setObjectName(instance == LedgerInstance::TopLevel ? QStringLiteral("TaniDlg")
                                                       : QStringLiteral("TaniDlgPane"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);

    // A pane keeps this value; the stored state is read for the window of its own.
    bool alwaysShow = true;
    if (instance == LedgerInstance::TopLevel) {
        const LedgerWindowState state = ReadLedgerWindowState(services.profile, kUnitLedgerKeys);
        alwaysShow = state.alwaysShow;
        const platform::WindowPlacement& wp = state.placement;
        // Without a stored placement, or with an empty or inverted rectangle, the window starts at
        // 180 by 150. The right and bottom edges are exclusive: left 100 and right 280 give a
        // width of 180.
        if (wp.length != 0 && wp.rcNormalPosition_right > wp.rcNormalPosition_left &&
            wp.rcNormalPosition_bottom > wp.rcNormalPosition_top)
            setGeometry(wp.rcNormalPosition_left, wp.rcNormalPosition_top,
                        wp.rcNormalPosition_right - wp.rcNormalPosition_left,
                        wp.rcNormalPosition_bottom - wp.rcNormalPosition_top);
        else
            resize(180, 150);
    }
    // Created before the fields and the list, because their event handlers call the controller
    // through this window.
    m_controller = std::make_unique<UnitLedgerController>(model, instance, services.prompter,
                                                          static_cast<UnitLedgerHost&>(*this), alwaysShow);

    m_code = new TaniField(*this, UnitField::Code, this);
    m_unit = new TaniField(*this, UnitField::Unit, this);
    m_alwaysShowButton = new QToolButton(this);
    m_alwaysShowButton->setObjectName(QStringLiteral("ShowBtn"));
    m_alwaysShowButton->setCheckable(true);
    m_alwaysShowButton->setChecked(alwaysShow);
    m_alwaysShowButton->setIcon(AlwaysShowIcon());
    m_alwaysShowButton->setAccessibleName(QStringLiteral("常に表示"));
    // Listens to clicked and not to toggled: setChecked in alwaysShowChanged emits toggled but not
    // clicked, so showing the state does not switch it again.
    connect(m_alwaysShowButton, &QToolButton::clicked, this, [this] {
        ToggleAlwaysShow();
        m_list->setFocus();
    });

    m_list = new TaniList(*this, this);
    m_list->setModel(&model);
    // The delegate asks for its colours at each paint and keeps none, which is why ColoursChanged
    // needs no more than a repaint.
    m_list->setItemDelegate(new TaniDelegate(
        [this](const char* name, const QColor& standard) { return colour(name, standard); }, m_list));
    SetLedgerToolTips(
        {{this, QString::fromUtf8(kToolTip)},
         {m_code, QStringLiteral("コードを表示します\nコードを入力するとそのコードの単位が選択されます")},
         {m_unit,
          QStringLiteral("単位を表示します\n編集モード時は登録(編集)する単位を入力できるようになります")},
         {m_alwaysShowButton,
          QStringLiteral("単位台帳の表示方法を切り替えます。\n押し込まれているときには常に表示します\n"
                         "常に表示状態とは､ユーザーが単位台帳を閉じるまで表示されたままになります。\n"
                         "常に表示でない場合は自動的に単位台帳は非表示になります")},
         {m_list,
          QStringLiteral("単位一覧を表示します\n単位を選択して[Enter]キーを押すとその単位が入力されます\n"
                         "マウスの左ボタンダブルクリックでも入力できます")}},
        [this] { return m_services.settings.Sys().Option.ShowToolTip == 1; });
    // Connected after setModel, which gives the view a new selection model. The m_syncing test
    // keeps out the changes that currentRowChanged makes itself, so the controller hears of those
    // made in the list.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing && current.isValid())
                    listSelectionChanged(current.row());
            });

    auto* fields = new QHBoxLayout;
    fields->setSpacing(0);
    fields->addWidget(m_code);
    fields->addWidget(m_unit);
    fields->addStretch(1);
    fields->addWidget(m_alwaysShowButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(fields);
    layout->addWidget(m_list, 1);
    const QSize codeSize = m_code->FitToMaxLength(false);
    m_code->setFixedWidth(codeSize.width() + 8);
    m_unit->setFixedWidth(m_unit->FitToMaxLength(false).width() + 8);
    // In a pane the button is shown if the pane is floating at this moment.
    if (instance == LedgerInstance::Pane)
        m_alwaysShowButton->setVisible(m_controller->isFloating());

    // Ctrl+C copies the selected unit whichever of the ledger's widgets has the focus: the fields and
    // the list hand the key to the ledger instead of copying themselves, and the main window's コピー
    // (docked, or reached from this window of its own) does not see it.
    m_keys = new LedgerKeys(*this);
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Copy))
        m_keys->bind(keys, [this] { CopyEntry(); });

    WatchAltRelease({m_code, m_unit}, [this](QWidget* from) {
        // Tested when Alt is released and not here, so the callback may be set after construction.
        if (m_altReleased)
            m_altReleased(from);
    });

    m_copyCursorTimer.setSingleShot(true);
    connect(&m_copyCursorTimer, &QTimer::timeout, this, [this] { endCopyCursor(); });

    // The units must be loaded before a row can be selected. The three calls after setCurrentRow
    // bring the list, the fields and the button into line with the controller whether or not it
    // has reported a change itself.
    m_model.LoadUnits();
    m_controller->setCurrentRow(0);
    currentRowChanged(0);
    fieldsChanged();
    modeChanged(LedgerMode::View);
}

CTaniDlg::~CTaniDlg()
{
    // The controller holds this window as its host, so it is ended here, while the window's other
    // members and child widgets still exist.
    m_controller.reset();
}

CEstEditCtrl* CTaniDlg::codeField() const
{
    return m_code;
}

CEstEditCtrl* CTaniDlg::unitField() const
{
    return m_unit;
}

QListView* CTaniDlg::list() const
{
    return m_list;
}

// Gives the standard colour when the table marks its value as default. Otherwise red is the lowest
// byte, then green, then blue: 0x00FF8000 becomes red 0, green 128, blue 255.
QColor CTaniDlg::colour(const char* name, const QColor& standard) const
{
    const std::uint32_t value = m_services.colors.Color(kColourGroup, name);
    if (value & settings::ColorTable::kDefaultBit)
        return standard;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void CTaniDlg::setWindowKeys(const std::function<void()>& masterLedger,
                             const std::function<void()>& wordLedger, const std::function<void()>& estimate)
{
    const auto bind = [this](const QKeySequence& keys, const std::function<void()>& run) {
        // An empty function leaves its keys unbound.
        if (run)
            m_keys->bind(keys, run);
    };
    bind(QKeySequence(Qt::ALT | Qt::Key_G), masterLedger);
    bind(QKeySequence(Qt::ALT | Qt::Key_S), wordLedger);
    bind(QKeySequence(Qt::CTRL | Qt::Key_F6), estimate);
}

void CTaniDlg::ColoursChanged()
{
    update();
    m_list->viewport()->update();
}

// ---- Operations

bool CTaniDlg::InsertUnit(bool doInsert)
{
    // Works in two steps: the callback is asked with false whether the text can go in, then called
    // with true to put it in. With doInsert false it stops after the question, which is how
    // FillMenu decides whether to enable the insert command. The controller is told of the
    // insertion after the second step has succeeded.
    const std::optional<std::string> text = m_controller->insertionText();
    if (!text || !m_insertion)
        return false;
    if (!m_insertion(*text, false))
        return false;
    if (!doInsert)
        return true;
    if (!m_insertion(*text, true))
        return false;
    m_controller->inserted();
    return true;
}

void CTaniDlg::CopyEntry()
{
    std::unique_ptr<QMimeData> data = m_controller->copyEntry();
    // The clipboard takes ownership, hence release. When the controller has nothing to copy, the
    // clipboard keeps its content.
    if (data)
        QApplication::clipboard()->setMimeData(data.release());
}

void CTaniDlg::PasteEntry()
{
    if (m_controller->pasteEntry(QApplication::clipboard()->mimeData()))
        m_list->setFocus();
}

void CTaniDlg::ToggleEditMode()
{
    m_list->setFocus();
    // The file is needed for entering edit mode, not for leaving it; if m_ensureFile returns
    // false, the ledger stays in view mode.
    if (!m_controller->isEditing() && m_ensureFile && !m_ensureFile())
        return;
    m_controller->toggleEditMode();
}

void CTaniDlg::ToggleAlwaysShow()
{
    m_controller->toggleAlwaysShow();
    // Takes the state from the controller and not from the click, so the button agrees with the
    // controller even if the toggle had no effect.
    alwaysShowChanged(m_controller->alwaysShow());
}

bool CTaniDlg::SaveLedgerState()
{
    // The result is the controller's alone; the window state is written whatever it is.
    const bool ended = m_controller->saveLedgerState();
    WriteWindowState();
    return ended;
}

void CTaniDlg::WriteWindowState()
{
    if (m_instance != LedgerInstance::TopLevel)
        return;
    // For a maximized or minimized window the normal geometry is the one to restore; the current
    // geometry stands in when Qt has no valid one.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    platform::WindowPlacement wp;
    wp.rcNormalPosition_left = normal.left();
    wp.rcNormalPosition_top = normal.top();
    // QRect::right() is the last column inside, while the placement stores the one after it. A
    // window at 100 with width 180 has right() 279 and stores 280, from which the constructor gets
    // 180 back.
    wp.rcNormalPosition_right = normal.right() + 1;
    wp.rcNormalPosition_bottom = normal.bottom() + 1;
    WriteLedgerWindowState(m_services.profile, kUnitLedgerKeys, wp, m_controller->isOpen() && isVisible(),
                           m_controller->alwaysShow());
}

void CTaniDlg::Activate()
{
    if (isWindow())
        PlaceWholeOnScreen(*this);
    if (isMinimized())
        showNormal();
    else
        show();
    if (isWindow())
        KeepClearOfMenuBar(*this); // with the frame it got
    raise();
    activateWindow();
    // Needed besides the call in showEvent: show() on a window that is already visible brings no
    // show event.
    m_controller->shown();
    focusField(m_controller->lastField());
}

void CTaniDlg::ShowCellUnit(const std::string& cellText)
{
    m_controller->showCellUnit(cellText);
}

void CTaniDlg::FillMenu(QMenu& menu)
{
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const UnitCommandState state = m_controller->commandState(clip && clip->hasText());
    // The id travels in the action's data, where chooseFromMenu reads it. The shortcut after the
    // tab is display text in the menu's right column and binds no key; Enter is handled by the
    // field and Ctrl+C by m_keys.
    const auto add = [&](int id, const char* text, bool enabled, const QString& shortcut = {}) {
        QAction* a =
            menu.addAction(QString::fromUtf8(text) + (shortcut.isEmpty() ? QString() : "\t" + shortcut));
        a->setData(id);
        a->setEnabled(enabled);
        return a;
    };
    // The callback is asked only if the controller allows the insertion; both must agree.
    add(ID_TANI_INSERT, "カーソル位置に挿入(&I)", state.insertEnabled && InsertUnit(false),
        QStringLiteral("Enter"));
    add(ID_TANI_COPY, "コピー(&C)", state.copyEnabled, QStringLiteral("Ctrl+C"));
    menu.addSeparator();
    add(ID_TANI_CUT, "行切取り(&K)", state.cutEnabled);
    add(ID_TANI_DELETE, "行削除(&S)", state.deleteEnabled);
    add(ID_TANI_INSERT_ROW, "行挿入(&N)", state.insertRowEnabled); // S is 行削除's
    add(ID_TANI_PASTE, "行貼り付け(&H)", state.pasteEnabled);
    menu.addSeparator();
    QAction* edit = add(ID_TANI_EDIT_MODE, "編集モード(&E)", state.editModeEnabled);
    edit->setCheckable(true);
    edit->setChecked(state.editModeChecked);
    QAction* show = add(ID_TANI_ALWAYS_SHOW, "常に表示(&A)", state.alwaysShowEnabled);
    show->setCheckable(true);
    show->setChecked(state.alwaysShowChecked);
}

void CTaniDlg::RunCommand(int id)
{
    switch (id) {
    case ID_TANI_INSERT:
        InsertUnit(true);
        break;
    case ID_TANI_COPY:
        CopyEntry();
        break;
    case ID_TANI_CUT:
        // The controller takes the entry out and hands over its data; without data the clipboard
        // is left alone.
        if (std::unique_ptr<QMimeData> data = m_controller->cutEntry())
            QApplication::clipboard()->setMimeData(data.release());
        break;
    case ID_TANI_DELETE:
        m_controller->deleteEntry();
        m_list->setFocus();
        break;
    case ID_TANI_INSERT_ROW:
        m_controller->insertBlankEntry();
        m_list->setFocus();
        break;
    case ID_TANI_PASTE:
        PasteEntry();
        break;
    case ID_TANI_EDIT_MODE:
        ToggleEditMode();
        break;
    case ID_TANI_ALWAYS_SHOW:
        ToggleAlwaysShow();
        break;
    default:
        break;
    }
}

void CTaniDlg::runMenuAt(const QPoint& globalPos)
{
    QMenu menu(this);
    FillMenu(menu);
    // 0 stands for no choice, so a command id must not be 0.
    if (const int id = chooseFromMenu(menu, globalPos))
        RunCommand(id);
}

QPoint CTaniDlg::keyboardMenuPoint() const
{
    const QModelIndex current = m_list->currentIndex();
    // With no current entry the menu opens near the list's top left corner.
    const QPoint at = current.isValid() ? m_list->visualRect(current).bottomLeft() : QPoint(5, 5);
    return m_list->viewport()->mapToGlobal(at);
}

int CTaniDlg::chooseFromMenu(QMenu& menu, const QPoint& globalPos)
{
    // A chooser, if set, takes the place of the blocking menu and must answer with the data of an
    // action, or 0 for none.
    if (m_menuChooser)
        return m_menuChooser(menu, globalPos);
    QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void CTaniDlg::fieldEnter()
{
    // The focus moves to the estimate after a successful insertion; after a failed one it stays in
    // the field and the user hears a beep.
    if (InsertUnit(true)) {
        if (m_focusEstimate)
            m_focusEstimate();
    } else {
        QApplication::beep();
    }
}

void CTaniDlg::listDoubleClicked(const QPoint& pos)
{
    if (m_services.settings.Sys().TaniDlgSet & kDoubleClickInserts) {
        if (!InsertUnit(true)) {
            QApplication::beep();
            return;
        }
        // The list is still handling the double-click and its release is yet to come, so the focus
        // moves after kDetailFocusMs. With this window as the context the call is dropped if the
        // window is gone by then, and the callback is tested again because it may have been
        // cleared meanwhile.
        if (m_focusEstimate)
            QTimer::singleShot(kDetailFocusMs, this, [this] {
                if (m_focusEstimate)
                    m_focusEstimate();
            });
        return;
    }
    const QModelIndex at = m_list->indexAt(pos);
    // Copies the entry under the pointer; empty space and the end marker copy nothing.
    if (!at.isValid() || !m_model.isEntry(at.row()))
        return;
    if (std::unique_ptr<QMimeData> data = UnitMimeData(m_model.entry(at.row()))) {
        QApplication::clipboard()->setMimeData(data.release());
        showCopyCursor();
    }
}

void CTaniDlg::endCopyCursor()
{
    // The timer is stopped too, as a button press or the loss of activation can end the cursor
    // before the time is up.
    m_copyCursorTimer.stop();
    m_list->viewport()->unsetCursor();
}

void CTaniDlg::showCopyCursor()
{
    m_list->viewport()->setCursor(CopyCursor());
    // Starting a running timer begins its time anew, so a second copy keeps the cursor for the
    // full period.
    m_copyCursorTimer.start(kCopyCursorMs);
}

void CTaniDlg::startDrag(int row, Qt::MouseButton button)
{
    std::unique_ptr<QMimeData> data = m_controller->dragData(row);
    // No data means that this row cannot be dragged.
    if (!data)
        return;
    m_controller->setCurrentRow(row);
    // A persistent index, because a drop into this same list may insert an entry above the source.
    // Dragging row 3 to row 1 puts the source at row 4, and that is the row to remove, not row 3.
    const QPersistentModelIndex source(m_model.index(row));
    auto* drag = new QDrag(m_list);
    drag->setMimeData(data.release());
    g_drag.rightButton = button == Qt::RightButton;
    m_controller->dragStarted();
    // Blocks until the drop or the cancel; a drop on this list has been carried out by dropEvent
    // when it returns.
    const Qt::DropAction result = drag->exec(m_controller->dragActions(), Qt::CopyAction);
    g_drag.rightButton = false;
    // A move within edit mode: the copy is in its place; the source goes.
    if (result == Qt::MoveAction && m_controller->isEditing() && source.isValid() &&
        m_model.isEntry(source.row()))
        m_model.RemoveEntry(source.row());
    // Comes after the removal, so the controller sees the list in its final state.
    m_controller->dragFinished(result);
}

// ---- Events

bool CTaniDlg::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_controller->activated();
        // The selection colour comes from the palette, which can differ between an active and an
        // inactive window.
        m_list->viewport()->update();
        break;
    case QEvent::WindowDeactivate:
        m_controller->deactivated();
        m_list->viewport()->update();
        endCopyCursor();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CTaniDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller->shown();
}

void CTaniDlg::closeEvent(QCloseEvent* event)
{
    if (m_instance == LedgerInstance::TopLevel) {
        PassFrontToOtherLedger(*this);
        m_controller->closed(); // stores the mark and hides the window; the window lives on
        // Runs after closed(), so the state it writes is that of a window no longer open.
        SaveLedgerState();
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}

void CTaniDlg::keyPressEvent(QKeyEvent* event)
{
    // A pane leaves Escape to the widgets around it. close() leads to closeEvent, so the key and
    // the close button take the same path.
    if (m_instance == LedgerInstance::TopLevel && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTaniDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool editing = m_controller->isEditing();
    // Unlike colour(), this drops the default mark and uses the table's value in either case, so
    // the table supplies the background even when the user has set none.
    const std::uint32_t value =
        m_services.colors.Color(kColourGroup, editing ? "ｳｲﾝﾄﾞｳﾊﾞｯｸ(編集時)" : "ｳｲﾝﾄﾞｳﾊﾞｯｸ") &
        ~settings::ColorTable::kDefaultBit;
    painter.fillRect(rect(), QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                                    static_cast<int>((value >> 16) & 0xFF)));
}

void CTaniDlg::wheelEvent(QWheelEvent* event)
{
    // The list scrolls sideways by columns, or by pages with Ctrl.
    QScrollBar* bar = m_list->horizontalScrollBar();
    // One wheel notch is 120, so 240 gives 2 steps and a smaller movement than 120 gives 0. A turn
    // away from the user is positive and scrolls to the left: 2 steps with a single step of 20
    // lower the bar by 40.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // An exact comparison: Ctrl together with another modifier scrolls by single steps.
    const bool page = event->modifiers() == Qt::ControlModifier;
    bar->setValue(bar->value() - steps * (page ? bar->pageStep() : std::max(1, bar->singleStep())));
    event->accept();
}

// ---- Host

void CTaniDlg::modeChanged(LedgerMode mode)
{
    const bool editing = mode == LedgerMode::Edit;
    // The always-show state cannot be switched from the button during editing, and the unit field
    // takes drops in edit mode alone.
    m_alwaysShowButton->setEnabled(!editing);
    m_unit->SetAcceptDrop(editing);
    applyFieldAccess();
    // paintEvent picks the background by mode, so the window has to be repainted.
    update();
}

void CTaniDlg::alwaysShowChanged(bool on)
{
    m_alwaysShowButton->setChecked(on);
}

void CTaniDlg::hideWindow()
{
    if (m_instance == LedgerInstance::TopLevel) {
        hide();
        return;
    }
    // A pane hides the nearest dock widget around it, since hiding the pane alone would leave an
    // empty dock. Without a dock nothing is hidden.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->hide();
            return;
        }
}

void CTaniDlg::startTimer(LedgerTimer timer, int milliseconds)
{
    // A reference into the container, so the timer created below is stored there and used again by
    // later calls. Starting one that is running restarts its time.
    QTimer*& t = m_timers[timer];
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, timer] { m_controller->timerFired(timer); });
    }
    t->start(milliseconds);
}

void CTaniDlg::stopTimer(LedgerTimer timer)
{
    // A timer that was not started yet is null here, and there is nothing to stop.
    if (QTimer* t = m_timers[timer])
        t->stop();
}

void CTaniDlg::fieldsChanged()
{
    if (!m_code)
        return;
    // Set while the fields are written, so that OnEditTextChanged does not report these texts as
    // typing.
    m_syncing = true;
    // "---" (the detail view's cell unit shown) is no code the field's mask takes: the field shows
    // it as plain text until it shows an entry's code again.
    const std::string& code = m_controller->codeField();
    const bool plain = code == kCellUnitCode;
    // The input rules are changed only when the field passes between plain text and mask, and the
    // text is then written again under the new rules. In the other case it is written only if it
    // differs, so a field whose typed text the controller has taken over as it stands is not
    // rewritten under the user's caret.
    if (plain != m_codePlain) {
        m_codePlain = plain;
        if (plain) {
            m_code->ResetInputRules();
            m_code->SetMaxLength(3);
        } else {
            m_code->SetMaskInput(3, "&&&");
        }
        m_code->SetText(code);
    } else if (m_code->GetText() != code) {
        m_code->SetText(code);
    }
    if (m_unit->GetText() != m_controller->unitField())
        m_unit->SetText(m_controller->unitField());
    m_syncing = false;
    applyFieldAccess();
}

void CTaniDlg::currentRowChanged(int row)
{
    if (!m_list)
        return;
    // Keeps the list's currentChanged from sending the same row back to the controller.
    m_syncing = true;
    const QModelIndex index = m_model.index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    m_syncing = false;
    applyFieldAccess();
}

void CTaniDlg::focusField(UnitField field)
{
    TaniField* target = field == UnitField::Code ? m_code : m_unit;
    if (!target)
        return;
    target->setFocus();
    // With the whole text selected, the next key typed replaces it.
    target->selectAll();
}

void CTaniDlg::applyFieldAccess()
{
    if (!m_code)
        return;
    // The controller decides who may type. This runs after changes of mode, row or field text, and
    // touches a field only when its state differs.
    if (m_code->IsReadOnly() != m_controller->codeReadOnly())
        m_code->SetReadOnly(m_controller->codeReadOnly());
    if (m_unit->IsReadOnly() != m_controller->unitReadOnly())
        m_unit->SetReadOnly(m_controller->unitReadOnly());
}

void CTaniDlg::listSelectionChanged(int row)
{
    m_controller->setCurrentRow(row);
}

} // namespace ledgers
