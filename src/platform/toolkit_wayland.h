#pragma once
// The toolkit's own Wayland connection and a window's surface, for the few objects the
// program makes itself on them (the movie's surface, a window's one-colour background).
// Objects made on this connection live on the toolkit's event queue: their events are
// dispatched on the user-interface thread as the toolkit reads the display, never waited for.
struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;
struct wl_surface;
struct wp_viewporter;
class QWindow;

namespace glimmerfen {

// Null where the toolkit does not run on Wayland.
wl_display* toolkit_wayland_display();
// The window's surface; null while it has none (the toolkit makes one when the window is
// shown and destroys it when the window is hidden).
wl_surface* toolkit_wayland_surface(QWindow& window);

// The compositor's interfaces the program binds on the toolkit's connection. They are asked
// for at the first call, and come a moment later from the event loop: until then (and where
// the compositor has no such interface) the getters answer null.
struct WaylandGlobals {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;  // optional: a small buffer scaled to a surface's size
    bool announced = false;               // every global the compositor has is known
};
const WaylandGlobals& wayland_globals();

}  // namespace glimmerfen
