// Command ids of the main window, its menus, bars, ribbon and tree pane: the program's resource
// numbers under their resource names. Commands without a resource name are named after their text.
#pragma once

namespace app {

// Framework commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_WINDOW_TILE_VERT = 57652;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57666;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_HELP_57669 = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_HELP_57671 = 57671;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_INDICATOR_OVR = 59140;

// Main frame.
inline constexpr int ID_VIEW_CUSTOMIZE = 126;
inline constexpr int ID_WINDOW_MANAGER = 132;
inline constexpr int ID_ESTFILE_OPEN_EMPTY = 136; // "見積書を開く(&O)": consumed, does nothing
inline constexpr int ID_VIEW_APPLOOK_FIRST = 205;
inline constexpr int ID_VIEW_APPLOOK_LAST = 219;
inline constexpr int ID_EDIT_COVER_MASTER = 341; // developer menu "表紙ﾏｽﾀｰ編集"
inline constexpr int ID_LINE_UNDO = 32772;
inline constexpr int ID_ESTEDIT = 32805;
inline constexpr int ID_ESTMSTEDIT = 32806;
inline constexpr int ID_FILE_OPEN_MENU = 32807; // "開く(&O)..." Ctrl+O
inline constexpr int ID_OPTIMIZE_EST = 32808;
inline constexpr int ID_OPTIMIZE_MST = 32809;
inline constexpr int ID_REPAIR_EST = 32810;
inline constexpr int ID_REPAIR_MST = 32811;
inline constexpr int ID_MRU_DELETE = 32812; // "履歴の削除" (application)
inline constexpr int ID_SIM_RIEKICALC = 32820;
inline constexpr int ID_SIM_TANKACALC = 32821;
inline constexpr int ID_TREERECALC = 32822;
inline constexpr int ID_CALC = 32823;
inline constexpr int ID_TOOLBAR_SETTINGS = 32830;
inline constexpr int ID_ESTMSTSHOW = 32831;
inline constexpr int ID_MF_STRDLGSHOW = 32833;
inline constexpr int IDM_SHOWTREEWINDOW = 32834;
inline constexpr int IDM_NEWLOWERLIST = 32836;
inline constexpr int IDM_WINDOW_SLT = 32837;
inline constexpr int ID_SHOW_MASTER_LEDGER = 32838; // "原本台帳" Alt+G
inline constexpr int ID_SHOW_UNIT_LEDGER = 32839;   // "単位台帳" Alt+T
inline constexpr int ID_SHOW_WORD_LEDGER = 32840;   // "単語台帳" Alt+S
inline constexpr int IDM_SYSTEMSET = 32841;
inline constexpr int IDM_ESTTREESYSTEMSET = 32842;
inline constexpr int ID_LTABCOPYSET = 32844;
inline constexpr int ID_LTABPASTSET = 32845;
inline constexpr int ID_FILE_CSV = 32846;
inline constexpr int ID_EST_FILE_PRINT = 32847;
inline constexpr int ID_EST_FILE_PRINT_PREVIEW = 32848;
inline constexpr int ID_EST_FILE_PRINT_K = 33320;         // a cover window's "表紙の印刷"
inline constexpr int ID_EST_FILE_PRINT_PREVIEW_K = 33319; // a cover window's "表紙の印刷プレビュー"
inline constexpr int ID_HYOSINEWMAKE = 32851;
inline constexpr int ID_TOOLBAR_CUSTOM = 32923;     // "ツールバーカスタマイズ"
inline constexpr int ID_TOOLBAR_SHOW_FIRST = 32924; // 32924..32929: the toolbar items of menu 531
inline constexpr int ID_TOOLBAR_SHOW_LAST = 32929;
inline constexpr int ID_DEV_SQL_STATEMENT = 32947;
inline constexpr int ID_DEV_PASTE_REPEAT = 32948;
inline constexpr int ID_DEV_COVER_TEST = 32949;
inline constexpr int ID_DEV_COVER_ITEM_DIALOG = 32950;
inline constexpr int ID_DEV_GRID_SETTINGS = 32951;
inline constexpr int ID_MF_TANIDLGSHOW_N = 32963;
inline constexpr int ID_TOGGLE_UNIT_LEDGER = 33073; // "単位ﾏｽﾀｰの表示/非表示"
inline constexpr int ID_WINDOW_CASCADE_N = 33179;
inline constexpr int ID_WINDOW_TILE_HORZ_N = 33180;
inline constexpr int ID_WINDOW_TILE_VERT_N = 33181;
inline constexpr int ID_FILE_NEW_EST = 33197;
inline constexpr int ID_FILE_NEW_MST = 33198;
inline constexpr int ID_FILE_PDF = 33273;
inline constexpr int ID_PDF_TEST_OUTPUT = 33275;
inline constexpr int ID_TOGGLE_WORD_LEDGER = 59400; // "文字列ﾏｽﾀｰの表示/非表示"

// Tree pane.
inline constexpr int ID_PANE_PROPERTIES = 135;
inline constexpr int ID_PANE_137 = 137;
inline constexpr int ID_PANE_138 = 138;
inline constexpr int IDM_LOWERWINDOW = 153;
inline constexpr int IDM_UPPERWINDOW = 156;
inline constexpr int ID_PANE_SHOW_TREE = 1164;
inline constexpr int ID_OPEN_SELECTED = 32815; // "細目表示"
inline constexpr int ID_OPEN_MASTER = 32873;   // "原本選択"
inline constexpr int ID_PANE_NEW_MENU = 33212;
inline constexpr int ID_WORKTYPE_ABOVE = 33217;  // "上に作成"
inline constexpr int ID_WORKTYPE_BELOW = 33218;  // "下に作成"
inline constexpr int ID_WORKTYPE_INSIDE = 33221; // "中に作成"
inline constexpr int ID_WORKTYPE_DELETE = 33223; // "工種の削除"
inline constexpr int ID_UNDO_ALL = 33231;        // "元に戻す"

// Detail-line and tool commands shown in the menus and bars (handled by the detail view and the tools).
inline constexpr int ID_SAILINECUT = 32773;
inline constexpr int ID_LINECOPY = 32774;
inline constexpr int ID_SAILINEPASTE = 32775;
inline constexpr int ID_SAILINEPASTE_EX = 32776;
inline constexpr int ID_SAI_LIST_INS = 32777;
inline constexpr int ID_SAI_LINE_DEL = 32778;
inline constexpr int ID_SAILINECLS = 32779;
inline constexpr int ID_LINE_MOVE = 32780; // "[行]移動" Ctrl+R
inline constexpr int IDM_FREELINE = 32781;
inline constexpr int IDM_CALCSTART = 32782;
inline constexpr int IDM_CALCEND = 32783;
inline constexpr int IDM_TANKA_START = 32784;
inline constexpr int IDM_TANKA_END = 32785;
inline constexpr int IDM_DISCOUNTLINE = 32786;
inline constexpr int IDM_FLAG1_DEL = 32787;
inline constexpr int IDM_CALCSET = 32789;
inline constexpr int IDM_TANKA_SET = 32790;
inline constexpr int ID_LIST_CHECK = 32796; // "確認": the shown list recalculated
inline constexpr int ID_EDITCTRL_EXPASTE_MBAR = 32801;
inline constexpr int ID_SP_RIEKICALC = 32817;
inline constexpr int ID_SP_TANKACALC = 32818;
inline constexpr int ID_SP_MARUME = 32819;
inline constexpr int IDM_SELECTALL = 32827;
inline constexpr int ID_KOSYUSET = 32843; // "工種別設定" of the shown work type
inline constexpr int ID_FIND_STR = 32829;
inline constexpr int ID_FIND_STR_NEXT = 32939;
inline constexpr int ID_FIND_STR_PREV = 32940;
inline constexpr int ID_SU_KAKE = 33242;
inline constexpr int ID_LINE_CALC = 574;

} // namespace app
  // "計算式電卓": the formula calculator of the detail view's cell
