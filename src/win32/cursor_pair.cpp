// The shared interface comes first: windows.h defines its constant names as macros.
#include "desktop/cursor_api.h"
#include "saver/cursor_count.h"

#include <windows.h>

#include "cursor_pair.h"

namespace glimmerfen::win32 {
namespace {

// Only the display count is asked of it; the saver reads positions itself.
class WindowsCursor final : public glimmerfen::CursorApi {
public:
    std::int32_t ShowCursor(bool show) override { return ::ShowCursor(show ? TRUE : FALSE); }
    bool GetCursorPos(glimmerfen::POINT&) override { return false; }
    bool GetCaretPos(glimmerfen::POINT&) override { return false; }
    bool SetWindowPos(glimmerfen::HWND, glimmerfen::HWND, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::uint32_t) override {
        return false;
    }
};

}  // namespace

void hide_cursor_for_run() {
    WindowsCursor api;
    glimmerfen::hide_cursor_for_run(api);
}

void show_cursor_after_run() {
    WindowsCursor api;
    glimmerfen::show_cursor_after_run(api);
}

}  // namespace glimmerfen::win32
