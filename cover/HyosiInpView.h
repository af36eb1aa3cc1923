// CHyosiInpView: the list-form input of one cover sheet: a grid of the cover's input items (name |
// value) with the program's input field floating over the value cell as the one editor, and above it
// the amounts band (estimate amount, discount, tax, total). A value goes into the item and into its
// HyosiData row of the estimate file when the editor leaves the row, loses the focus, and when the
// window closes or prints. The band's three choices live in the print block of the file's tree window.
#pragma once

#include "cover/CoverEditorHost.h"
#include "framework/View.h"
#include "platform/currency/Currency.h"
#include "services/InsertionTarget.h"

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class CEditEx;
class CMSFlexGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace services {
struct WindowServices;
}

namespace settings {
struct EstSetData;
}

namespace cover {

class CHyosiDoc;
class CHyosiEdit;
class CoverPrintCommands;
class CHyosiNebikiEdit;
struct HCtrlData;

class CHyosiInpView : public framework::View, public CoverEditorHost, public services::InsertionTarget
{
public:
    // Commands of the view.
    static constexpr int ID_EST_FILE_PRINT = 32847;
    static constexpr int ID_EST_FILE_PRINT_PREVIEW = 32848;
    static constexpr int ID_FILE_PRINT = 57607;
    static constexpr int ID_FILE_PRINT_PREVIEW = 57609;
    static constexpr int ID_EST_FILE_PRINT_K = 33320;
    static constexpr int ID_EST_FILE_PRINT_PREVIEW_K = 33319;
    static constexpr int ID_ITEM_SETTINGS = 32921; // "入力項目設定(&I)"
    static constexpr int ID_SYSTEM_SETTINGS = 32942;
    static constexpr int IDM_ESTTREESYSTEMSET = 32842;
    static constexpr int ID_FILE_SAVE = 57603;
    static constexpr int ID_FILE_CSV = 32846;
    static constexpr int ID_COVER_HELP = 32952;
    static constexpr int ID_EDIT_UNDO = 57643;
    static constexpr int ID_EDIT_CUT = 57635;
    static constexpr int ID_EDIT_COPY = 57634;
    static constexpr int ID_EDIT_CLEAR = 57632;
    static constexpr int ID_EDIT_PASTE = 57637;
    // Update hints: 8 the colours, 0x20 the amounts, 0x200 the cover's rows changed (undo).
    static constexpr std::intptr_t kHintColors = 8;
    static constexpr std::intptr_t kHintAmounts = 0x20;
    static constexpr std::intptr_t kHintReload = 0x200;

    // Texts of the band.
    static constexpr const char* kDiscountOverflowText =
        "値引金額入力により金額がオーバーフローしました。再入力してください。";
    static constexpr const char* kChoiceOverflowText = "金額がオーバーフローしました。設定を元に戻します。";
    static constexpr const char* kInputErrorCaption = "入力エラー";

    CHyosiInpView(services::WindowServices& services, CHyosiDoc& document, QWidget* parent = nullptr);
    ~CHyosiInpView() override;

    // Once, after the frame made the view: the band, the grid and the editor take the cover.
    void InitInputView();
    // The colours of the group "表紙入力ｳｲﾝﾄﾞｳ".
    void SetGridColors();
    // One row per input item (name caption | value) and the column widths.
    void FillGrid();
    // Commits the current row and moves the editor to row (1 to n): true when the editor shows.
    bool ShowCellEditor(int row);
    // The input item of row (1 to n: the rows follow the items' list order); null when none.
    HCtrlData* FindItemByRow(int row) const;
    // Writes the item's values into its HyosiData row. A failed write is reported; the value stays
    // in the item and the grid. True when the item reached the file (or needed no write).
    bool SaveItem(HCtrlData* item);
    // The linked texts again from the file (fill flag 0) and the date captions by the era setting.
    bool RefreshLinkedItems();
    // The title "%s 表紙[%s]" ("*" for a read-only file); refresh also renews the linked texts.
    void UpdateCoverTitle(bool refresh);
    // Every control of the band (the grid and the editor aside).
    void EnableControls(bool enable);
    // The frame gained (true) or lost the activation: the editor comes back where it was. On
    // activation the frame first has the band take the print block's choices again.
    void OnMdiActivate(bool active);
    // The editor's text goes into the current item and its row (the change notice's flag 0x80).
    void CommitEditor();
    // Before the view goes: the current item is written and the print block stored.
    void OnDestroyView();

    // --- The band (HyosiInpView_Band.cpp) ---
    // The estimate amount from the file ("_Top"); kept when the row is missing.
    bool LoadEstimateTotal();
    // Tax and total from the estimate amount and the choices; refresh also renews the linked texts.
    // Throws CCalcException on overflow, the texts then unchanged.
    bool ComputeAmounts(bool refresh);
    // The estimate changed (0x40B with 0x20, hint 0x20): the amount is read again and recomputed; an
    // overflow shows the engine's message and keeps the previous texts.
    void OnAmountsChanged();
    // The block's choices (0x411, activation) into the band when they differ, then recomputed; an
    // overflow shows the engine's message and keeps the previous texts.
    void OnPrintParamsChanged();
    // Check boxes 1806 and 1807 (clicked by the user: their new state is already shown).
    void OnDiscountPrint();
    void OnTaxPrint();
    // The discount field's hooks.
    void OnDiscountTextChanged();
    void OnDiscountKillFocus();
    void OnDiscountChar();
    // Stores the print block under "見積書" (estimate) or "原本" (master).
    bool SavePrintBlock();

    // --- The editor's hooks (HyosiEdit) ---
    // false: the key was handled here.
    bool OnEditorKey(unsigned virtualKey, unsigned modifiers) override;
    void OnEditorKillFocus(QWidget* newFocus) override;
    // The mode the status bar shows for the editor.
    int EditorMode(int mode) const override;
    // The editor's context menu: its edit items and "入力項目設定(&I)".
    void AddEditorMenuEntries(QMenu* menu) override;

    // 32921: the settings of the current item.
    void OnItemSettings();

    // --- The field the unit and word ledgers insert into (services::InsertionTarget) ---
    // A target while the editor stands over a row's value and is writable (not a read-only item or
    // file). The text reaches the item and its row as typed text does (the row left, the focus lost
    // within the window, the window closing or printing).
    bool canInsert() const override;
    bool insertText(const std::string& text) override;
    void focusEditor() override;

    // Save (57603) stores the print block when the file is modified and goes on to the main window.
    bool onCommand(int id) override;
    void OnUpdate(framework::View* sender, std::intptr_t hint, framework::UpdateHint* hintObject) override;

    int currentRow() const { return m_currentRow; }
    HCtrlData* currentItem() const { return m_currentItem; }
    int inputRows() const { return m_inputRows; }
    CMSFlexGrid* grid() const { return m_grid; }
    CHyosiEdit* editor() const { return m_editor; }
    QCheckBox* discountCheck() const { return m_discountCheck; }
    QCheckBox* taxCheck() const { return m_taxCheck; }
    CHyosiNebikiEdit* discountEdit() const { return m_discountEdit; }
    QLabel* taxLabel() const { return m_taxLabel; }
    CEditEx* taxEdit() const { return m_taxEdit; }
    CEditEx* estimateEdit() const { return m_estimateEdit; }
    CEditEx* totalEdit() const { return m_totalEdit; }
    const std::vector<std::string>& rowTips() const { return m_rowTips; }
    CHyosiDoc& document() const { return m_doc; }
    // The cover was renamed: the print commands keep its parameters under the new name.
    void OnCoverRenamed();
    // Wide enough for the band and both columns, tall enough for the rows (at most 15).
    QSize sizeHint() const override;
    // The visible rows of the grid (at least 1).
    int VisibleRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildBand();
    void buildGrid();
    void buildCommands();
    settings::EstSetData& estSettings() const;
    bool readOnlyFile() const;
    // Moves the grid's current row to target (1 to n) and the editor with it.
    void moveToRow(int target);
    // Puts the editor over its cell again (scrolling, resizing).
    void placeEditor();
    // Something dragged over the grid (viewport point): the editor follows the row under it, and the
    // grid scrolls while it is within a row of the top or bottom edge. False: the drag left.
    void dragOverGrid(const QPoint& point);
    void stopDragScroll();
    // The cell of row (1 to n), column 1, in the grid's viewport.
    QRect valueCellRect(int row) const;
    void setCellText(int row, int column, const std::string& text);
    // The discount field's numeric rules from the settings.
    void applyDiscountRules();
    // The band's choices into the block.
    void storeChoice(bool discount, bool on);
    void showAmounts();
    // The discount made a figure overflow: the field and the block go back to "0", with the message.
    void discountOverflow();
    bool ctrlHeld() const;
    void raiseModified();
    // Tab and Shift+Tab between the band and the editor; true when handled.
    bool tabFrom(QWidget* from, bool back);
    // The editor's rules for the item (text, number, mask; read-only).
    void applyEditorRules(const HCtrlData& item);
    void runTreeCommand(int id);
    bool treePrintBusy() const;
    void printCover(bool preview);

    services::WindowServices& m_services;
    CHyosiDoc& m_doc;

    QFrame* m_band = nullptr;
    QCheckBox* m_discountCheck = nullptr;       // 1806
    QLabel* m_discountLabel = nullptr;          // 1809
    CHyosiNebikiEdit* m_discountEdit = nullptr; // 1808
    QCheckBox* m_taxCheck = nullptr;            // 1807
    QLabel* m_taxLabel = nullptr;               // 1810
    CEditEx* m_taxEdit = nullptr;               // 1804
    CEditEx* m_estimateEdit = nullptr;          // 1802
    CEditEx* m_totalEdit = nullptr;             // 1801
    CMSFlexGrid* m_grid = nullptr;              // 1217
    CHyosiEdit* m_editor = nullptr;             // 185

    int m_currentRow = -1;
    HCtrlData* m_currentItem = nullptr;
    int m_inputRows = 0;
    bool m_gridEvents = false;
    bool m_frameActive = false;
    bool m_editorBusy = false;
    bool m_initialised = false;
    bool m_destroyed = false;
    bool m_settingDiscount = false; // the view itself sets the discount field's text
    int m_calendarFlag = 0;
    std::vector<std::string> m_rowTips; // the ToolTipText of each row's item, by table row
    platform::Currency m_estimate;
    bool m_discountOn = false;
    bool m_taxOn = false;
    std::string m_taxText;
    std::string m_totalText;
    QPointer<QWidget> m_rememberedFocus;
    // The print and preview of this cover; it keeps a master file's print parameters between runs.
    std::unique_ptr<CoverPrintCommands> m_print;
    QTimer* m_dragScroll = nullptr; // scrolls the grid one row per tick while a drag is near an edge
    int m_dragScrollStep = 0;       // -1 up, 1 down
};

} // namespace cover
