#pragma once
// Whether a window manager that follows the extended window-manager hints runs and
// announces the named hint in _NET_SUPPORTED.
struct _XDisplay;

namespace glimmerfen {

bool window_manager_supports(_XDisplay* display, const char* hint);

}  // namespace glimmerfen
