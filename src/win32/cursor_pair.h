#pragma once
// The pointer hidden for the saver's run and given back at its end, by the shared pair of
// display-count rules over Windows' ShowCursor.
namespace glimmerfen::win32 {

void hide_cursor_for_run();
void show_cursor_after_run();

}  // namespace glimmerfen::win32
