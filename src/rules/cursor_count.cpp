/*
 * Steps the display count across zero, guided by the first call's result.
 */
#include "cursor_count.h"

namespace glimmerfen {

void hide_cursor_for_run(CursorDisplayCount& api) {
    const std::int32_t c = api.ShowCursor(false);
    // From 2, three more calls: 1, 0, -1.
    if (c >= 0)
        for (std::int32_t i = 0; i <= c; ++i) api.ShowCursor(false);
}

void show_cursor_after_run(CursorDisplayCount& api) {
    const std::int32_t c = api.ShowCursor(true);
    // From -2, two more: -1, 0.
    if (c < 0)
        for (std::int32_t i = 1; i <= -c; ++i) api.ShowCursor(true);
}

}  // namespace glimmerfen
