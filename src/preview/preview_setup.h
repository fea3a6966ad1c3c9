#pragma once
// The preview set-up that the start-up routine runs with the host's pane handle.
#include <cstdint>
#include <memory>

#include "frm_prev.h"
#include "rules/win_types.h"
#include "window_twips.h"

namespace glimmerfen {

class WindowApi;

// The window a decoded pane number names: X window ids are unsigned 32-bit.
HWND pane_window(std::int32_t pane_handle);

struct PreviewStart {
    WindowTwips win;                // the run-state values the set-up worked out
    std::unique_ptr<frmPrev> form;  // loaded, inside the pane and shown; null without a pane
};

// Measures the pane, loads frmPrev, makes it the pane's child and shows it. A handle that
// names no window (0 among them) loads nothing: the window would have no size and nothing
// would ever close it.
PreviewStart preview_setup(std::int32_t pane_handle, WindowApi& api, TwipsScale scale);

}  // namespace glimmerfen
