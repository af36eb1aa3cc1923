// How a work type's detail window opens: in a window of its own, in the one the tree shows beside it,
// or as the file's setting ("新しいウインドウで開く") says. Travels from the tree's keys and mouse, the
// detail window's level moves and the restored window state to the tree, which decides.
#pragma once

namespace framework {

enum class WindowOpen { AsSetting = -1, Reuse = 0, NewWindow = 1 };

} // namespace framework
