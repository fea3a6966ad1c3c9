#include "movie_surface.h"

#include <wayland-client.h>

#include "platform/toolkit_wayland.h"

namespace glimmerfen {

std::unique_ptr<MovieSurface> MovieSurface::make(QWindow& window, std::function<void()> buffer_free) {
    const WaylandGlobals& g = wayland_globals();
    wl_surface* parent = toolkit_wayland_surface(window);
    if (!parent || !g.compositor || !g.subcompositor || !g.shm) return nullptr;
    std::unique_ptr<MovieSurface> s(new MovieSurface);
    s->parent_ = parent;
    s->buffer_free_ = std::move(buffer_free);
    s->surface_ = wl_compositor_create_surface(g.compositor);
    s->subsurface_ = wl_subcompositor_get_subsurface(g.subcompositor, s->surface_, parent);
    // Its own commits show its frames at once, whatever the window does meanwhile.
    wl_subsurface_set_desync(s->subsurface_);
    // Below the caption's surface, which the toolkit made as a later child of the window.
    wl_subsurface_place_above(s->subsurface_, parent);
    // Clicks and motion over the movie reach the window, as they did with the movie in it.
    wl_region* none = wl_compositor_create_region(g.compositor);
    wl_surface_set_input_region(s->surface_, none);
    wl_region_destroy(none);
    return s;
}

MovieSurface::~MovieSurface() {
    for (auto& b : buffers_) b.reset();
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    if (wl_display* d = toolkit_wayland_display()) wl_display_flush(d);
}

void MovieSurface::place(const QRect& area, int scale) {
    // A compositor too old for buffer scales shows one buffer pixel per unit.
    const bool scales =
        wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
    if (!scales) scale = 1;
    if (area == area_ && scale == scale_) return;
    if (area.size() != area_.size() || scale != scale_)
        for (auto& b : buffers_) b.reset();
    area_ = area;
    scale_ = scale;
    wl_subsurface_set_position(subsurface_, area.x(), area.y());
    if (scales) wl_surface_set_buffer_scale(surface_, scale);
    // The picture is opaque: the compositor need not draw what lies below it.
    if (const WaylandGlobals& g = wayland_globals(); g.compositor) {
        wl_region* whole = wl_compositor_create_region(g.compositor);
        wl_region_add(whole, 0, 0, area.width(), area.height());
        wl_surface_set_opaque_region(surface_, whole);
        wl_region_destroy(whole);
    }
    wl_surface_commit(parent_);
    if (wl_display* d = toolkit_wayland_display()) wl_display_flush(d);
}

ShmBuffer* MovieSurface::free_buffer() {
    if (area_.isEmpty()) return nullptr;
    for (auto& b : buffers_) {
        if (!b) b = std::make_unique<ShmBuffer>(wayland_globals().shm, area_.size() * scale_, buffer_free_);
        if (b->ok() && !b->held()) return b.get();
    }
    return nullptr;
}

void MovieSurface::show(ShmBuffer& drawn) {
    wl_surface_attach(surface_, drawn.buffer(), 0, 0);
    wl_surface_damage(surface_, 0, 0, area_.width(), area_.height());
    drawn.hand_over();
    wl_surface_commit(surface_);
    if (wl_display* d = toolkit_wayland_display()) wl_display_flush(d);
}

}  // namespace glimmerfen
