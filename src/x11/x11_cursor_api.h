#pragma once
// The cursor calls over X11 and Qt.
#include "desktop/cursor_api.h"
#include "platform/blank_cursor.h"

namespace glimmerfen {

class XConnection;

class X11CursorApi final : public CursorApi {
public:
    explicit X11CursorApi(XConnection& x) : x_(x) {}

    // The count is the program's own (see BlankCursor).
    std::int32_t ShowCursor(bool show) override;
    // Reads the pointer on the root window.
    bool GetCursorPos(POINT& point) override;
    // The program has no text caret: the toolkit's caret stays at (0, 0).
    bool GetCaretPos(POINT& point) override;
    // A window of this program is shown, stacked and placed through the toolkit, so that the
    // toolkit's idea of it stays true; topmost also sets _NET_WM_STATE_ABOVE for a window
    // manager, if one runs. Any other window is mapped and raised through Xlib.
    bool SetWindowPos(HWND window, HWND insert_after, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                      std::uint32_t flags) override;

private:
    XConnection& x_;
    BlankCursor blank_;
};

}  // namespace glimmerfen
