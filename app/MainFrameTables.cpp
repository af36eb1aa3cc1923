// The command table and the layouts of the main window.
#include "app/MainFrameTables.h"

#include "app/CommandIds.h"

#include <algorithm>

namespace app {

namespace {

using K = RibbonElementSpec::Kind;

// Lookups walk this table from the top and stop at the first match, so an id may stand here once:
// FindMainCommand would not reach a second entry, while MainCommandSpecs would still hand it on.
// The strings after the id are menu text, shortcut, button name and icon, in that order. A null
// shortcut leaves the command without a key, and a null button name keeps it off the main window's
// bars: ID_PDF_TEST_OUTPUT has a text but no name, so IsButtonCommand turns it down.
const std::vector<MainCommand> kCommands = {
    // File.
    {ID_FILE_NEW, "新規作成(&N)...", "Ctrl+N", "新規作成", "sp:new"},
    {ID_FILE_NEW_EST, "見積書の新規作成(&E)...", nullptr, "新規見積書", "見"},
    {ID_FILE_NEW_MST, "原本の新規作成(&M)...", nullptr, "新規原本", "原"},
    {ID_FILE_OPEN_MENU, "開く(&O)...", "Ctrl+O", "開く", "sp:open"},
    {ID_FILE_OPEN, "ファイルを開く...", nullptr, "開く", "sp:open"},
    {ID_ESTEDIT, "見積書を開く(&I)...", nullptr, "見積書を開く", "見"},
    {ID_ESTMSTEDIT, "原本を開く(&G)...", nullptr, "原本を開く", "原"},
    {ID_ESTFILE_OPEN_EMPTY, "見積書を開く(&O)", nullptr, nullptr, nullptr},
    {ID_FILE_CLOSE, "閉じる(&C)", nullptr, "閉じる", "sp:close"},
    {ID_FILE_SAVE, "上書き保存(&S)", "Ctrl+S", "上書き保存", "sp:save"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", nullptr, "名前を付けて保存", "名"},
    {ID_EST_FILE_PRINT, "印刷(&P)...", "Ctrl+P", "印刷", "印"},
    {ID_EST_FILE_PRINT_PREVIEW, "印刷プレビュー(&V)", nullptr, "印刷ﾌﾟﾚﾋﾞｭｰ", "プ"},
    {ID_FILE_PRINT_SETUP, "プリンタの設定(&R)...", nullptr, "プリンタの設定", "設"},
    {ID_FILE_CSV, "CSV形式で保存(&T)...", nullptr, "CSV形式で保存", "CSV"},
    {ID_FILE_PDF, "PDF形式で保存(&D)...", nullptr, "PDF形式で保存", "PDF"},
    {ID_PDF_TEST_OUTPUT, "PDFテスト出力", nullptr, nullptr, nullptr},
    {ID_OPTIMIZE_EST, "見積書の最適化(&O)", nullptr, "見積書の最適化", "最"},
    {ID_OPTIMIZE_MST, "原本の最適化(&Z)", nullptr, "原本の最適化", "最"},
    {ID_REPAIR_EST, "見積書の修復(&R)", nullptr, "見積書の修復", "修"},
    {ID_REPAIR_MST, "原本の修復(&P)", nullptr, "原本の修復", "修"},
    {ID_MRU_DELETE, "履歴の削除(&H)...", nullptr, "履歴の削除", "履"},
    {ID_APP_EXIT, "終了(&X)", nullptr, "終了", "終"},
    // Developer items (shown only with "-EDIT").
    {ID_EDIT_COVER_MASTER, "表紙ﾏｽﾀｰ編集(&B)", nullptr, "表紙ﾏｽﾀｰ編集", "表"},
    {ID_DEV_SQL_STATEMENT, "SQLｽﾃｰﾄﾒﾝﾄ(&Q)", nullptr, "SQL", "SQL"},
    {ID_DEV_COVER_TEST, "表紙テスト(&J)", nullptr, "表紙テスト", "テ"},
    {ID_DEV_COVER_ITEM_DIALOG, "表紙ｱｲﾃﾑﾀﾞｲｱﾛｸﾞ(&Y)", nullptr, "表紙ｱｲﾃﾑ", "ア"},
    {ID_DEV_PASTE_REPEAT, "現在のアイテムを連続貼り付け(&L)", nullptr, "連続貼り付け", "連"},
    {ID_DEV_GRID_SETTINGS, "グリッド設定(&F)", nullptr, "グリッド設定", "グ"},
    // Edit.
    {ID_LINE_UNDO, "[行]元に戻す(&U)", "Ctrl+Z", "[行]元に戻す", "sp:undo"},
    {ID_EDIT_UNDO, "元に戻す", nullptr, "元に戻す", "sp:undo"},
    {ID_EDIT_CUT, "切り取り(&T)", "Ctrl+X", "切取り", "切"},
    {ID_EDIT_COPY, "コピー(&C)", "Ctrl+C", "コピー", "写"},
    {ID_EDIT_PASTE, "貼り付け(&P)", "Ctrl+V", "貼り付け", "貼"},
    {ID_EDIT_CLEAR, "削除", nullptr, "削除", "削"},
    {ID_EDITCTRL_EXPASTE_MBAR, "貼り付け[回数指定](&R)...", "Ctrl+B", "貼り付け[回数指定]", "回"},
    {ID_SAILINECUT, "行切取り(&K)", nullptr, "行切取り", "行切"},
    {ID_LINECOPY, "行コピー(&Y)", nullptr, "行コピー", "行写"},
    {ID_SAILINEPASTE, "行貼り付け(&V)", nullptr, "行貼り付け", "行貼"},
    {ID_SAILINEPASTE_EX, "[行]拡張貼り付け(&E)...", "Ctrl+F", "[行]拡張貼り付け", "拡"},
    {ID_SAI_LIST_INS, "行挿入(&I)", nullptr, "行挿入", "挿"},
    {ID_SAI_LINE_DEL, "行削除(&D)", nullptr, "行削除", "行削"},
    {ID_SAILINECLS, "行消去(&L)", nullptr, "行消去", "消"},
    {ID_LINE_MOVE, "[行]移動(&M)", "Ctrl+R", "[行]移動", "移"},
    {IDM_SELECTALL, "すべて選択(&A)", nullptr, "すべて選択", "全"},
    {ID_FIND_STR, "検索(&Q)...", "Alt+F3", "検索", "検"},
    {ID_FIND_STR_NEXT, "次を検索(&X)", "F3", "次を検索", "次"},
    {ID_FIND_STR_PREV, "前を検索(&Z)", "Shift+F3", "前を検索", "前"},
    // Special lines.
    {IDM_FREELINE, "注釈行設定(&F)", nullptr, "注釈行設定", "注"},
    {IDM_CALCSTART, "小小計開始設定(&S)", nullptr, "小小計開始設定", "小始"},
    {IDM_CALCEND, "小小計終了設定(&E)", nullptr, "小小計終了設定", "小終"},
    {IDM_CALCSET, "小小計範囲設定(&R)", nullptr, "小小計範囲設定", "小範"},
    {IDM_TANKA_START, "単価開始設定(&T)", nullptr, "単価開始設定", "単始"},
    {IDM_TANKA_END, "単価終了設定(&N)", nullptr, "単価終了設定", "単終"},
    {IDM_TANKA_SET, "単価範囲設定(&A)", nullptr, "単価範囲設定", "単範"},
    {IDM_DISCOUNTLINE, "値引行設定(&D)", nullptr, "値引行設定", "値"},
    {IDM_FLAG1_DEL, "特殊設定の取消(&C)", nullptr, "左の特殊設定の取消", "取"},
    // Calculation.
    {ID_SP_TANKACALC, "単価掛率(&T)...", nullptr, "単価掛率", "単掛"},
    {ID_SP_RIEKICALC, "利益率掛率(&R)...", nullptr, "利益率掛率", "利掛"},
    {ID_SP_MARUME, "丸め処理(&M)...", nullptr, "丸め処理", "丸"},
    {ID_SU_KAKE, "数量掛率(&Q)...", nullptr, "数量掛率", "数掛"},
    {ID_SIM_TANKACALC, "単価掛率ｼﾐｭﾚｰﾄ(&U)...", nullptr, "単価掛率ｼﾐｭﾚｰﾄ", "単シ"},
    {ID_SIM_RIEKICALC, "利益率掛率ｼﾐｭﾚｰﾄ(&P)...", nullptr, "利益率掛率ｼﾐｭﾚｰﾄ", "利シ"},
    {ID_TREERECALC, "再計算(&C)", nullptr, "再計算", "再"},
    {ID_LIST_CHECK, "確認(&K)", nullptr, "確認", "確"},
    {ID_CALC, "電卓(&A)", nullptr, "電卓", "sp:calc"},
    {ID_LINE_CALC, "計算式電卓(&F)...", nullptr, "計算式電卓", "式"},
    // View.
    {IDM_SHOWTREEWINDOW, "階層ウインドウ(&H)", nullptr, "階層ｳｲﾝﾄﾞｳ", "階"},
    {ID_ESTMSTSHOW, "原本台帳ペイン(&M)", nullptr, "原本台帳ペイン", "原"},
    {ID_MF_TANIDLGSHOW_N, "単位台帳ペイン(&U)", "Ctrl+T", "単位台帳ペイン", "単"},
    {ID_MF_STRDLGSHOW, "単語台帳ペイン(&W)", nullptr, "単語台帳ペイン", "語"},
    {ID_SHOW_MASTER_LEDGER, "原本台帳(&G)", "Alt+G", "原本台帳", "原台"},
    {ID_SHOW_UNIT_LEDGER, "単位台帳(&T)", "Alt+T", "単位台帳", "単台"},
    {ID_SHOW_WORD_LEDGER, "単語台帳(&S)", "Alt+S", "単語台帳", "語台"},
    {ID_TOGGLE_UNIT_LEDGER, "単位ﾏｽﾀｰの表示/非表示(&N)", nullptr, "単位ﾏｽﾀｰ", "単"},
    {ID_TOGGLE_WORD_LEDGER, "文字列ﾏｽﾀｰの表示/非表示(&R)", nullptr, "文字列ﾏｽﾀｰ", "文"},
    {ID_VIEW_CUSTOMIZE, "カスタマイズ...", nullptr, "カスタマイズ", nullptr},
    // Tools.
    {IDM_SYSTEMSET, "システム設定(&S)...", nullptr, "システム設定", "sp:settings"},
    {IDM_ESTTREESYSTEMSET, "見積書の設定(&E)...", nullptr, "見積書の設定", "設"},
    {ID_KOSYUSET, "工種別設定(&K)", nullptr, "工種別設定", "工"},
    {ID_LTABCOPYSET, "行コピー項目の設定(&C)...", nullptr, "行コピー項目", "写設"},
    {ID_LTABPASTSET, "行貼り付け項目の設定(&P)...", nullptr, "行貼り付け項目", "貼設"},
    {ID_TOOLBAR_SETTINGS, "ツールバー(&B)...", nullptr, "ツールバー", "ツ"},
    {ID_TOOLBAR_CUSTOM, "ツールバーカスタマイズ(&U)", nullptr, "ツールバーカスタマイズ", "ツ"},
    {32924, "標準ツールバー(&S)", nullptr, nullptr, nullptr},
    {32925, "画面移動ツールバー(&M)", nullptr, nullptr, nullptr},
    {32926, "計算ツールバー(&C)", nullptr, nullptr, nullptr},
    {32927, "編集ツールバー(&E)", nullptr, nullptr, nullptr},
    {32928, "特殊ツールバー(&P)", nullptr, nullptr, nullptr},
    {32929, "表示ツールバー(&V)", nullptr, nullptr, nullptr},
    {ID_HYOSINEWMAKE, "表紙の新規作成(&H)", nullptr, "表紙の新規作成", "表"},
    {IDM_NEWLOWERLIST, "下層明細(&L)", nullptr, "下層明細", "下"},
    // Window.
    {ID_WINDOW_CASCADE_N, "重ねて表示(&C)", nullptr, "重ねて表示", "重"},
    {ID_WINDOW_TILE_HORZ_N, "上下に並べて表示(&H)", nullptr, "上下に並べて表示", "上下"},
    {ID_WINDOW_TILE_VERT_N, "左右に並べて表示(&V)", nullptr, "左右に並べて表示", "左右"},
    {IDM_WINDOW_SLT, "ウインドウ一覧(&L)...", nullptr, "ｳｲﾝﾄﾞｳ一覧", "一"},
    {ID_WINDOW_MANAGER, "ウインドウ(&W)...", nullptr, "ウインドウ", "窓"},
    // Help.
    {ID_HELP, "ヘルプ(&H)", "F1", "ヘルプ", "sp:help"},
    {ID_HELP_INDEX, "ガイドブック(&G)", nullptr, "ﾍﾙﾌﾟの目次", "目"},
    {ID_HELP_FINDER, "ﾍﾙﾌﾟﾄﾋﾟｯｸの検索", nullptr, "ﾍﾙﾌﾟﾄﾋﾟｯｸの検索", nullptr},
    {ID_HELP_57669, "ヘルプ", nullptr, nullptr, nullptr},
    {ID_HELP_57671, "ヘルプ", nullptr, nullptr, nullptr},
    {ID_APP_ABOUT, "バージョン情報(&A)...", nullptr, "ﾊﾞｰｼﾞｮﾝ情報", "sp:about"},
    // Tree pane.
    {IDM_UPPERWINDOW, "上の階層(&U)", nullptr, "上の階層", "sp:up"},
    {IDM_LOWERWINDOW, "下の階層(&D)", nullptr, "下の階層", "sp:down"},
    {ID_OPEN_SELECTED, "細目表示(&O)", nullptr, "細目表示", "細"},
    {ID_OPEN_MASTER, "原本選択(&M)", nullptr, "原本選択", "原"},
    {ID_PANE_NEW_MENU, "新規作成", nullptr, "新規作成", "新"},
    {ID_WORKTYPE_ABOVE, "上に作成(&A)", nullptr, "上に作成", nullptr},
    {ID_WORKTYPE_BELOW, "下に作成(&B)", nullptr, "下に作成", nullptr},
    {ID_WORKTYPE_INSIDE, "中に作成(&I)", nullptr, "中に作成", nullptr},
    {ID_WORKTYPE_DELETE, "工種の削除(&D)", nullptr, "工種の削除", "削"},
    {ID_UNDO_ALL, "元に戻す(&U)", nullptr, "元に戻す", "sp:undo"},
    {ID_PANE_SHOW_TREE, "階層表示", nullptr, "階層表示", "階"},
    {ID_PANE_PROPERTIES, "プロパティ...", nullptr, "プロパティ", nullptr},
    {ID_PANE_137, "", nullptr, nullptr, nullptr},
    {ID_PANE_138, "", nullptr, nullptr, nullptr},
};

// These ids have entries here and in kListWindowCommands but none in kCommands, so
// MainCommandSpecs leaves them out and IsButtonCommand answers false for them. The two lists run
// in step, the print first and its preview second, and differ in their texts and icons alone; a
// change to the order or the ids of one has to be made in the other too.
const std::vector<MainCommand> kCoverWindowCommands = {
    {ID_EST_FILE_PRINT_K, "表紙の印刷(&K)...", nullptr, "表紙の印刷", "表"}, // Ctrl+P in a cover window
    {ID_EST_FILE_PRINT_PREVIEW_K, "表紙の印刷プレビュー(&W)", nullptr, "表紙の印刷ﾌﾟﾚﾋﾞｭｰ", "表"},
};

// The same two commands while a list leads: its work type printed.
const std::vector<MainCommand> kListWindowCommands = {
    {ID_EST_FILE_PRINT_K, "工種の印刷(&K)...", nullptr, "工種の印刷", "工"},
    {ID_EST_FILE_PRINT_PREVIEW_K, "工種の印刷プレビュー(&W)", nullptr, "工種の印刷ﾌﾟﾚﾋﾞｭｰ", "工"},
};

// Commands of the table that no button of the main window's bars carries: the main window's route never
// reaches the tree pane, whose own bar runs them, and the main window takes the help ones and does nothing.
const int kNoMainButton[] = {ID_PANE_PROPERTIES, ID_PANE_SHOW_TREE, ID_OPEN_MASTER, ID_PANE_NEW_MENU,
                             ID_HELP_FINDER};

// The node holds the id and no text, so a menu entry's wording is changed in the command table and
// not in the menu. The id must not be 0: with no title and no kind beside it, such a node would be
// the same as the one separator() makes.
MenuNode item(int id)
{
    return MenuNode{id, nullptr, {}, nullptr};
}
// A separator is recognised by what it lacks: the default node has id 0, a null title and a null
// dynamic. Giving MenuNode a different default for one of these would turn the separators of
// kMenus into something else.
MenuNode separator()
{
    return MenuNode{};
}
// The title pointer is stored as it is, so it must outlive the menu tree; the string literals
// passed below do. The children arrive by value and are moved into the node, which spares a second
// deep copy of nested popups such as ファイルの保守 inside ファイル.
MenuNode popup(const char* title, std::vector<MenuNode> children)
{
    return MenuNode{0, title, std::move(children), nullptr};
}
// The node is a leaf that marks a position: what is built at run time goes where it stands. kMenus
// uses it for "recent" just before the exit entry, and for "bars" and "looks" as the sole child of
// their popups. The word is the whole link to the code that fills the place, so both sides must
// spell it alike.
MenuNode dynamicEntries(const char* kind)
{
    return MenuNode{0, nullptr, {}, kind};
}

// The access keys within one popup have to differ. ファイル takes seventeen letters for its own
// entries and leaves K and W free for the print commands of kCoverWindowCommands and
// kListWindowCommands, and B, Q, J, Y, L and F for the developer commands of the table; Z is the
// one letter none of them uses. Among the popup titles G is avoided as well as S and T, since
// Alt+G is the shortcut of the master ledger.
const std::vector<MenuNode> kMenus = {
    popup("ファイル(&F)",
          {item(ID_FILE_NEW),
           item(ID_FILE_NEW_EST),
           item(ID_FILE_NEW_MST),
           separator(),
           item(ID_FILE_OPEN_MENU),
           item(ID_ESTEDIT),
           item(ID_ESTMSTEDIT),
           item(ID_FILE_CLOSE),
           separator(),
           item(ID_FILE_SAVE),
           item(ID_FILE_SAVE_AS),
           separator(),
           item(ID_EST_FILE_PRINT),
           item(ID_EST_FILE_PRINT_PREVIEW),
           item(ID_FILE_PRINT_SETUP),
           separator(),
           item(ID_FILE_CSV),
           item(ID_FILE_PDF),
           separator(),
           popup("ファイルの保守(&U)", {item(ID_OPTIMIZE_EST), item(ID_OPTIMIZE_MST), separator(),
                                        item(ID_REPAIR_EST), item(ID_REPAIR_MST)}),
           item(ID_MRU_DELETE),
           separator(),
           dynamicEntries("recent"),
           item(ID_APP_EXIT)}),
    popup("編集(&E)", {item(ID_LINE_UNDO),
                       separator(),
                       item(ID_EDIT_CUT),
                       item(ID_EDIT_COPY),
                       item(ID_EDIT_PASTE),
                       item(ID_EDITCTRL_EXPASTE_MBAR),
                       separator(),
                       item(ID_SAILINECUT),
                       item(ID_LINECOPY),
                       item(ID_SAILINEPASTE),
                       item(ID_SAILINEPASTE_EX),
                       item(ID_SAI_LIST_INS),
                       item(ID_SAI_LINE_DEL),
                       item(ID_SAILINECLS),
                       separator(),
                       item(IDM_SELECTALL),
                       separator(),
                       item(ID_FIND_STR),
                       item(ID_FIND_STR_NEXT),
                       item(ID_FIND_STR_PREV)}),
    popup("表示(&V)",
          {popup("ツールバーとドッキング ウインドウ(&B)", {dynamicEntries("bars")}), separator(),
           item(IDM_SHOWTREEWINDOW), item(ID_ESTMSTSHOW), item(ID_MF_TANIDLGSHOW_N), item(ID_MF_STRDLGSHOW),
           separator(), item(ID_SHOW_MASTER_LEDGER), item(ID_SHOW_UNIT_LEDGER), item(ID_SHOW_WORD_LEDGER),
           item(ID_TOGGLE_UNIT_LEDGER), item(ID_TOGGLE_WORD_LEDGER), separator(),
           popup("アプリケーションの外観(&L)", {dynamicEntries("looks")})}),
    popup("計算(&C)",
          {item(ID_SP_TANKACALC), item(ID_SP_RIEKICALC), item(ID_SP_MARUME), item(ID_SU_KAKE), separator(),
           item(ID_SIM_TANKACALC), item(ID_SIM_RIEKICALC), separator(), item(ID_TREERECALC),
           item(ID_LIST_CHECK), separator(), item(ID_CALC), item(ID_LINE_CALC)}),
    // Neither 特殊 nor ツール takes S or T: Alt+S and Alt+T open the word and the unit ledger.
    popup("特殊(&P)",
          {item(IDM_FREELINE), separator(), item(IDM_CALCSTART), item(IDM_CALCEND), item(IDM_CALCSET),
           separator(), item(IDM_TANKA_START), item(IDM_TANKA_END), item(IDM_TANKA_SET), separator(),
           item(IDM_DISCOUNTLINE), separator(), item(IDM_FLAG1_DEL)}),
    popup("ツール(&O)", {item(IDM_SYSTEMSET), item(IDM_ESTTREESYSTEMSET), item(ID_KOSYUSET), separator(),
                         item(ID_LTABCOPYSET), item(ID_LTABPASTSET), separator(), item(ID_HYOSINEWMAKE),
                         separator(), item(ID_TOOLBAR_SETTINGS), item(ID_TOOLBAR_CUSTOM)}),
    popup("ウインドウ(&W)",
          {item(ID_WINDOW_CASCADE_N), item(ID_WINDOW_TILE_HORZ_N), item(ID_WINDOW_TILE_VERT_N), separator(),
           item(IDM_WINDOW_SLT), item(ID_WINDOW_MANAGER)}),
    popup("ヘルプ(&H)", {item(ID_HELP), item(ID_HELP_INDEX), separator(), item(ID_APP_ABOUT)}),
};

const std::vector<ToolBarSpec> kToolBars = {
    {128,
     "標準",
     {ID_FILE_NEW, ID_FILE_OPEN_MENU, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
      ID_EDITCTRL_EXPASTE_MBAR, 0, ID_EST_FILE_PRINT, ID_EST_FILE_PRINT_PREVIEW, 0, ID_APP_ABOUT, ID_HELP},
     "標準(&S)"},
    {582,
     "計算",
     {ID_SP_TANKACALC, ID_SP_RIEKICALC, ID_SP_MARUME, 0, ID_SIM_TANKACALC, ID_SIM_RIEKICALC, 0, ID_TREERECALC,
      ID_CALC, ID_LINE_CALC},
     "計算(&C)"},
    {555,
     "特殊",
     {IDM_FREELINE, IDM_CALCSTART, IDM_CALCEND, IDM_CALCSET, IDM_TANKA_START, IDM_TANKA_END, IDM_TANKA_SET,
      IDM_DISCOUNTLINE, IDM_FLAG1_DEL},
     "特殊(&P)"},
    {584,
     "編集",
     {ID_LINE_UNDO, 0, ID_SAILINECUT, ID_LINECOPY, ID_SAILINEPASTE, ID_SAILINEPASTE_EX, ID_SAI_LIST_INS,
      ID_SAI_LINE_DEL, ID_SAILINECLS, 0, ID_FIND_STR, ID_FIND_STR_NEXT, ID_FIND_STR_PREV},
     "編集(&E)"},
    {586,
     "表示",
     {IDM_SHOWTREEWINDOW, ID_SHOW_MASTER_LEDGER, ID_SHOW_UNIT_LEDGER, ID_SHOW_WORD_LEDGER},
     "表示(&V)"},
    {589,
     "ウインドウ",
     {ID_WINDOW_CASCADE_N, ID_WINDOW_TILE_HORZ_N, ID_WINDOW_TILE_VERT_N, 0, IDM_WINDOW_SLT},
     "ウインドウ(&I)"},
    {550,
     "ウインドウ",
     {ID_EDIT_COVER_MASTER, ID_DEV_SQL_STATEMENT, ID_DEV_COVER_TEST, ID_DEV_COVER_ITEM_DIALOG,
      ID_DEV_PASTE_REPEAT, ID_DEV_GRID_SETTINGS},
     "ウインドウ(&D)"},
};

const std::vector<PaneMenuText> kPaneMenuTexts = {
    {"TreePane", "工種階層(&H)"},
    {"MstPane", "原本台帳(&M)"},
    {"TaniPane", "単位台帳(&U)"},
    {"StrPane", "単語台帳(&W)"},
};

// Used for elements that run a command. The two ribbon elements that stand for no single command,
// the undo label and the look menu, are written out with their kind and id 0 instead.
RibbonElementSpec large(int id)
{
    return {K::Large, id};
}
RibbonElementSpec small(int id)
{
    return {K::Small, id};
}

// The nesting is category, panel, element, and the order is the order on screen. Because the
// application button takes number 0, 編集, the second entry, is category 2; putting a category in
// front of it would shift the number of each one that follows. Commands without an element here,
// such as ID_FILE_PRINT_SETUP, are still reached through the ファイル popup of kMenus.
const std::vector<RibbonCategorySpec> kRibbon = {
    {"ホーム",
     {{"ファイル",
       {large(ID_FILE_NEW), large(ID_FILE_OPEN_MENU), large(ID_FILE_SAVE), small(ID_FILE_SAVE_AS),
        small(ID_FILE_CLOSE)}},
      {"クリップボード",
       {large(ID_EDIT_PASTE), small(ID_EDIT_CUT), small(ID_EDIT_COPY), small(ID_EDITCTRL_EXPASTE_MBAR)}},
      {"印刷",
       {large(ID_EST_FILE_PRINT), small(ID_EST_FILE_PRINT_PREVIEW), small(ID_FILE_CSV),
        small(ID_FILE_PDF)}}}},
    {"編集",
     {{"検索", {large(ID_FIND_STR), small(ID_FIND_STR_NEXT), small(ID_FIND_STR_PREV), small(IDM_SELECTALL)}},
      {"行単位",
       {large(ID_LINE_UNDO),
        {K::UndoLabel, 0},
        small(ID_SAILINECUT),
        small(ID_LINECOPY),
        small(ID_SAILINEPASTE),
        small(ID_SAILINEPASTE_EX),
        small(ID_SAI_LIST_INS),
        small(ID_SAI_LINE_DEL),
        small(ID_SAILINECLS)}}}},
    {"計算",
     {{"掛率", {large(ID_SP_TANKACALC), large(ID_SP_RIEKICALC), small(ID_SP_MARUME), small(ID_SU_KAKE)}},
      {"シミュレート", {large(ID_SIM_TANKACALC), large(ID_SIM_RIEKICALC)}},
      {"計算", {large(ID_TREERECALC), large(ID_LIST_CHECK), large(ID_CALC), large(ID_LINE_CALC)}}}},
    {"特殊",
     {{"注釈・値引", {large(IDM_FREELINE), large(IDM_DISCOUNTLINE), large(IDM_FLAG1_DEL)}},
      {"小小計", {small(IDM_CALCSTART), small(IDM_CALCEND), small(IDM_CALCSET)}},
      {"単価", {small(IDM_TANKA_START), small(IDM_TANKA_END), small(IDM_TANKA_SET)}}}},
    {"表示",
     {{"ペイン",
       {large(IDM_SHOWTREEWINDOW), small(ID_ESTMSTSHOW), small(ID_MF_TANIDLGSHOW_N),
        small(ID_MF_STRDLGSHOW)}},
      {"台帳",
       {large(ID_SHOW_MASTER_LEDGER), large(ID_SHOW_UNIT_LEDGER), large(ID_SHOW_WORD_LEDGER),
        small(ID_TOGGLE_UNIT_LEDGER), small(ID_TOGGLE_WORD_LEDGER)}},
      {"外観", {{K::LookMenu, 0}}}}},
    {"ツール",
     {{"設定",
       {large(IDM_SYSTEMSET), large(IDM_ESTTREESYSTEMSET), small(ID_KOSYUSET), small(ID_LTABCOPYSET),
        small(ID_LTABPASTSET)}},
      {"表紙", {large(ID_HYOSINEWMAKE)}}}},
    {"ウインドウ",
     {{"ウインドウ",
       {large(ID_WINDOW_CASCADE_N), small(ID_WINDOW_TILE_HORZ_N), small(ID_WINDOW_TILE_VERT_N),
        large(IDM_WINDOW_SLT)}}}},
    {"ヘルプ", {{"ヘルプ", {large(ID_HELP), large(ID_HELP_INDEX), large(ID_APP_ABOUT)}}}},
};

// The three zeros split ten commands into groups of three, two, three and two. ID_PANE_NEW_MENU
// and ID_OPEN_MASTER are on the kNoMainButton list, so the customisation of the main window's bars
// does not offer them and this bar is where they have their buttons.
const std::vector<int> kTreePaneBar = {
    IDM_UPPERWINDOW,  IDM_LOWERWINDOW,    ID_OPEN_SELECTED, 0, ID_EDIT_COPY,   ID_LINECOPY,  0,
    ID_PANE_NEW_MENU, ID_WORKTYPE_DELETE, ID_UNDO_ALL,      0, ID_OPEN_MASTER, ID_FILE_CLOSE};

} // namespace

// The reference stays valid for the life of the program, and the constant table does not change
// under it. The vectors of this file are filled during static initialisation, so neither this
// function nor the others that read them may be called from a static initialiser of another source
// file, where they could still be empty.
const std::vector<MainCommand>& MainCommandTable()
{
    return kCommands;
}

const std::vector<MainCommand>& CoverWindowCommands()
{
    return kCoverWindowCommands;
}

// The ids are those of CoverWindowCommands, so an id alone does not tell which text applies: the
// caller has to know whether a cover or a list leads.
const std::vector<MainCommand>& ListWindowCommands()
{
    return kListWindowCommands;
}

// Decides what a toolbar may carry. The id must be in the table, have a button name that is
// neither null nor empty, and be absent from kNoMainButton. ID_HELP_FINDER, for instance, has a
// name and is still refused by that list. Developer commands pass this test; whoever must hide
// them asks IsDeveloperCommand as well, as CMainFrame::initToolbarLayout does when it filters a
// stored layout.
bool IsButtonCommand(int id)
{
    const MainCommand* command = FindMainCommand(id);
    // The order of the tests matters: the entry is checked before its button is read, and the
    // button pointer before its first character.
    return command && command->button && *command->button &&
           std::find(std::begin(kNoMainButton), std::end(kNoMainButton), id) == std::end(kNoMainButton);
}

// A linear search, which returns the address of the entry inside kCommands and not a copy, so the
// pointer stays good for the whole run. Null is an ordinary answer for an id the table lacks, for
// example a print command of a cover window, and callers must test for it.
const MainCommand* FindMainCommand(int id)
{
    const auto it =
        std::find_if(kCommands.begin(), kCommands.end(), [id](const MainCommand& c) { return c.id == id; });
    return it == kCommands.end() ? nullptr : &*it;
}

// Membership is read from the developer toolbar itself instead of a second list, so adding a
// button to that bar also makes its command a developer command everywhere this is asked.
bool IsDeveloperCommand(int id)
{
    // Taking the last bar ties this to the order of kToolBars: a bar appended after the developer
    // one would silently become the set of hidden commands.
    const std::vector<int>& developers = kToolBars.back().ids; // the developer toolbar's buttons
    // 0 stands for a separator in a bar's ids. The developer bar has none at present, but with one
    // added, 0 would otherwise count as a developer command.
    return id != 0 && std::find(developers.begin(), developers.end(), id) != developers.end();
}

// Builds a fresh list at each call, in table order, for the action set of the main window. The
// commands of cover and list windows are not part of it.
std::vector<framework::CommandSpec> MainCommandSpecs()
{
    std::vector<framework::CommandSpec> specs;
    specs.reserve(kCommands.size());
    // Icon and button name change places here: MainCommand keeps the button before the icon, while
    // the initialiser below passes the icon first.
    for (const MainCommand& c : kCommands)
        specs.push_back({c.id, c.text, c.shortcut, c.icon, c.button});
    return specs;
}

const std::vector<MenuNode>& MainMenus()
{
    return kMenus;
}

// Includes the developer toolbar, so a caller that makes bars from this list has to leave that
// last one out itself when the developer switch is off.
const std::vector<ToolBarSpec>& MainToolBars()
{
    return kToolBars;
}

const std::vector<PaneMenuText>& PaneMenuTexts()
{
    return kPaneMenuTexts;
}

const std::vector<RibbonCategorySpec>& RibbonCategories()
{
    return kRibbon;
}

const std::vector<int>& TreePaneToolBar()
{
    return kTreePaneBar;
}

// Ids 205 to 210 and 215 to 219 have a text; 211 to 214 fall to the default and give null, as does
// a number outside the range. Callers must test the result before making a string of it. The
// access keys 2, X, W, 3, 5, 8, B, K, S, A and 7 all differ, since the looks share one submenu.
const char* ApplicationLookText(int id)
{
    switch (id) {
    case 205:
        return "Windows 2000(&2)";
    case 206:
        return "Office XP(&X)";
    case 207:
        return "Windows XP(&W)";
    case 208:
        return "Office 2003(&3)";
    case 209:
        return "Visual Studio 2005(&5)";
    case 210:
        return "Visual Studio 2008(&8)";
    case 215:
        return "Office 2007 (ブルー スタイル)(&B)";
    case 216:
        return "Office 2007 (ブラック スタイル)(&K)";
    case 217:
        return "Office 2007 (シルバー スタイル)(&S)";
    case 218:
        return "Office 2007 (アクア スタイル)(&A)";
    case 219:
        return "Windows 7(&7)";
    default:
        return nullptr;
    }
}

} // namespace app
