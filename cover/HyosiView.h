// CHyosiView: a cover sheet as it stands on paper, every item drawn at its place on a picture of the
// printer's page (one twip shows as 0.1 mm). In design mode (a cover master) items are selected,
// moved, resized, grouped, snapped, created and deleted with the mouse, listed in the item list and
// edited in the property dialogs; in input mode (an estimate's cover) the values of the input items are
// typed where they stand, in one editor laid over the current item. The items are the document's;
// a master is written back by the document when the window closes, a typed value is written to the
// estimate's row as soon as editing moves on.
#pragma once

#include "cover/CoverDesignHost.h"
#include "cover/CoverEditorHost.h"
#include "cover/CoverTracker.h"
#include "cover/HyosiEdit.h"
#include "cover/model/CoverDesign.h"
#include "framework/View.h"
#include "services/InsertionTarget.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class QActionGroup;
class QRubberBand;
class QTimer;
class QToolBar;

namespace services {
struct WindowServices;
}

namespace print {
class CPrtPreview;
struct PageMetrics;
class PrintDevices;
} // namespace print

namespace cover {

class CHyosiDoc;
class CItemListDlg;
class CDesInputDlg;
class CDesStrPropDlg;
class CDesLinePropDlg;
class CoverPrintCommands;

// The editor laid over the input item being edited (child id 185): the list form's editor, its
// keys, mode and menu going to the page.
using CEstEdit = CHyosiEdit;

class CHyosiView : public framework::View,
                   public CoverDesignHost,
                   public CoverEditorHost,
                   public services::InsertionTarget
{
public:
    enum Mode { InputMode = 0, DesignMode = 1 };
    enum MouseState { Idle = 0, ButtonDown = 1, GroupSelected = 2 };

    // Tools (toolbar 550).
    static constexpr int ID_TOOL_SELECT = 32958;
    static constexpr int ID_TOOL_TEXT = 32959;
    static constexpr int ID_TOOL_INPUT = 32960;
    static constexpr int ID_TOOL_LINE = 32961;
    static constexpr int ID_TOOL_RECT = 32962;
    // Developer items of the File menu.
    static constexpr int ID_COVER_TEST = 32949;       // "表紙テスト"
    static constexpr int ID_COVER_ITEM_LIST = 32950;  // "表紙ｱｲﾃﾑﾀﾞｲｱﾛｸﾞ"
    static constexpr int ID_CONTINUOUS_PASTE = 32948; // "現在のアイテムを連続貼り付け"
    static constexpr int ID_GRID_SETTINGS = 32951;    // "グリッド設定"
    static constexpr int ID_SAVE_IF_MASTER = 343;
    static constexpr int ID_ITEM_SETTINGS = 32921;
    static constexpr int ID_FILE_PRINT = 57607;
    static constexpr int ID_FILE_PRINT_PREVIEW = 57609;
    static constexpr int ID_FILE_PRINT_SETUP = 57606;
    static constexpr int ID_EDIT_UNDO = 57643;
    static constexpr int ID_EDIT_CUT = 57635;
    static constexpr int ID_EDIT_COPY = 57634;
    static constexpr int ID_EDIT_PASTE = 57637;

    static constexpr int kRepaintDelayMs = 50;
    // Update hint: the estimate's amounts or settings changed.
    static constexpr std::intptr_t kHintAmounts = 0x20;

    // The frame's template makes the view before the document is loaded; OpenCover binds it.
    explicit CHyosiView(services::WindowServices& services, QWidget* parent = nullptr);
    ~CHyosiView() override;

    // Once the document is loaded: the mode, the form values of the cover's row, the editor, and in
    // design mode the item list and the property dialogs; in input mode editing starts on the item of
    // Order 1 (the frame switches to the list form instead when that is the file's choice or there is
    // no printer).
    void OpenCover(int mode);
    bool isOpened() const { return m_opened; }
    int mode() const { return m_mode; }
    CHyosiDoc* document() const { return m_doc; }
    // 32949: design <-> input (a master tried out).
    void ToggleTestMode();

    // --- Drawing and coordinates ---
    // Device pixels per twip on the screen (one twip shows as 0.1 mm).
    double scaleX() const;
    double scaleY() const;
    // The page of the program's printer (the layout's paper without one).
    print::PageMetrics pageMetrics() const;
    LayoutRect pageFrame() const override;
    // Viewport pixels <-> page twips.
    QPoint toDevice(LayoutPoint p) const;
    QRect toDevice(const LayoutRect& r) const;
    LayoutPoint toPage(const QPoint& device) const;
    LayoutRect toPage(const QRect& device) const;
    // The resolved rectangle of an item.
    LayoutRect itemRect(const HCtrlData& item) const;
    QAbstractScrollArea* area() const { return m_area; }
    QToolBar* toolsBar() const { return m_tools; }
    QWidget* viewport() const;
    // Repaint soon (the repaint timer; several changes paint once).
    void scheduleRepaint();

    // --- Design mode (CoverDesignHost) ---
    CoverLayout& designLayout() override;
    HCtrlData* findItem(int itemNo) override;
    int selectedItemNo() const override { return m_selected; }
    bool RefreshItemListEntry(int itemNo, bool deleteOnly, bool skipCheck) override;
    void repaintLayout() override { scheduleRepaint(); }
    void SelectItemByNumber(int itemNo) override;
    void ShowItemProperties() override;
    void DeleteSelectedItem() override;
    void SnapAllItems() override;
    void ContinuousPaste() override;
    void RunFormProperties() override;
    void ApplyItemToMasters(int itemNo) override;
    void StartContinuousSetting(const HCtrlData& templ, const ContinuousChoices& choices) override;
    void StopContinuousSetting() override;

    // Adds an item at the page point: with a template a copy of it, else a new item of the current
    // tool (nothing with the select tool). Returns the new item's number, -1 when none was made.
    int AddItem(LayoutPoint p, const HCtrlData* templ);
    void setTool(int tool);
    int tool() const { return m_tool; }
    bool snap() const { return m_snap; }
    bool gridShown() const { return m_gridShown; }
    void setSnap(bool on) { m_snap = on; }
    void setGridShown(bool on);
    // 32951: the grid dialog.
    void OnGridSettings();
    int mouseState() const { return m_mouseState; }
    // The items of the band's group (numbers).
    std::vector<int> groupItems() const;
    CItemListDlg* itemList() const { return m_itemList; }
    CDesInputDlg* inputDialog() const { return m_inputDlg; }
    CDesStrPropDlg* textDialog() const { return m_textDlg; }
    CDesLinePropDlg* lineDialog() const { return m_lineDlg; }
    bool continuousSetting() const { return m_continuous.has_value(); }

    // --- Input mode ---
    // Moves the editor to the input item (the previous item keeps what was typed, and an estimate's
    // cover writes it to its row).
    void BeginInPlaceEdit(HCtrlData* item);
    // The editor's text into its item, written to the estimate's row when it changed. False when the
    // write failed (told; the value stays).
    bool CommitInPlaceEdit();
    // Hides the editor after committing it (a swap to the list form, the window closing).
    void EndInPlaceEdit();
    // Input mode: the editor again on the item it left (else on the first in tab order).
    void ResumeInPlaceEdit();
    // An estimate's cover: what is being typed kept, then every linked item filled again from the file
    // (CHyosiDoc::RefreshLinkedItems) and the page painted with it; the editor shows its item's new
    // text.
    void RefreshLinkedItems();
    CEstEdit* editor() const { return m_editor; }

    // --- The field the unit and word ledgers insert into (services::InsertionTarget) ---
    // In input mode, a target while the editor stands over an input item and is writable. The text
    // reaches the item as typed text does (editing moving on, the window closing).
    bool canInsert() const override;
    bool insertText(const std::string& text) override;
    void focusEditor() override;
    int editedItemNo() const { return m_editedItemNo; }
    bool OnEditorKey(unsigned virtualKey, unsigned modifiers) override;
    int EditorMode(int mode) const override;
    void AddEditorMenuEntries(QMenu* menu) override;

    // Something dragged over the page (viewport point): in input mode the field under it takes the
    // editor (the drop lands there); near an edge the page scrolls while it can. DragLeft stops that.
    void DragOver(const QPoint& p);
    void DragLeft();

    // A master's page on the program's current printer (33320 in design mode). The PDF printer that
    // stands in for none prints it on the master's paper into a file the user names (false, nothing
    // printed, when that is cancelled). False when the printer could not be used (told).
    bool PrintDesign();
    // A master's page in the print preview (33319 in design mode), on the page the view shows; the
    // preview's print button prints it. An open preview of the view comes forward instead.
    void PreviewDesign();
    print::CPrtPreview* designPreview() const;
    // Where the master's page is printed (tests give PDF devices); the system's printers by default.
    void setPrintDevices(print::PrintDevices* devices) { m_devices = devices; }

    // The window goes: the editor commits; the row's form values are written when they changed.
    void OnDestroyView();

    // Hint 0x20 (the estimate's amounts or settings changed) fills the linked items again while the
    // page shows an estimate's cover; every hint repaints.
    void OnUpdate(framework::View* sender, std::intptr_t hint, framework::UpdateHint* hintObject) override;

private:
    friend class LayoutArea;
    void buildCommands();
    void paintArea(QPaintEvent* event);
    void drawGrid(QPainter& painter, const QRect& clip) const;
    void updateScrollRange();
    void scrollTo(LayoutPoint topLeft);
    LayoutPoint scrollPosition() const;

    // Mouse and keys of the viewport.
    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    void updateCursor(const QPoint& p);
    bool keyPress(QKeyEvent* event);
    // Design mode: the item a click at p picks (lines and rectangles near their border).
    int itemAt(const QPoint& p) const;
    void selectItem(int itemNo, bool showProperties);
    void finishTrack(Qt::KeyboardModifiers modifiers);
    QPoint snapDevice(const QPoint& p) const;
    void moveGroup(int dx, int dy);
    void dropGroup();
    void applyContinuousSetting(HCtrlData& item);
    // Hides the property dialogs but except (null: all of them).
    void hidePropertyDialogs(const QWidget* except);
    // Moves a property dialog beside the page the window shows (right of it, else left of it), on the
    // screen.
    void PlaceBesidePage(QWidget* dialog) const;
    static constexpr const char* kPlacedProperty = "placedBesidePage";
    // The input item whose rectangle contains the device point.
    HCtrlData* inputItemAt(const QPoint& p);
    void placeEditor();
    void itemsChanged();
    // Print (33320) and preview (33319): an estimate's cover through its estimate window, a master's
    // page here.
    bool canPrintCover(bool preview) const;
    void printCover(bool preview);

    services::WindowServices& m_services;
    CHyosiDoc* m_doc = nullptr;
    QAbstractScrollArea* m_area = nullptr;
    QToolBar* m_tools = nullptr; // the five tools, shown in design mode
    QTimer* m_repaint = nullptr;
    QTimer* m_dragScrollY = nullptr; // a line up or down every "AutoScrollTimer_y" ms
    QTimer* m_dragScrollX = nullptr; // a column left or right every "AutoScrollTimer_x" ms
    int m_dragStepX = 0;
    int m_dragStepY = 0;
    int m_mode = InputMode;
    bool m_opened = false;
    bool m_gridShown = true;
    bool m_snap = true;
    int m_tool = kToolSelect;
    int m_selected = -1;
    CTracker m_tracker;

    // The press and the track in progress.
    int m_mouseState = Idle;
    QPoint m_pressPoint;
    bool m_tracking = false;
    CTracker::Hit m_trackHit = CTracker::None;
    QRect m_trackStart;
    QRect m_trackRect;
    QRubberBand* m_band = nullptr;
    QRect m_bandRect;
    struct GroupMember
    {
        int itemNo;
        QRect saved; // device rectangle when it joined (at the scroll position of then)
        LayoutRect savedPage;
    };
    std::vector<GroupMember> m_group;

    struct Continuous
    {
        HCtrlData templ;
        ContinuousChoices choices;
    };
    std::optional<Continuous> m_continuous;

    QPointer<CEstEdit> m_editor;
    int m_editedItemNo = -1;
    int m_resumeItemNo = -1; // the item the editor left when it was hidden

    // Children of the view, made in design mode.
    CItemListDlg* m_itemList = nullptr;
    CDesInputDlg* m_inputDlg = nullptr;
    CDesStrPropDlg* m_textDlg = nullptr;
    CDesLinePropDlg* m_lineDlg = nullptr;
    std::unique_ptr<CoverPrintCommands> m_print;
    print::PrintDevices* m_devices = nullptr;
    QPointer<print::CPrtPreview> m_preview; // the master's preview while it is open
};

} // namespace cover
