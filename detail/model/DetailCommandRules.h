// DetailCommandRules: which commands of the detail view are enabled (and checked) for a state of the
// view; window-free, so the whole table is tested on its own and the view only gathers the state.
#pragma once

#include <optional>

namespace detail {

// Command ids the rules know (the program's resource numbers).
namespace cmd {
inline constexpr int UpperWindow = 156;
inline constexpr int LowerWindow = 153;
inline constexpr int WorkTypeCombo = 32835;
inline constexpr int ShowTreeWindow = 32834;
inline constexpr int FileSave = 57603;
inline constexpr int FileClose = 57602;
inline constexpr int FreeLine = 32781;
inline constexpr int CalcStart = 32782;
inline constexpr int CalcEnd = 32783;
inline constexpr int TankaStart = 32784;
inline constexpr int TankaEnd = 32785;
inline constexpr int DiscountLine = 32786;
inline constexpr int Flag1Del = 32787;
inline constexpr int LowerDetail = 32788;
inline constexpr int CalcSet = 32789;
inline constexpr int TankaSet = 32790;
inline constexpr int PageBreak = 32825;
inline constexpr int PageBreakClear = 32826;
inline constexpr int EditorOnly = 32795;
inline constexpr int ListCheck = 32796;
inline constexpr int NewLowerList = 32836;
inline constexpr int LineInsert = 32777;
inline constexpr int LineDelete = 32778;
inline constexpr int LineCut = 32773;
inline constexpr int LineClear = 32779;
inline constexpr int LineCopy = 32774;
inline constexpr int LinePaste = 32775;
inline constexpr int LinePasteEx = 32776;
inline constexpr int LineMove = 32780;
inline constexpr int LineUndo = 32772;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditClear = 57632;
inline constexpr int EditUndo = 57643;
inline constexpr int RepeatPaste = 32801;
inline constexpr int Find = 32829;
inline constexpr int FindNext = 32939;
inline constexpr int FindPrev = 32940;
inline constexpr int SelectAll = 32827;
inline constexpr int DeleteUnneeded = 32938;
inline constexpr int KosyuSet = 32843;
inline constexpr int TreeRecalc = 32822;
inline constexpr int UnitPriceRate = 32818;
inline constexpr int ProfitRate = 32817;
inline constexpr int Rounding = 32819;
inline constexpr int SimUnitPrice = 32821;
inline constexpr int SimProfit = 32820;
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTileH = 57651;
inline constexpr int WindowTileV = 57652;
inline constexpr int EstPrint = 32847;
inline constexpr int EstPreview = 32848;
inline constexpr int FileCsv = 32846;
inline constexpr int Never1 = 32828;
inline constexpr int SystemSet = 32841;
} // namespace cmd

// What the rules read from the view.
struct DetailViewState
{
    bool moving = false;       // a line move runs
    bool ledger = false;       // master-ledger mode
    bool readOnly = false;     // the estimate was opened read-only
    bool ledgerVisible = true; // the master ledger pane is shown (always true outside ledger mode)
    int selMode = 0;           // 0 none, 1 being dragged, 2 made
    long selFirst = -1;
    long selLast = -1;
    bool editorShown = false;
    bool editorHasSelection = false;
    bool editorCanUndo = false;
    bool cursorLineExists = false; // the cursor line (or the first selected line) is a real line
    int cursorLineFlag1 = 0;
    int cursorLineFlag3 = 0;
    int lastSelectedLineFlag3 = 0; // LineFlag3 of the last selected line
    bool levelBaseUpper = false;   // the shown list has an upper level
    bool levelBaseLower = false;   // the cursor line has a lower level
    bool workTypeComboBase = true;
    int level = 0;                  // level of the shown list (0: directly below the root)
    bool hasUndoStep = false;       // the estimate has a line undo step
    bool clipboardHasLines = false; // a reference block of either format is on the clipboard
    bool clipboardHasText = false;
    bool clipboardTableText = false; // the text holds TAB, CR or LF
    bool pasteAllowed = false;       // the paste rule of the clipboard
    bool findDone = false;           // a find text was entered before
    bool masterFile = false;
    bool allPrint = false;             // the estimate prints every line ("AllPrint" 1)
    bool printNeededLinesOnly = false; // the work type's print setting has bit 4
    bool treePrinting = false;         // the estimate tree view prints or previews
    bool estimateFile = true;          // the file kind is 0
    bool modified = false;             // the program-wide modified flag
};

struct CommandRule
{
    bool enabled = true;
    std::optional<int> check; // set for commands shown with a check mark
};

// The rule of command id; std::nullopt for a command the view gives no rule (it stays enabled).
std::optional<CommandRule> DetailCommandRule(int id, const DetailViewState& s);

} // namespace detail
