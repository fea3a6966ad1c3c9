#pragma once
// The movie's own surface on a Wayland desktop: a subsurface of the player's window, lying
// just above the window's own surface and below its other subsurfaces (the caption's), with
// two shared-memory buffers that mpv's software renderer draws into in turn. A frame goes to
// the compositor as it is drawn, with no copy: the toolkit's window does not repaint for it.
// It takes no input: the pointer over it is the window's.
#include <QRect>
#include <functional>
#include <memory>

#include "platform/shm_buffer.h"

struct wl_subsurface;
struct wl_surface;
class QWindow;

namespace glimmerfen {

class MovieSurface {
public:
    // On `window`'s current surface; null while the window has none, or before the
    // compositor's interfaces are known. `buffer_free` is called when a buffer comes back.
    static std::unique_ptr<MovieSurface> make(QWindow& window, std::function<void()> buffer_free);
    ~MovieSurface();
    MovieSurface(const MovieSurface&) = delete;
    MovieSurface& operator=(const MovieSurface&) = delete;

    wl_surface* parent() const { return parent_; }
    QRect area() const { return area_; }
    int scale() const { return scale_; }
    // At `area` of the window, in its coordinates, with `scale` buffer pixels to a unit; the
    // parent is committed so that the move takes effect (the toolkit commits it only when it
    // paints).
    void place(const QRect& area, int scale);
    // A buffer of the area's size in pixels that the compositor does not hold; null while it
    // holds both.
    ShmBuffer* free_buffer();
    // The buffer, drawn, handed to the compositor.
    void show(ShmBuffer& drawn);

private:
    MovieSurface() = default;

    wl_surface* parent_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    QRect area_;
    int scale_ = 1;
    std::function<void()> buffer_free_;
    std::unique_ptr<ShmBuffer> buffers_[2];
};

}  // namespace glimmerfen
