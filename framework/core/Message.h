// One window message: its number, the two integer parameters and an owned payload.
#pragma once

#include "framework/core/Payload.h"

#include <cstdint>

namespace framework {

inline constexpr unsigned WM_USER = 0x400;

// Integers travel in wParam/lParam as the message tables give them; anything that would have been
// a pointer (a change notice, a window) travels in the payload as an owned value or a QPointer,
// so that it is freed with the message and never dangles.
struct Message
{
    unsigned id = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
    Payload payload;
};

} // namespace framework
