// ViewTreeState: the view state a work type keeps in its TreeData row (scroll positions, cursor,
// frozen columns) and its print switches and captions (the work-type settings).
#pragma once

#include <cstdint>
#include <string>

namespace estdata {
class RecordsetHost;
}

namespace detail {

struct ViewTreeState
{
    long topLine = 0;     // TopDispNo: the vertical position (first shown line)
    int leftPixels = 0;   // LeftDispPos: the horizontal position
    int cursorColumn = 2; // CurPos_x: column index
    long cursorLine = 0;  // CurPos_y
    int cursorSub = 0;    // CurPos_pos
    int frozenColumns = 3;
    // KosyuSetData: read with the state, never written here.
    long printFlag = 0x547;
    std::string uchiwakeStr;
    std::string totalStr;
    std::uint8_t uchiwakeStrFlag = 0;
    std::uint8_t totalStrFlag = 0;
    short lineNoFlag = 0;
    std::string lineNoStr;

    // Reads the row "[KosyuID] = listId" of the file's TreeData: false (state unchanged) when there is
    // none. Database errors propagate as DbException.
    bool Load(estdata::RecordsetHost& records, const std::string& path, long listId);
    // Writes the positions, the cursor and the frozen columns into that row without raising the file's
    // modified flag: display state is no edit. False when there is no row.
    bool Save(estdata::RecordsetHost& records, const std::string& path, long listId) const;
};

} // namespace detail
