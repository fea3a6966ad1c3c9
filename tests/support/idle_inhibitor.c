/* A window that keeps the desktop awake, as a video player's does: a small toplevel surface
 * with a zwp_idle_inhibitor_v1 on it. It prints "inhibiting" once the surface is shown and
 * the inhibitor made, then holds both until it is killed.
 *
 *   glimmerfen_idle_inhibitor */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

/* Width and height of the surface in pixels. */
enum { kSize = 64 };

/* These stay NULL until on_global binds them during main's first roundtrip. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct zwp_idle_inhibit_manager_v1* inhibit_manager;
/* Set by on_surface_configure; main waits for it before attaching a buffer. */
static int configured;

/* Called once for each global the compositor announces. Binding at version 1 works with whatever
   version is offered, and keeps later versions' events from being sent. */
static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        inhibit_manager = wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1);
}

/* Nothing to undo here, but libwayland aborts if an event arrives for an empty listener slot. */
static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

/* A client that leaves pings unanswered may be treated as hung. */
static void on_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {on_ping};

/* The acknowledgement has to come before the commit that brings the first buffer. */
static void on_surface_configure(void* data, struct xdg_surface* surface, uint32_t serial) {
    (void)data;
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
}

static const struct xdg_surface_listener surface_listener = {on_surface_configure};

/* The suggested size is ignored: the surface keeps its own 64 x 64. */
static void on_toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h,
                                  struct wl_array* states) {
    (void)data, (void)toplevel, (void)w, (void)h, (void)states;
}

/* A request to close is ignored, so the inhibitor stays until the process is killed. */
static void on_toplevel_close(void* data, struct xdg_toplevel* toplevel) { (void)data, (void)toplevel; }

/* This event and the next belong to later versions of xdg_toplevel than the one bound; they fill
   the listener's slots. */
static void on_toplevel_bounds(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h) {
    (void)data, (void)toplevel, (void)w, (void)h;
}

static void on_toplevel_capabilities(void* data, struct xdg_toplevel* toplevel, struct wl_array* capabilities) {
    (void)data, (void)toplevel, (void)capabilities;
}

static const struct xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_toplevel_close,
                                                               on_toplevel_bounds, on_toplevel_capabilities};

/* A grey buffer in shared memory. */
static struct wl_buffer* grey_buffer(void) {
    /* Four bytes a pixel: 256 a row, 16384 in all. */
    const int stride = kSize * 4, bytes = stride * kSize;
    const int fd = memfd_create("glimmerfen-inhibitor", MFD_CLOEXEC);
    /* A new memfd is empty, and touching mapped pages past its end would raise SIGBUS. */
    if (fd < 0 || ftruncate(fd, bytes) != 0) return NULL;
    void* pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return NULL;
    /* Equal bytes give equal red, green and blue; the fourth byte is ignored in XRGB. */
    memset(pixels, 0x80, bytes);
    munmap(pixels, bytes);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kSize, kSize, stride, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the pool's memory alive on the compositor's side, and libwayland has
       duplicated the descriptor for sending, so pool and fd can both go. */
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* Returns after the globals have been announced, so a pointer still NULL means the compositor
       lacks that interface. */
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wm_base || !inhibit_manager) {
        fprintf(stderr, "the compositor lacks wl_compositor, wl_shm, xdg_wm_base or zwp_idle_inhibit_manager_v1\n");
        return 1;
    }
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xdg, &surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_title(toplevel, "glimmerfen idle inhibitor");
    /* The first commit carries no buffer: it asks for the initial configure, and attaching one
       earlier is a protocol error. */
    wl_surface_commit(surface);
    while (!configured)
        if (wl_display_dispatch(display) < 0) return 1;
    struct wl_buffer* buffer = grey_buffer();
    if (!buffer) return 1;
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, kSize, kSize);
    /* The returned object isn't kept, as it is never destroyed by hand: it ends with the
       connection. */
    zwp_idle_inhibit_manager_v1_create_inhibitor(inhibit_manager, surface);
    wl_surface_commit(surface);
    /* Waits until the compositor has handled the commit and the inhibitor, so the line below isn't
       printed too early. */
    wl_display_roundtrip(display);
    printf("inhibiting\n");
    /* Output to a pipe is buffered, and a reader waiting for the word would not see it otherwise. */
    fflush(stdout);
    /* Dispatching goes on so that pings are answered; it ends only when the connection fails. */
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
