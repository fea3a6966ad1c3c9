#pragma once
// The cursor calls over X11 and Qt.
#include "cursor_api.h"

namespace glimmerfen {

class XConnection;

class X11CursorApi final : public CursorApi {
public:
    explicit X11CursorApi(XConnection& x) : x_(x) {}
    ~X11CursorApi() override;

    // The count is the program's own, starting at 0 as a fresh process's does. While it is
    // negative a blank cursor stands over every window of the program; the other clients'
    // windows keep theirs.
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
    std::int32_t count_ = 0;
    bool blank_ = false;
};

}  // namespace glimmerfen
