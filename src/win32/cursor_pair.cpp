// The shared rule comes first: windows.h defines many names as macros.
#include "rules/cursor_count.h"

#include <windows.h>

#include "cursor_pair.h"

namespace glimmerfen::win32 {
namespace {

class WindowsCursor final : public glimmerfen::CursorDisplayCount {
public:
    std::int32_t ShowCursor(bool show) override { return ::ShowCursor(show ? TRUE : FALSE); }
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
