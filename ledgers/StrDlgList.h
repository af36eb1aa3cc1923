// The list of the word ledger's rows: the words of one group in the word ledger window and the group
// names in the groups dialog. A one-column view over a row model whose last row is the end marker,
// with in-place editing (modes 0/1/2, at most 50 CP932 bytes, the editor's keys moving from row to
// row), the clipboard, drags out of it and drops into it with an insertion line, auto-scroll and the
// right-button drop menu, and the double-click that copies or inserts.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace ledgers {

// What the list needs of the rows it shows (the shared word model, or the groups dialog's copy).
class WordListRows
{
public:
    virtual ~WordListRows() = default;
    virtual QAbstractItemModel& itemModel() = 0;
    virtual bool isWord(int row) const = 0; // not the end marker
    virtual bool isJustInserted(int row) const = 0;
    // Esc ended the edit of row: a just-inserted row goes, any other stays as it was.
    virtual void cancelRowEdit(int row) = 0;
    // Inserts a copy, or the lines of plain text (ids -1), before row; the number of rows made.
    virtual int insertLines(const std::string& text, bool pairs, int row) = 0;
    virtual void removeRow(int row) = 0;
    virtual std::unique_ptr<QMimeData> rowData(int row) const = 0;
};

class CStrDlgList : public QTreeView
{
public:
    static constexpr int kMaxBytes = 50;
    static constexpr int kCopyCursorMs = 1000;

    // The owner's part. Every member may be left empty.
    struct Owner
    {
        std::function<bool()> editing;                // a word ledger in edit mode / the groups dialog
        std::function<bool()> doubleClickInserts;     // StrDlgSet bit 1 (the word ledger only)
        std::function<bool()> insertFocused;          // inserts the focused word; false: no target
        std::function<Qt::DropActions()> dragActions; // copy (view mode), copy | move, or move only
        std::function<void()> dragStarted;            // around the drag
        std::function<void(Qt::DropAction)> dragFinished;
        std::function<void(int row)> focusRowChanged;
        std::function<void(const QPoint& global, int row)> contextMenu;
        std::function<int()> autoScrollMs; // the setting "AutoScrollTimer_y" (200 ms when empty)
    };

    CStrDlgList(WordListRows& rows, QString columnTitle, QWidget* parent = nullptr);
    ~CStrDlgList() override;

    void setOwner(Owner owner) { m_owner = std::move(owner); }
    WordListRows& rows() const { return m_rows; }

    // 0 rows cannot be edited; 1 the focused row opens as soon as it gets the focus; 2 on request.
    // Leaving mode 1 or 2 accepts an open edit. Returns the previous mode.
    int setEditable(int mode);
    int editMode() const { return m_editMode; }
    bool setDropEnabled(bool enable);
    bool dropEnabled() const { return m_dropEnabled; }

    int focusRow() const;
    void setFocusRow(int row);
    // Opens row for editing (a mode other than 0); false when it cannot be edited.
    bool editRow(int row);
    // Opens row for editing 10 ms from now (a row just inserted for editing).
    void editRowSoon(int row);
    // Accepts the text open in the editor into the model at once.
    void commitOpenEditor();
    QLineEdit* openEditor() const { return m_editor.data(); }

    // The width of the column: 50 half-width digits in the list's font and the margins.
    int wordColumnWidth() const;
    // The copy cursor after a double-click copied (cleared by a press, the timer or the focus).
    bool showsCopyCursor() const { return m_copyFeedback; }
    // The row the insertion line is drawn above (-1: none).
    int insertionLineRow() const { return m_lineRow; }
    // The auto-scroll of a drag held at the top or bottom row: whether it runs, and its tick.
    bool autoScrolling() const { return m_scrollTimer.isActive(); }
    int autoScrollInterval() const { return m_scrollTimer.interval(); }
    static QString dropMenuCopyText() { return QStringLiteral("この行へコピー(&C)"); }
    static QString dropMenuMoveText() { return QStringLiteral("この行へ移動(&M)"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Delegate;
    friend class Delegate;

    void editorCreated(QLineEdit* editor, int row);
    void runDrag(int row, Qt::MouseButton button);
    std::optional<int> dropRowAt(const QPoint& pos) const;
    Qt::DropAction dropAction(const QMimeData* data, Qt::KeyboardModifiers keys) const;
    void setLine(int row);
    void autoScroll();
    bool insertData(const QMimeData& data, int row);
    void moveFocusByKey(int key);

    WordListRows& m_rows;
    Owner m_owner;
    int m_editMode = 0;
    bool m_dropEnabled = false;
    bool m_dragging = false;
    QPointer<QLineEdit> m_editor;
    int m_editorRow = -1;
    bool m_cancelled = false;
    int m_lineRow = -1;
    int m_scrollDirection = 0; // 0 none, 1 down, 2 up, 3 down fast, 4 up fast
    int m_scrollTick = 0;
    QTimer m_scrollTimer;
    QTimer m_copyTimer;
    bool m_copyFeedback = false;
    QPoint m_pressPos;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    int m_pressRow = -1;
    int m_dragSourceRow = -1;
};

} // namespace ledgers
