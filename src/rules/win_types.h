#pragma once
// The few Windows types the system's calls are written with.
#include <cstdint>

namespace glimmerfen {

// A window handle as a number (an X11 window id on X11); 0 means "no window".
using HWND = unsigned long;

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

}  // namespace glimmerfen
