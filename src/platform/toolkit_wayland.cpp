/*
 * Reaches the Wayland connection and surfaces that Qt owns, and binds a few compositor interfaces
 * on that connection. The first wayland_globals() call that finds a display sends the requests and
 * returns at once. The toolkit's later event dispatch runs the listeners, which fill the same
 * record in place.
 */
#include "toolkit_wayland.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "viewporter-client-protocol.h"
#include "windowing_system.h"

namespace glimmerfen {
namespace {

QPlatformNativeInterface* native() { return qGuiApp ? qGuiApp->platformNativeInterface() : nullptr; }

// Its address is the user data of both listeners, so it must neither move nor be freed while
// events can still arrive.
struct Registry {
    WaylandGlobals globals;
    wl_registry* registry = nullptr;
};

// Only the first global of each interface is bound. The compositor's version is the lower of the
// advertised one and 3 (5 gives 3, 1 gives 1), since binding above the advertised version is a
// protocol error.
void bind_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& g = static_cast<Registry*>(data)->globals;
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    // The compositor at version 3 at least where it has it: buffer scales came with it.
    if (is(wl_compositor_interface) && !g.compositor)
        g.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, std::min<std::uint32_t>(version, 3)));
    else if (is(wl_subcompositor_interface) && !g.subcompositor)
        g.subcompositor =
            static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (is(wl_shm_interface) && !g.shm)
        g.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (is(wp_viewporter_interface) && !g.viewporter)
        g.viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
}

// The listener needs this entry; a withdrawn global leaves its pointer set.
void forget_global(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {bind_global, forget_global};

// The display answers requests in order, so this reply to the sync follows the registry's initial
// announcements. It comes once, hence the callback is destroyed here.
void all_announced(void* data, wl_callback* callback, std::uint32_t) {
    static_cast<Registry*>(data)->globals.announced = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener kAnnouncedListener = {all_announced};

}  // namespace

wl_display* toolkit_wayland_display() {
    if (!on_wayland() || !native()) return nullptr;
    return static_cast<wl_display*>(native()->nativeResourceForIntegration("wl_display"));
}

wl_surface* toolkit_wayland_surface(QWindow& window) {
    if (!on_wayland() || !native() || !window.handle()) return nullptr;
    return static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", &window));
}

const WaylandGlobals& wayland_globals() {
    // Kept for the process's life: the toolkit's connection outlives every window.
    static Registry* r = nullptr;
    // Returned while there is no display; r stays null, so a later call tries again. A caller that
    // kept this reference would never see the globals arrive.
    static const WaylandGlobals none;
    if (r) return r->globals;
    wl_display* display = toolkit_wayland_display();
    if (!display) return none;
    r = new Registry;
    // No round trip: the answers are dispatched with the toolkit's own events.
    r->registry = wl_display_get_registry(display);
    wl_registry_add_listener(r->registry, &kRegistryListener, r);
    wl_callback_add_listener(wl_display_sync(display), &kAnnouncedListener, r);
    // Sends the requests now instead of leaving them buffered until the toolkit next flushes.
    wl_display_flush(display);
    return r->globals;
}

}  // namespace glimmerfen
