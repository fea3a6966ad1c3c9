#pragma once
// The preview mode on the real platform: the set-up, the watch for the pane's end, and the
// end of the process once the preview window is unloaded.
#include <cstdint>

#include "window_twips.h"

namespace glimmerfen {

class XConnection;

// Runs the preview set-up for the pane and keeps it alive until the event loop ends.
// `win` receives the run-state values; true when a window now keeps the process alive.
bool start_preview(XConnection& x, std::int32_t pane_handle, WindowTwips& win);

}  // namespace glimmerfen
