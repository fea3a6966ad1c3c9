#pragma once
// The pair that hides the pointer for the saver's run and gives it back at its end,
// whatever the display count was before the saver started.
#include <cstdint>

namespace glimmerfen {

// The pointer's display count, as the Windows call keeps it.
class CursorDisplayCount {
public:
    virtual ~CursorDisplayCount() = default;
    // Raises (show true) or lowers the display count by one and returns the new count.
    // While the count is negative the pointer is invisible over the program's windows.
    virtual std::int32_t ShowCursor(bool show) = 0;
};

// Lowers the display count once; if the count is still 0 or more, lowers it that count
// plus one more times, which leaves it at exactly -1. A count that was already negative is
// lowered by one only.
void hide_cursor_for_run(CursorDisplayCount& api);

// Raises the display count once; if it is still negative, raises it as many more times as
// its magnitude, which leaves it at exactly 0.
void show_cursor_after_run(CursorDisplayCount& api);

}  // namespace glimmerfen
