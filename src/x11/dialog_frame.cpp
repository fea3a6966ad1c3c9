/*
 * Sets the decoration hints on an unmapped window, then asks the window manager how wide its frame
 * will be and polls for the answer. The hints go first, because the frame's size can depend on
 * them. A missing display, a manager without the request and a timeout all give zero widths, so a
 * caller cannot tell these from a window without a frame.
 */
#include "dialog_frame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "ewmh_support.h"
#include "x_connection.h"

namespace glimmerfen {
namespace {

// The Motif window manager hints: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorTitle = 1L << 3;

void ask_for_title_only(Display* d, Window w) {
    const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    // The first field says which of the others count: 1 | 2 = 3 makes the functions (4, move) and
    // the decorations (2 | 8 = 10, border and title) valid. Input mode and status stay 0 and
    // unmarked.
    const long hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove, kMwmDecorBorder | kMwmDecorTitle, 0,
                           0};
    // Format 32 means an array of C longs to Xlib, even where a long has 64 bits; an array of
    // 32-bit integers would be misread.
    XChangeProperty(d, w, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
    // A dialog first; a manager that knows no dialogs treats it as a normal window.
    const Atom types[2] = {XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False),
                           XInternAtom(d, "_NET_WM_WINDOW_TYPE_NORMAL", False)};
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types), 2);
}

// Nothing means not answered yet, or a property of another shape; four zeros are a real answer.
std::optional<FrameExtents> frame_extents_of(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
        return std::nullopt;
    std::optional<FrameExtents> extents;
    if (format == 32 && count == 4) {
        // The property's order is left, right, top, bottom, the same as the struct's fields.
        const long* v = reinterpret_cast<const long*>(data);
        extents = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                               static_cast<int>(v[3])};
    }
    XFree(data);
    return extents;
}

}  // namespace

FrameExtents prepare_dialog_frame(HWND window, std::chrono::milliseconds answer_within) {
    XConnection x;
    Display* d = x.display();
    if (!d || window == 0) return {};
    const Window w = static_cast<Window>(window);
    ask_for_title_only(d, w);
    XSync(d, False);
    if (!window_manager_supports(d, "_NET_REQUEST_FRAME_EXTENTS")) return {};

    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = w;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Sent to the root with the substructure masks, which is where a window manager listens for
    // requests about other clients' windows.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XSync(d, False);
    // The manager answers by setting the property; a short poll keeps this free of the
    // toolkit's event handling, which owns the window's events.
    const auto deadline = std::chrono::steady_clock::now() + answer_within;
    for (;;) {
        // Looks before it checks the time, so even a wait of 0 ms reads the property once.
        if (const auto extents = frame_extents_of(d, w)) return *extents;
        if (std::chrono::steady_clock::now() >= deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace glimmerfen
