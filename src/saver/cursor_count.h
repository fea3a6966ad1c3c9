#pragma once
// The pair that hides the pointer for the saver's run and gives it back at its end,
// whatever the display count was before the saver started.
#include <cstdint>

namespace glimmerfen {

class CursorApi;

// Lowers the display count once; if the count is still 0 or more, lowers it that count
// plus one more times, which leaves it at exactly -1. A count that was already negative is
// lowered by one only.
void hide_cursor_for_run(CursorApi& api);

// Raises the display count once; if it is still negative, raises it as many more times as
// its magnitude, which leaves it at exactly 0.
void show_cursor_after_run(CursorApi& api);

}  // namespace glimmerfen
