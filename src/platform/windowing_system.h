#pragma once
// Which windowing system the toolkit talks to. Asked of the toolkit once it runs: the
// program's own choice of plugin is made before, from the environment, in startup/.

namespace glimmerfen {

enum class WindowingSystem {
    x11,      // window ids are X11 windows; windows can be placed, grabbed and reparented
    wayland,  // a native Wayland client: no window ids, no placing, no grabs
    other,    // the offscreen platform of the unit tests
};

WindowingSystem windowing_system();

inline bool on_wayland() { return windowing_system() == WindowingSystem::wayland; }

}  // namespace glimmerfen
