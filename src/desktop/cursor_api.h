#pragma once
// The Windows calls of the saver's start and exit: the pointer's display count, the
// pointer and caret positions, and raising a window above the others.
#include <cstdint>

#include "rules/cursor_count.h"
#include "rules/win_types.h"

namespace glimmerfen {

// SetWindowPos's insert-after handles and flags, with their Windows values.
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;

// ShowCursor, the display count's call, comes from CursorDisplayCount.
class CursorApi : public CursorDisplayCount {
public:
    // The pointer's position in screen pixels; false (and `point` untouched) on failure.
    virtual bool GetCursorPos(POINT& point) = 0;
    // The caret's position in its window's client coordinates; false on failure.
    virtual bool GetCaretPos(POINT& point) = 0;
    // Places `window` in the stacking order after `insert_after` (HWND_TOPMOST: above all
    // windows that are not topmost), moved and sized unless the flags say otherwise.
    virtual bool SetWindowPos(HWND window, HWND insert_after, std::int32_t x, std::int32_t y, std::int32_t cx,
                              std::int32_t cy, std::uint32_t flags) = 0;
};

}  // namespace glimmerfen
