#pragma once
// The Windows calls the preview is written with: a window's rectangle, its style word, its
// parent, and a message posted to it. Handles are X11 window ids (see win_types.h).
#include <cstdint>

#include "rules/win_types.h"

namespace glimmerfen {

using BOOL = int;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

inline constexpr int GWL_STYLE = -16;
inline constexpr LONG WS_CHILD = 0x40000000;
inline constexpr LONG WS_VISIBLE = 0x10000000;
inline constexpr LONG WS_POPUP = static_cast<LONG>(0x80000000u);
inline constexpr UINT WM_CLOSE = 0x10;

class WindowApi {
public:
    virtual ~WindowApi() = default;
    // The whole window, border included, in screen (root) coordinates. FALSE, and `rect`
    // untouched, when the handle names no window.
    virtual BOOL GetWindowRect(HWND window, RECT* rect) = 0;
    // Only GWL_STYLE is known; anything else, or a window that does not exist, reads 0.
    virtual LONG GetWindowLongA(HWND window, int index) = 0;
    // Returns the previous word, 0 on failure.
    virtual LONG SetWindowLongA(HWND window, int index, LONG value) = 0;
    // Makes `child` a child of `parent` at the parent's top-left corner; returns the old
    // parent, 0 on failure.
    virtual HWND SetParent(HWND child, HWND parent) = 0;
    // Queues the message for the window and returns at once; FALSE when it cannot be queued.
    virtual BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

}  // namespace glimmerfen
