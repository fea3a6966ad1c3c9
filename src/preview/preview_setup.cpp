/*
 * Measures the host's pane, converts its size to twips and, if the pane exists, builds the form
 * inside it. The size is returned either way, and the caller takes ownership of the form.
 */
#include "preview_setup.h"

#include <limits>

#include "desktop/window_api.h"
#include "rules/whole_number.h"

namespace glimmerfen {
namespace {

// Pixels times the factor, rounded a half to even; beyond 32 bits held at the limit.
std::int32_t to_twips(std::int64_t pixels, double factor) {
    try {
        return cint32(static_cast<double>(pixels) * factor);
    } catch (const ConversionError&) {
        // The product's sign picks the limit, so a huge negative size stays negative.
        return pixels * factor < 0 ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int32_t>::max();
    }
}

}  // namespace

// The step through unsigned avoids sign extension: -1 becomes 4294967295.
HWND pane_window(std::int32_t pane_handle) { return static_cast<HWND>(static_cast<std::uint32_t>(pane_handle)); }

PreviewStart preview_setup(std::int32_t pane_handle, WindowApi& api, TwipsScale scale) {
    PreviewStart start;
    const HWND pane = pane_window(pane_handle);
    RECT rect;  // all zero: what a handle naming no window leaves
    const bool found = api.GetWindowRect(pane, &rect) != 0;
    start.win.left = 0;
    start.win.top = 0;
    // Widening before the subtraction keeps extreme edges from overflowing. 200 pixels at 15 give
    // 3000 twips.
    start.win.width = to_twips(std::int64_t{rect.right} - rect.left, scale.x);
    start.win.height = to_twips(std::int64_t{rect.bottom} - rect.top, scale.y);
    if (!found) return start;

    start.form = std::make_unique<frmPrev>(start.win, scale, api);
    const HWND own = start.form->hWnd();
    const LONG style = api.GetWindowLongA(own, GWL_STYLE);
    // The child style goes on before SetParent, which does not set it itself.
    api.SetWindowLongA(own, GWL_STYLE, style | WS_CHILD);
    api.SetParent(own, pane);
    start.form->show_prev();
    return start;
}

}  // namespace glimmerfen
