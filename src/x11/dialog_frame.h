#pragma once
// The settings dialog's frame under a window manager: what the dialog asks of it, and the
// frame it gets, known before the dialog is first shown so that the dialog can be centred
// by its outer size.
#include <chrono>

#include "rules/win_types.h"

namespace glimmerfen {

// The frame's widths around the client area, in pixels; all 0 without a window manager.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// For a top-level window that has not been mapped yet. Asks the window manager for a
// frame with a title and a border and nothing else: no window menu, no minimise,
// maximise or close function or button, no resizing (Motif hints), as for a dialog
// (the window type); how much of it a manager grants is its own affair. Then asks for the
// frame it will put around the window (_NET_REQUEST_FRAME_EXTENTS) and waits up to
// `answer_within` for the answer. Opens a connection of its own to $DISPLAY.
FrameExtents prepare_dialog_frame(HWND window, std::chrono::milliseconds answer_within);

}  // namespace glimmerfen
