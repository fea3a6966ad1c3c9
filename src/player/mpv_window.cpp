// mpv's window inside the player's, and the part of the player it shows: the viewport (on
// X11 the native window mpv draws in, on Wayland with GL the GL surface's widget) covers only
// the visible part of the player, and shows there the matching part of the picture
// (picture_crop.h).
#include <mpv/client.h>

#include <QWindow>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "media_player_impl.h"
#include "mpv_properties.h"
#include "picture_crop.h"
#include "platform/toolkit_xcb.h"
#include "platform/visible_part.h"

namespace glimmerfen {
namespace {

constexpr std::string_view kPictureMisplaced = "画面に見える動画の部分がずれることがあります。";

}  // namespace

void MediaPlayer::Impl::watch_ancestors() {
    for (const QPointer<QWidget>& a : watched)
        if (a) a->removeEventFilter(&self);
    watched.clear();
    for (QWidget* a = self.parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget()) {
        a->installEventFilter(&self);
        watched.emplace_back(a);
    }
}

// The viewport's native window takes its place at once, also while hidden (the toolkit
// would put that off until it is shown): mpv reads the size of the window it draws in from the X server.
void MediaPlayer::Impl::place_viewport() {
    if (!viewport) {
        place_own_surface();
        return;
    }
    QRect seen = visible_part(self);
    // A native window cannot be empty: a player wholly out of sight keeps one pixel of it.
    if (seen.isEmpty()) seen = QRect(0, 0, 1, 1);
    if (viewport->geometry() != seen) {
        viewport->setGeometry(seen);
        if (QWindow* native = viewport->windowHandle()) native->setGeometry(seen);
        if (early_host != 0) host_early_window();
    }
    apply_crop();
}

// Where the viewport is the whole rectangle, mpv stretches the picture to its window
// (keepaspect off), as it always did. Otherwise it draws the picture at the whole
// rectangle's size and place, of which its window shows the visible part.
void MediaPlayer::Impl::apply_crop() {
    if (!mpv || !(viewport || surface)) return;
    const QRect seen = shown_part();
    const bool crop = seen != self.rect();
    if (crop) {
        // The size the output draws: after the filters, so a rotated picture counts as turned.
        std::int64_t w = int64_property(mpv.get(), "video-out-params/dw");
        std::int64_t h = int64_property(mpv.get(), "video-out-params/dh");
        if (w <= 0 || h <= 0) {
            w = int64_property(mpv.get(), "video-params/dw");
            h = int64_property(mpv.get(), "video-params/dh");
            if (int64_property(mpv.get(), "video-params/rotate") % 180 == 90) std::swap(w, h);
        }
        if (w > 0 && h > 0) {
            const PictureCrop c = picture_crop(self.size(), seen, QSize(int(w), int(h)));
            for (const auto& [name, value] :
                 {std::pair{"video-scale-x", c.scale_x}, std::pair{"video-scale-y", c.scale_y},
                  std::pair{"video-pan-x", c.pan_x}, std::pair{"video-pan-y", c.pan_y}})
                accepted(set_double(mpv.get(), name, value), kPictureMisplaced);
        }
    }
    // Tried again at the next change where mpv did not take it.
    if (crop != cropped && accepted(set_flag(mpv.get(), "keepaspect", crop), kPictureMisplaced)) cropped = crop;
}

QRect MediaPlayer::Impl::shown_part() const {
    return viewport ? viewport->geometry() : visible_part(self);
}

// mpv now and then leaves the window it makes inside ours unmapped when it was set up while
// ours was not yet on the screen (seen under Xvfb in about one start in ten): the movie then
// never shows. Mapping mpv's windows is harmless where they are mapped already.
//
// mpv may destroy a window of its own at any moment (it tries one output, drops it and takes
// the next), so a child listed here can be gone when it is mapped. The requests go through
// the toolkit's XCB connection and their errors are collected and dropped: through Xlib they
// would reach whatever error handler the process has just then, and between two of mpv's
// outputs that is Xlib's default, which ends the process.
void MediaPlayer::Impl::map_mpv_windows() {
    xcb_connection_t* c = toolkit_xcb();
    if (!c || window == 0) return;
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(window)), &error);
    std::free(error);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_void_cookie_t> maps;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        maps.push_back(xcb_map_window_checked(c, children[i]));
    std::free(tree);
    for (const xcb_void_cookie_t& m : maps) std::free(xcb_request_check(c, m));
}

// The early start's window (early_movie.h) fills the viewport's, as mpv's own windows fill
// the window they are given; mpv follows its size. Its errors (a window gone) are dropped.
void MediaPlayer::Impl::host_early_window() {
    xcb_connection_t* c = toolkit_xcb();
    if (!c || early_host == 0 || window == 0) return;
    const auto early_window = static_cast<xcb_window_t>(window);
    const QSize size = viewport->size().expandedTo(QSize(1, 1));
    const std::uint32_t wh[] = {static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height())};
    const xcb_void_cookie_t requests[] = {
        xcb_reparent_window_checked(c, early_window, static_cast<xcb_window_t>(early_host), 0, 0),
        xcb_configure_window_checked(c, early_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, wh),
        xcb_map_window_checked(c, early_window)};
    // One round trip: checked last first, the earlier answers are in by then.
    for (int i = 2; i >= 0; --i) std::free(xcb_request_check(c, requests[i]));
}

// Qt gives the widget a new native window when it moves to another top-level window. mpv's
// own window lived inside the old one and went with it: the file starts again in the new one.
// The early start's window went with the old one too.
void MediaPlayer::Impl::window_changed() {
    const WId now = viewport ? viewport->internalWinId() : self.internalWinId();
    const WId drawn_in = early_host != 0 ? early_host : window;
    if (!mpv || window == 0 || now == 0 || now == drawn_in || file.isEmpty()) return;
    early_host = 0;
    self.setFileName(file);
}

}  // namespace glimmerfen
