// Command ids of the detail view and its frame (the program's resource numbers).
#pragma once

namespace detail {

inline constexpr int IDM_LOWERWINDOW = 153;      // 下の階層へ
inline constexpr int IDM_UPPERWINDOW = 156;      // 上の階層へ
inline constexpr int ID_LOWER_DETAIL = 32788;    // 下層明細: open or create the lower level
inline constexpr int ID_WORKTYPE_COMBO = 32835;  // drop down the work-type combo
inline constexpr int ID_SAVE_SPLIT_POS = 32792;  // 標準位置として保存
inline constexpr int ID_RESET_SPLIT_POS = 32793; // 標準位置に設定
inline constexpr int ID_CONTEXT_HELP = 32794;    // help on the view, at the last context menu's point
inline constexpr int ID_CONTEXT_HELP_9 = 32802;  // the same for the popup of index 9
inline constexpr int ID_FRAME_HELP = 32862;      // help on the window, where the frame's menu opened

// Private messages of the detail frame.
inline constexpr unsigned kSettingsChangedMessage = 0x40C; // WM_USER + 12: the estimate's settings changed
// Private message of the detail view: paste a text a given number of times (payload: the text as a
// std::string, freed with the message).
inline constexpr unsigned kPasteRepeatedMessage = 0x40F; // WM_USER + 15

} // namespace detail
