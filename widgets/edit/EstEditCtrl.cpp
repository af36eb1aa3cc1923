// The input field widget: Qt events into the edit model, the model's text and selection back to the
// QLineEdit, clipboard routing by input type, context menu, right-button drop menu.
#include "widgets/edit/EstEditCtrl.h"

#include "widgets/edit/QtVirtualKey.h"
#include "widgets/edit/model/VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Remembers the widget that last lost the focus, so that a field gaining it can name it.
class FocusTracker : public QObject
{
public:
    using QObject::QObject;
    // A QPointer, so a widget deleted after losing the focus reads as null here.
    QPointer<QWidget> last;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Qt sends FocusOut to the old widget before FocusIn to the new one, so last is already
        // set when a field's focusInEvent reads it. The isWidgetType() test keeps out windows and
        // other objects and makes the cast valid. Returning false lets the event go on to its
        // receiver.
        if (e->type() == QEvent::FocusOut && watched->isWidgetType())
            last = static_cast<QWidget*>(watched);
        return false;
    }
};

// Creates the tracker on the first call made while an application object exists, and returns null
// before that. The application owns it; the static QPointer turns null when it is destroyed with
// the application, so callers must check the result.
FocusTracker* focusTracker()
{
    static QPointer<FocusTracker> tracker;
    if (!tracker && qApp) {
        tracker = new FocusTracker(qApp);
        qApp->installEventFilter(tracker);
    }
    return tracker;
}

// The keys that keyPressEvent leaves to QLineEdit when the model answers Default: they move the
// caret or the selection and type nothing.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Clipboard formats of the estimate tree: their presence means the clipboard holds lines, not text.
bool hasTreeFormat(const QMimeData& mime)
{
    // Matches part of the name, since Qt on Windows may wrap a native format name in a longer MIME
    // string.
    const QStringList formats = mime.formats();
    for (const QString& f : formats)
        if (f.contains(QLatin1String("EstTreeClipboardData")) ||
            f.contains(QLatin1String("MstTreeCopyClipboardData")))
            return true;
    return false;
}

// Gives an empty string both for a clipboard without text and for empty text; DoPaste treats the
// two alike.
std::string clipboardText()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return {};
    return mime->text().toStdString();
}

void setClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

// How long, and in what colour, a refused key's sign shows on the field.
constexpr int kRefusalShownMs = 600;
// The value has no alpha byte, which does no harm: QColor built from a QRgb ignores alpha and is
// opaque.
constexpr QRgb kRefusalColor = 0xDC0000;

// The id travels in the action's data, where ChooseFromMenu looks it up. Separators have no data
// and read as 0, so 0 cannot serve as a command id.
QAction* addItem(QMenu& menu, int id, const char* text, bool enabled)
{
    QAction* action = menu.addAction(QString::fromUtf8(text));
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

} // namespace

// The model holds the text, caret, selection and rules; the QLineEdit displays them. Changes made
// in the widget reach the model through the three signals connected here, and the model's state
// comes back through SyncFromModel. m_syncing marks the second direction, so that the widget's
// signals during an update are not taken for user input. Dragging text out is off, and drops stay
// off until ApplyWidgetStyles finds them allowed by the rules.
CEstEditCtrl::CEstEditCtrl(QWidget* parent) : QLineEdit(parent), m_model(static_cast<EstEditModelHost*>(this))
{
    focusTracker();
    setAcceptDrops(false);
    setDragEnabled(false);
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { SyncSelectionToModel(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { SyncSelectionToModel(); });
    // A text set on the QLineEdit itself (not through the field) becomes the model's text unfiltered.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // SetWindowText may be given text from any QLineEdit call; the sync afterwards sets the
        // widget's caret, selection and modified flag from the model again.
        if (!m_syncing) {
            m_model.SetWindowText(t.toStdString());
            SyncFromModel();
        }
    });
    BuildCommandMap();
    ApplyWidgetStyles();
    m_refusalTimer = new QTimer(this);
    m_refusalTimer->setSingleShot(true);
    m_refusalTimer->setInterval(kRefusalShownMs);
    connect(m_refusalTimer, &QTimer::timeout, this, [this] {
        m_refusalShown = false;
        update();
    });
}

CEstEditCtrl::~CEstEditCtrl()
{
    disconnect(this, nullptr, this, nullptr); // the line edit's last signals must not reach the model
    // m_model is a member and is destroyed only after this body, so it must lose its pointer to
    // the host before the host is taken apart.
    m_model.SetHost(nullptr);
}

// Connects the edit command ids to the field's actions and to their enabled state. The context
// menu and the drop menu both end in onCommand(), so they run these handlers, as does any command
// routed here from elsewhere.
void CEstEditCtrl::BuildCommandMap()
{
    auto& map = commandMap();
    map.on(kIdEditUndo, [this] { Undo(); });
    // The undo text is saved before the cut, because afterwards the model no longer has the text
    // to go back to.
    map.on(kIdEditCut, [this] {
        m_model.SaveUndoText();
        DoCut();
    });
    map.on(kIdEditCopy, [this] { DoCopy(); });
    map.on(kIdEditPaste, [this] {
        // Saved only when a selection is there for the paste to replace.
        if (m_model.HasSelection())
            m_model.SaveUndoText();
        DoPaste();
    });
    map.on(kIdEditClear, [this] {
        m_model.SaveUndoText();
        DoClear();
    });
    map.on(kIdEditSelectAll, [this] {
        m_model.SelectAll();
        SyncFromModel();
    });
    // The drop menu's commands only note the choice: 1 insert, 2 overwrite, 0 cancel. dropEvent
    // reads m_dropChoice after onCommand() returns and does the typing itself.
    map.on(kIdDropInsert, [this] { m_dropChoice = 1; });
    map.on(kIdDropOverwrite, [this] { m_dropChoice = 2; });
    map.on(kIdDropCancel, [this] { m_dropChoice = 0; });
    map.onUpdate(kIdEditUndo, [this](framework::CommandUi& ui) { ui.enable(m_model.CanUndo()); });
    map.onUpdate(kIdEditCut, [this](framework::CommandUi& ui) { ui.enable(m_model.HasSelection()); });
    map.onUpdate(kIdEditCopy, [this](framework::CommandUi& ui) { ui.enable(m_model.HasSelection()); });
    map.onUpdate(kIdEditClear, [this](framework::CommandUi& ui) { ui.enable(m_model.HasSelection()); });
    map.onUpdate(kIdEditPaste, [](framework::CommandUi& ui) {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ui.enable(mime && mime->hasText());
    });
    map.onUpdate(kIdEditSelectAll, [](framework::CommandUi& ui) { ui.enable(true); });
}

// --- Model and widget ---------------------------------------------------------------------------

void CEstEditCtrl::SyncFromModel()
{
    // The old value is restored at the end, not simply false: a call made while an outer update is
    // running must not lift the outer guard.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    const QString shown = QString::fromStdString(m_model.WindowText());
    // setText() moves the cursor to the end and drops the selection and the line edit's undo
    // history, so it is skipped when the text is the same.
    if (QLineEdit::text() != shown)
        QLineEdit::setText(shown);
    // The model's positions are not QLineEdit's character indexes, so both ends are converted. The
    // selection keeps its direction: anchor 5 and caret 2 become setSelection(5, -3), which leaves
    // the cursor at 2.
    const int anchor = m_model.CharIndexFromPosition(m_model.Anchor());
    const int caret = m_model.CharIndexFromPosition(m_model.Caret());
    if (anchor == caret)
        setCursorPosition(caret);
    else
        setSelection(anchor, caret - anchor);
    setModified(m_model.IsModified());
    m_syncing = wasSyncing;
}

// The way back from SyncFromModel: takes over a caret or selection that the user set in the widget
// with mouse or keys. During an update from the model it does nothing, since half-set widget
// values would overwrite the model's.
void CEstEditCtrl::SyncSelectionToModel()
{
    if (m_syncing)
        return;
    const int cursor = cursorPosition();
    int anchor = cursor;
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = selectionEnd();
        // QLineEdit gives only the two ends and the cursor; the anchor is the end where the cursor
        // is not. A selection from 2 to 6 with the cursor at 2 has its anchor at 6.
        anchor = cursor == start ? end : start;
    }
    m_model.SetSelection(m_model.PositionFromCharIndex(anchor), m_model.PositionFromCharIndex(cursor));
}

// Brings the widget in line with the model's rules. Setters that change a rule read here must call
// it afterwards, or the widget keeps its old look and behaviour. The guard is on because these
// QLineEdit calls can send signals that would reach the model as user input.
void CEstEditCtrl::ApplyWidgetStyles()
{
    const EditInputRules& r = m_model.Rules();
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    setFrame(r.clientEdge || r.dialogFrame);
    QLineEdit::setReadOnly(r.readOnly);
    setEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
    const Qt::Alignment h = r.alignment == 1   ? Qt::AlignHCenter
                            : r.alignment == 2 ? Qt::AlignRight
                                               : Qt::AlignLeft;
    setAlignment(h | Qt::AlignVCenter);
    // Read-only wins over acceptDrops, so a field that becomes writable again gets its drops back
    // from the stored rule.
    setAcceptDrops(r.acceptDrops && !r.readOnly);
    // A colour that is not valid leaves its palette entry as it stands; with neither valid the
    // palette is not touched.
    if (m_textColor.isValid() || m_backColor.isValid()) {
        QPalette p = palette();
        if (m_textColor.isValid())
            p.setColor(QPalette::Text, m_textColor);
        if (m_backColor.isValid())
            p.setColor(QPalette::Base, m_backColor);
        setPalette(p);
    }
    m_syncing = wasSyncing;
}

// --- Configuration ------------------------------------------------------------------------------

bool CEstEditCtrl::CreateCtrl(QWidget* parent, unsigned id, const QRect* rect)
{
    // setParent() hides the widget, which is why show() follows once geometry and styles are set.
    // The model reports the creation last, when the field is complete.
    setParent(parent);
    setGeometry(rect ? *rect : QRect(0, 0, 80, 16));
    m_ctrlId = id;
    ApplyStyles(false);
    show();
    m_model.ReportCreated();
    return true;
}

void CEstEditCtrl::ResetInputRules()
{
    m_model.ResetInputRules();
    ApplyWidgetStyles();
}

void CEstEditCtrl::SetNumericInput(int maxLen, int decimals, int roundingIndex, bool separators,
                                   bool formatOnLeave)
{
    m_model.SetNumericInput(maxLen, decimals, roundingIndex, separators, formatOnLeave);
    ApplyWidgetStyles();
}

// The one input-type setter here that also syncs the text, so that what the model holds under the
// new mask shows at once.
void CEstEditCtrl::SetMaskInput(int maxLen, const std::string& maskTemplate, char placeholder)
{
    m_model.SetMaskInput(maxLen, maskTemplate, placeholder);
    ApplyWidgetStyles();
    SyncFromModel();
}

void CEstEditCtrl::SetFormulaInput(bool formatOnLeave)
{
    m_model.SetFormulaInput(formatOnLeave);
    ApplyWidgetStyles();
}

void CEstEditCtrl::SetReadOnly(bool on)
{
    m_model.SetReadOnly(on);
    ApplyWidgetStyles();
}

void CEstEditCtrl::SetAcceptDrop(bool on)
{
    m_model.Rules().acceptDrops = on;
    ApplyWidgetStyles();
}

// This rule, like multiLine, wantReturn, maxLength, lineChars, keepEnter and keepTab, is not read
// by ApplyWidgetStyles, so storing it in the model is enough.
void CEstEditCtrl::SetAutoVScroll(bool on)
{
    m_model.Rules().autoVScroll = on;
}

void CEstEditCtrl::SetMultiLine(bool on)
{
    m_model.Rules().multiLine = on;
}

void CEstEditCtrl::SetWantReturnStyle(bool on)
{
    m_model.Rules().wantReturn = on;
}

void CEstEditCtrl::SetAlignment(short align)
{
    m_model.Rules().alignment = align;
    ApplyWidgetStyles();
}

void CEstEditCtrl::SetMaxLength(short n)
{
    m_model.Rules().maxLength = n;
}

void CEstEditCtrl::SetLineChars(short n)
{
    m_model.Rules().lineChars = n;
}

void CEstEditCtrl::SetWantEnter(bool on)
{
    m_model.Rules().keepEnter = on;
}

void CEstEditCtrl::SetWantTab(bool on)
{
    m_model.Rules().keepTab = on;
}

void CEstEditCtrl::SetFontNoRedraw(const QFont& font)
{
    setFont(font);
}

void CEstEditCtrl::SetColors(const QColor& text, const QColor& back)
{
    m_textColor = text;
    m_backColor = back;
    ApplyWidgetStyles();
}

// Right and bottom lie just outside the field: (10, 5, 90, 21) makes it 80 wide and 16 high.
bool CEstEditCtrl::SetCtrlRect(int left, int top, int right, int bottom)
{
    setGeometry(QRect(left, top, right - left, bottom - top));
    return true;
}

int CEstEditCtrl::SetEditMode(int mode)
{
    return m_model.SetEditMode(mode);
}

// Only stores the wish; focusInEvent applies it the next time the field gains the focus.
void CEstEditCtrl::SetIMEControl(bool on, int imeMode)
{
    m_imeControl = on;
    m_imeMode = imeMode;
}

bool CEstEditCtrl::ApplyStyles(bool /*recreate: Qt applies every style in place*/)
{
    m_model.ApplyStyles();
    ApplyWidgetStyles();
    SyncFromModel();
    return true;
}

// Works out the size that shows the full length, with a line of n capital W as the width. Returns
// the current size when the model gives no characters per line; the widget changes only when
// resize is true.
QSize CEstEditCtrl::FitToMaxLength(bool resize)
{
    const int n = m_model.FitCharsPerLine();
    if (n < 1)
        return size();
    const QFontMetrics fm(font());
    const int cx = fm.horizontalAdvance(QString(n, QLatin1Char('W')));
    const int cy = fm.height();
    const int maxLength = m_model.Rules().maxLength;
    // Rounded up to whole lines: a maximum of 100 at 40 per line gives (100 + 39) / 40 = 3.
    const int lines = maxLength > n ? (maxLength + n - 1) / n : 1;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // The text area plus the line edit's own margins (2 each side across, 1 down) and its frame.
    const QSize fitted =
        style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(cx + 3 + 4, lines * cy + 2), this);
    if (resize)
        QWidget::resize(fitted);
    return fitted;
}

// --- Text access --------------------------------------------------------------------------------

int CEstEditCtrl::SetText(const std::string& text)
{
    m_model.SetText(text);
    SyncFromModel();
    return 1;
}

void CEstEditCtrl::NotifyTextChanged()
{
    m_model.NotifyTextChanged();
}

// --- Typing, clipboard, undo --------------------------------------------------------------------

void CEstEditCtrl::TypeText(const std::string& text, int insertMode)
{
    m_model.TypeText(text, insertMode);
    SyncFromModel();
}

// Types text over the selection as one undoable step and returns false, changing nothing, for a
// read-only field. Insert mode (1) is forced for this call, and the mode the user had is put back
// afterwards.
bool CEstEditCtrl::ReplaceSelection(const std::string& text)
{
    if (m_model.IsReadOnly())
        return false;
    const int mode = m_model.InsertMode();
    m_model.SaveUndoText();
    m_model.TypeText(text, 1);
    m_model.SetInsertMode(mode);
    SyncFromModel();
    return true;
}

// Pastes through the model's PasteText, whereas DoPaste uses DefaultPaste for fields of type Text.
// A clipboard without text leaves the field as it is.
void CEstEditCtrl::PasteText()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    m_model.PasteText(mime->text().toStdString());
    SyncFromModel();
}

void CEstEditCtrl::PlainCopy()
{
    // A password field shows dots, so its text must not reach the clipboard; PlainCut and
    // CopySelection make the same test.
    if (echoMode() != QLineEdit::Normal || !m_model.HasSelection())
        return;
    setClipboardText(m_model.SelectedText());
}

void CEstEditCtrl::PlainCut()
{
    if (echoMode() != QLineEdit::Normal)
        return;
    // Copying comes first, because it reads the selection that the clearing removes.
    PlainCopy();
    m_model.DefaultClear();
    SyncFromModel();
}

// Copies by input type: text and formulas give the selected characters, numbers and masks give
// what the model's CopySelectionText() makes of them.
void CEstEditCtrl::CopySelection()
{
    switch (m_model.GetInputType()) {
    case EditInputType::Text:
    case EditInputType::Formula: // a formula is copied as it stands
        PlainCopy();
        break;
    case EditInputType::Numeric:
    case EditInputType::Mask:
        if (m_model.HasSelection() && echoMode() == QLineEdit::Normal)
            setClipboardText(m_model.CopySelectionText());
        break;
    }
}

void CEstEditCtrl::ClearSelection()
{
    m_model.ClearSelection();
    SyncFromModel();
}

// Syncs even when the model had nothing to undo; the result tells the caller whether a step was
// taken.
bool CEstEditCtrl::Undo()
{
    const bool used = m_model.Undo();
    SyncFromModel();
    return used;
}

// Accepts only text that fits one field: a tab or a line break means several cells or lines, so
// "12", tab, "34" is refused, as are lines copied from the estimate tree even if they carry text
// too.
bool CEstEditCtrl::CanPaste() const
{
    if (m_model.IsReadOnly())
        return false;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText() || hasTreeFormat(*mime))
        return false;
    const QString text = mime->text();
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

// A mask goes through the model's ClearSelection, the other types through DefaultClear. DoClear
// makes the same split, so a cut leaves the field as a copy followed by a clear would.
void CEstEditCtrl::DoCut()
{
    if (m_model.GetInputType() == EditInputType::Mask) {
        CopySelection();
        ClearSelection();
    } else {
        PlainCut();
    }
}

void CEstEditCtrl::DoCopy()
{
    if (m_model.GetInputType() == EditInputType::Mask)
        CopySelection();
    else
        PlainCopy();
}

// Fields of type Text use the model's DefaultPaste; numbers, formulas and masks use its PasteText.
void CEstEditCtrl::DoPaste()
{
    if (m_model.GetInputType() == EditInputType::Text) {
        const std::string text = clipboardText();
        if (!text.empty())
            m_model.DefaultPaste(text);
        SyncFromModel();
    } else {
        PasteText();
    }
}

void CEstEditCtrl::DoClear()
{
    if (m_model.GetInputType() == EditInputType::Mask) {
        ClearSelection();
    } else {
        m_model.DefaultClear();
        SyncFromModel();
    }
}

// The older clipboard keys, as keyPressEvent numbers them: 1 for Shift+Insert, 2 for Ctrl+Insert,
// 3 for Shift+Delete. In a numeric field, copy and cut take the Do... route, which ends in
// PlainCopy and its plain selected text; a direct CopySelection would use CopySelectionText
// instead.
void CEstEditCtrl::DoHotKey(int id)
{
    const bool numeric = m_model.GetInputType() == EditInputType::Numeric;
    switch (id) {
    case 1:
        PasteText();
        break;
    case 2:
        if (numeric)
            DoCopy();
        else
            CopySelection();
        break;
    case 3:
        if (numeric) {
            DoCut();
        } else {
            CopySelection();
            ClearSelection();
        }
        break;
    default:
        break;
    }
}

void CEstEditCtrl::EditBeep()
{
    QApplication::beep();
    // A beep alone may never be heard (no sound on the desktop, or none at all): the field shows it.
    m_refusalShown = true;
    // start() restarts a running timer, so with keys refused in quick succession the sign stays
    // until 600 ms after the last one.
    m_refusalTimer->start();
    update();
}

// Control characters as Ctrl with a letter produces them, the letter's code less 0x40: C (0x43)
// gives 0x03, V 0x16, X 0x18 and Z 0x1A.
void CEstEditCtrl::EditControlChar(unsigned ch)
{
    switch (ch) {
    case 0x03:
        DoCopy();
        break;
    case 0x16:
        DoPaste();
        break;
    case 0x18:
        DoCut();
        break;
    case 0x1A:
        Undo();
        break;
    default:
        break;
    }
}

// --- Menus --------------------------------------------------------------------------------------

std::unique_ptr<QMenu> CEstEditCtrl::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setTitle(QString::fromUtf8("_ﾎﾟｯﾌﾟｱｯﾌﾟ_"));
    const bool selection = m_model.HasSelection();
    const bool writable = !m_model.IsReadOnly();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The same clipboard test as CanPaste; the read-only part is added where the item is made.
    // Copy needs only a selection, so it stays available in a read-only field.
    bool pasteable = false;
    if (mime && mime->hasText() && !hasTreeFormat(*mime)) {
        const QString text = mime->text();
        pasteable = !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
                    !text.contains(QLatin1Char('\n'));
    }
    addItem(*menu, kIdEditUndo, "元に戻す(&U)", m_model.CanUndo());
    menu->addSeparator();
    addItem(*menu, kIdEditCut, "切り取り(&T)", selection && writable);
    addItem(*menu, kIdEditCopy, "コピー(&C)", selection);
    addItem(*menu, kIdEditPaste, "貼り付け(&P)", pasteable && writable);
    addItem(*menu, kIdEditClear, "削除(&D)", selection && writable);
    menu->addSeparator();
    addItem(*menu, kIdEditSelectAll, "すべて選択(&A)", true);
    return menu;
}

void CEstEditCtrl::SetMenuChooser(MenuChooser chooser)
{
    m_menuChooser = std::move(chooser);
}

// Shows the menu, or asks the installed chooser in its place, and returns the chosen id, or 0 for
// no choice.
int CEstEditCtrl::ChooseFromMenu(QMenu& menu, const QPoint& globalPos)
{
    int id = 0;
    if (m_menuChooser) {
        id = m_menuChooser(menu, globalPos);
    } else {
        QAction* chosen = menu.exec(globalPos);
        id = chosen ? chosen->data().toInt() : 0;
    }
    // The id is checked against the menu itself, so a chooser that names a disabled item or one
    // not in the menu gets 0 and no command runs.
    for (QAction* action : menu.actions())
        if (action->data().toInt() == id && id != 0)
            return action->isEnabled() ? id : 0;
    return 0;
}

// Two hooks can stop the menu: the first before it is built, the second once it is filled, when an
// override can also still change its items. The chosen id then runs through the command map.
void CEstEditCtrl::ShowContextMenuAt(const QPoint& globalPos)
{
    if (!OnEditContextMenu(this, globalPos.x(), globalPos.y()))
        return;
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (!OnEditContextMenuShow(menu.get(), globalPos.x(), globalPos.y()))
        return;
    const int id = ChooseFromMenu(*menu, globalPos);
    if (id != 0)
        onCommand(id);
}

// --- Hooks (base behaviour) ---------------------------------------------------------------------

void CEstEditCtrl::OnEditSetFocus(QWidget*)
{
}
void CEstEditCtrl::OnEditKillFocus(QWidget*)
{
}
void CEstEditCtrl::OnEditTextChanged(const std::string&)
{
}
bool CEstEditCtrl::OnEditKeyDown(unsigned)
{
    return true;
}
void CEstEditCtrl::OnEditChar(unsigned, unsigned)
{
}
int CEstEditCtrl::ShowEditMode(int)
{
    return -1;
}
bool CEstEditCtrl::OnEditContextMenu(QWidget*, int, int)
{
    return true;
}
bool CEstEditCtrl::OnEditContextMenuShow(QMenu*, int, int)
{
    return true;
}
int CEstEditCtrl::OnEditDrop(QWidget*, const QMimeData*, int, int, const QPoint&)
{
    return kDropOfferMenu;
}

// --- Qt events ----------------------------------------------------------------------------------

bool CEstEditCtrl::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the field handles itself are not taken away by window shortcuts while it has the focus.
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        const bool ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
        // Ctrl+Z is the field's only while it holds typing of its own to take back; otherwise it is
        // the window's shortcut (the step undo the Edit menu shows with it). The line edit would
        // claim it as its own undo: it is not asked.
        if (ctrl && key == Qt::Key_Z && !(k->modifiers() & Qt::ShiftModifier) && !m_model.HasTypingToUndo()) {
            e->ignore();
            return true;
        }
        const bool ctrlLetter = ctrl && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V ||
                                         key == Qt::Key_X || key == Qt::Key_Z);
        // Accepting a ShortcutOverride makes Qt deliver the key to this field as a normal key
        // press instead of triggering a shortcut.
        if (key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Backspace || ctrlLetter ||
            (key == Qt::Key_F10 && (k->modifiers() & Qt::ShiftModifier))) {
            e->accept();
            return true;
        }
    }
    // Handled here because QWidget::event() would use Tab to move the focus before keyPressEvent
    // saw it. Tab with Ctrl or Alt still takes the normal way.
    if (e->type() == QEvent::KeyPress && m_model.Rules().keepTab) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

// Clipboard keys and Shift+F10 are dealt with first and return. Any other key goes to the model as
// a key press, then to QLineEdit if it is a navigation key the model left alone, and last to the
// model as characters. Other keys are not passed to QLineEdit, so text enters only by the model's
// rules.
void CEstEditCtrl::keyPressEvent(QKeyEvent* e)
{
    const unsigned mods = ModifierBitsFromQt(e->modifiers());
    const int key = e->key();
    // Compared for equality, so Insert with both Shift and Ctrl is no clipboard key and goes on to
    // the model.
    if (key == Qt::Key_Insert && (mods == vk::kModShift || mods == vk::kModCtrl)) {
        DoHotKey(mods == vk::kModShift ? 1 : 2);
        e->accept();
        return;
    }
    if (key == Qt::Key_Delete && mods == vk::kModShift) {
        DoHotKey(3);
        e->accept();
        return;
    }
    if (key == Qt::Key_F10 && (mods & vk::kModShift)) {
        ShowContextMenuAt(mapToGlobal(QPoint(5, 5)));
        e->accept();
        return;
    }

    const EstEditModel::KeyResult result = m_model.KeyDown(VirtualKeyFromQt(key, e->modifiers()), mods);
    if (result == EstEditModel::KeyResult::Default && isNavigationKey(key)) {
        // Read before QLineEdit moves the cursor: its signals update the model's caret through
        // SyncSelectionToModel, so afterwards Caret() already gives the new place. The mask needs
        // both places.
        const int from = m_model.Caret();
        QLineEdit::keyPressEvent(e);
        // In a mask the caret goes where typing is taken, as a click puts it (not after the
        // placeholders, where the mask refuses every character); a selection made with Shift stays.
        if (m_model.GetInputType() == EditInputType::Mask && !m_model.HasSelection())
            m_model.SetCaret(m_model.MaskCaretForKey(from, m_model.Caret()));
    }
    // One key event can carry several characters; as char32_t, a surrogate pair arrives as one.
    for (char32_t ch : CharactersOfKey(*e))
        m_model.Char(ch, mods);
    SyncFromModel();

    // An event left unaccepted goes on to the parent, so without keepEnter the Enter key can press
    // a dialog's default button, and Escape can close the dialog.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->setAccepted(m_model.Rules().keepEnter);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        e->setAccepted(m_model.Rules().keepTab);
        break;
    case Qt::Key_Escape:
        e->ignore();
        break;
    default:
        e->accept();
        break;
    }
}

void CEstEditCtrl::inputMethodEvent(QInputMethodEvent* e)
{
    // The line edit only shows the composition; it must not delete the selection itself, so its
    // own selection is dropped first (the model keeps it for the committed characters).
    if (hasSelectedText()) {
        const bool wasSyncing = m_syncing;
        m_syncing = true;
        setCursorPosition(cursorPosition());
        m_syncing = wasSyncing;
    }
    // Nothing is committed yet: the line edit shows the composition and the model stays unchanged.
    if (e->commitString().isEmpty() && e->replacementLength() == 0) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // The empty event removes the composition from the display without inserting anything; the
    // committed text then goes in through the model alone, character by character, and is not
    // entered twice.
    QInputMethodEvent endComposition;
    QLineEdit::inputMethodEvent(&endComposition);
    m_model.KeyDown(vk::kProcessKey, 0);
    for (char32_t ch : e->commitString().toStdU32String())
        m_model.Char(ch, 0);
    SyncFromModel();
    e->accept();
}

void CEstEditCtrl::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason) { // back from a menu: the field never lost the focus
        SyncFromModel();
        return;
    }
    m_model.FocusGained();
    if (m_imeControl)
        m_ime.SetImeModeForField(this, static_cast<unsigned>(m_imeMode));
    SyncFromModel();
    FocusTracker* tracker = focusTracker();
    // When this field was itself the last to lose the focus, as when its window becomes active
    // again, the hook gets null instead of the field's own pointer.
    OnEditSetFocus(tracker && tracker->last != this ? tracker->last.data() : nullptr);
    m_model.TakeSharedInsertMode();
    SyncFromModel();
}

void CEstEditCtrl::focusOutEvent(QFocusEvent* e)
{
    // Read before the base call: if that drops the selection, the signal carries the loss into the
    // model, and m_keepSelection could not restore it.
    const int anchor = m_model.Anchor();
    const int caret = m_model.Caret();
    QLineEdit::focusOutEvent(e); // drops the selection unless another window took the activation
    // Matches the early return in focusInEvent: a popup such as the context menu counts as no loss
    // of focus, so neither the model nor the hooks hear of it.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (m_keepSelection)
        m_model.SetSelection(anchor, caret);
    // The model finishes the field's text first and the widget shows it, so the hook that follows
    // finds both settled.
    m_model.FocusLost();
    SyncFromModel();
    OnEditKillFocus(QApplication::focusWidget());
}

void CEstEditCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    const QPoint at = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : e->globalPos();
    ShowContextMenuAt(at);
    e->accept();
}

void CEstEditCtrl::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // A click into a mask field's blank padding puts the caret where typing is taken, not after the
    // placeholders where the mask refuses every character.
    if (e->button() != Qt::LeftButton || m_model.GetInputType() != EditInputType::Mask ||
        m_model.HasSelection())
        return;
    // The base call has already put the caret at the click, and the model knows it through the
    // signal; only a caret the mask moves elsewhere needs another sync.
    const int at = m_model.MaskCaretForClick(m_model.Caret());
    if (at != m_model.Caret()) {
        m_model.SetCaret(at);
        SyncFromModel();
    }
}

void CEstEditCtrl::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    if (!m_refusalShown)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(kRefusalColor), 2));
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide reaches one pixel to each side of its line; the inset of 1 keeps the whole
    // frame inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void CEstEditCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) { // no selection paste around the field's rules
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void CEstEditCtrl::dragEnterEvent(QDragEnterEvent* e)
{
    // Remembered for dropEvent, which offers its menu only for a drag with the right button.
    m_rightDrag = (e->buttons() & Qt::RightButton) != 0;
    // No cursor index is -1, so the first move always places the caret.
    m_dragLastIndex = -1;
    if (!e->mimeData()->hasText() || m_model.IsReadOnly()) {
        e->ignore();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    // Reduces the selection to a caret at its start, so that the drop does not replace the text
    // that was selected.
    m_model.SetCaret(m_model.SelectionStart());
    SyncFromModel();
    e->setDropAction((e->modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
}

void CEstEditCtrl::dragMoveEvent(QDragMoveEvent* e)
{
    if (!e->mimeData()->hasText() || m_model.IsReadOnly()) {
        e->ignore();
        return;
    }
    const int index = cursorPositionAt(e->position().toPoint());
    // The caret follows the mouse only when it reaches another character, which saves a sync for
    // each pixel moved.
    if (index != m_dragLastIndex) {
        m_model.SetCaret(m_model.PositionFromCharIndex(index));
        SyncFromModel();
        m_dragLastIndex = index;
    }
    e->setDropAction((e->modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
}

void CEstEditCtrl::dragLeaveEvent(QDragLeaveEvent* e)
{
    QLineEdit::dragLeaveEvent(e);
}

// TypeText plus the change notification, for text that comes from the drop menu.
void CEstEditCtrl::TypeDropped(const std::string& text, int insertMode)
{
    m_model.TypeText(text, insertMode);
    m_model.NotifyTextChanged();
    SyncFromModel();
}

// Types the dropped text into the model. A right-button drag first asks the OnEditDrop hook:
// kDropOfferMenu shows the insert/overwrite menu, another effect means the hook has handled the
// drop, and kDropEffectNone falls through to the plain insertion that a left-button drag gets.
void CEstEditCtrl::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasText() || m_model.IsReadOnly()) {
        e->ignore();
        return;
    }
    const std::string text = e->mimeData()->text().toStdString();
    const Qt::DropAction action = (e->modifiers() & Qt::ControlModifier) ? Qt::MoveAction : Qt::CopyAction;
    // Typing with a given mode can leave that mode in the model, so both typing paths put this one
    // back.
    const int savedMode = m_model.InsertMode();

    if (m_rightDrag) {
        const int dropDefault = action == Qt::MoveAction ? kDropEffectMove : kDropEffectCopy;
        int dropList = 0;
        if (e->possibleActions() & Qt::CopyAction)
            dropList |= kDropEffectCopy;
        if (e->possibleActions() & Qt::MoveAction)
            dropList |= kDropEffectMove;
        const QPoint point = e->position().toPoint();
        const int result = OnEditDrop(this, e->mimeData(), dropDefault, dropList, point);
        if (result == kDropOfferMenu) {
            // Reset first, so that closing the menu without a choice counts as cancel and not as
            // the choice of an earlier drop.
            m_dropChoice = 0;
            QMenu menu;
            menu.setTitle(QString::fromUtf8("右ﾎﾞﾀﾝﾄﾞﾛｯﾌﾟ"));
            addItem(menu, kIdDropInsert, "貼り付け(挿入)", true);
            addItem(menu, kIdDropOverwrite, "貼り付け(上書)", true);
            addItem(menu, kIdDropCancel, "キャンセル", true);
            const int id = ChooseFromMenu(menu, mapToGlobal(point));
            if (id != 0)
                onCommand(id);
            if (m_dropChoice == 1)
                TypeDropped(text, 1);
            else if (m_dropChoice == 2)
                TypeDropped(text, 0);
            m_model.SetInsertMode(savedMode);
            // Typed from a menu, the text is never taken away from its source.
            e->setDropAction(m_dropChoice != 0 ? Qt::CopyAction : Qt::IgnoreAction);
            e->accept();
            return;
        }
        if (result != kDropEffectNone) {
            // Move is tested first, so a result with both bits set is reported to the source as a
            // move.
            e->setDropAction((result & kDropEffectMove)   ? Qt::MoveAction
                             : (result & kDropEffectCopy) ? Qt::CopyAction
                                                          : Qt::IgnoreAction);
            e->accept();
            return;
        }
    }
    // Inserts at the caret that dragMoveEvent placed. The action reported below is a move only
    // with Ctrl held, which tells the source that it may remove its text.
    m_model.TypeText(text, 1);
    m_model.SetInsertMode(savedMode);
    m_model.NotifyTextChanged();
    SyncFromModel();
    e->setDropAction(action);
    e->accept();
}
