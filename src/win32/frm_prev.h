#pragma once
// The preview: the fixed picture stretched over the host's preview pane, as a child of it.
#include <windows.h>

namespace glimmerfen::win32 {

// Runs until the pane goes; the process's exit status. A handle that names no window ends
// it at once: nothing could ever close a preview placed nowhere.
int run_preview(HWND pane);

}  // namespace glimmerfen::win32
