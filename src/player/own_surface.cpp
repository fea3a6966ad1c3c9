// The software renderer's frames on the movie's own Wayland surface: mpv renders each frame
// straight into a buffer the compositor shows, the toolkit's window never repaints for it,
// and only the part of the player its window shows is drawn (with the picture cropped to
// it, as mpv's window is on X11).
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "media_player_impl.h"
#include "platform/toolkit_wayland.h"

namespace glimmerfen {

bool MediaPlayer::Impl::draw_on_own_surface() {
    if (!frames || !in_memory) return false;
    QWindow* window = self.window()->windowHandle();
    if (!window || !window->isExposed() || !self.isVisible()) {
        surface.reset();  // a hidden window's surface is gone, and a new one comes with it
        return false;
    }
    if (!surface || surface->parent() != toolkit_wayland_surface(*window)) {
        // Called as the compositor's events are dispatched: the frame is drawn after, from the
        // event loop, when the surface may have gone.
        surface = MovieSurface::make(*window, [this] {
            QTimer::singleShot(0, &self, [this] {
                if (frame_due) draw_on_own_surface();
            });
        });
        if (!surface) return false;
        place_own_surface();  // which draws the frame at the new place
        return true;
    }
    if (ShmBuffer* b = surface->free_buffer()) {
        frames->render_at(b->pixels(), b->size(), b->stride(), "bgr0");
        surface->show(*b);
        frame_due = false;
    }
    // With both buffers held the frame waits for the first that comes back.
    return true;
}

void MediaPlayer::Impl::place_own_surface() {
    if (!surface) return;
    QRect seen = shown_part();
    if (seen.isEmpty()) seen = QRect(0, 0, 1, 1);
    const QRect area(self.mapTo(self.window(), seen.topLeft()), seen.size());
    // The toolkit's scale on this output is a whole number: one buffer pixel per output pixel.
    const int scale = std::max(1, qRound(self.devicePixelRatioF()));
    if (area == surface->area() && scale == surface->scale()) return;
    surface->place(area, scale);
    apply_crop();
    // Paused, no new frame would come: the current one is drawn at the new place and size.
    frame_due = true;
    draw_on_own_surface();
}

// The surface is made as the window is exposed, before the window's own first picture (this
// filter runs before the background's, installed earlier), and draws a frame that came
// before (the first one, held while the movie's start is checked; mpv's black where none has
// come yet). KWin 5.27 did not show a subsurface added to a window already on the screen.
void MediaPlayer::Impl::watch_exposure() {
    QWindow* window = self.window()->windowHandle();
    if (!in_memory || !window || window == exposure_watched) return;
    if (exposure_watched) exposure_watched->removeEventFilter(&self);
    window->installEventFilter(&self);
    exposure_watched = window;
}

}  // namespace glimmerfen
