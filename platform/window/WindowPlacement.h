// Saved placement of a top-level window, laid out like the Windows WINDOWPLACEMENT record
// so that the profile keeps its 11 values under their familiar names.
#pragma once

namespace platform {

// All coordinates in device pixels of the virtual desktop. Plain data; any value is accepted.
struct WindowPlacement
{
    int length = 0; // record size as stored; 0 until a placement was saved
    int flags = 0;
    int showCmd = 0; // 1 normal, 2 minimised, 3 maximised (Windows show commands)
    int ptMinPosition_x = 0;
    int ptMinPosition_y = 0;
    int ptMaxPosition_x = 0;
    int ptMaxPosition_y = 0;
    int rcNormalPosition_left = 0;
    int rcNormalPosition_top = 0;
    int rcNormalPosition_right = 0;
    int rcNormalPosition_bottom = 0;

    bool operator==(const WindowPlacement&) const = default;
};

} // namespace platform
