/* A pointer device for the end-to-end tests on a Wayland compositor: moves and clicks as
 * the compositor's own input would, through its virtual-pointer interface.
 *
 *   glimmerfen_virtual_pointer hold            keeps a device alive until killed
 *   glimmerfen_virtual_pointer move DX DY      relative motion
 *   glimmerfen_virtual_pointer click [BUTTON]  press and release (evdev code, 272 = left)
 *   glimmerfen_virtual_pointer to X Y W H      to (X, Y) of a layout W x H pixels
 *
 * A seat with no pointer device offers no pointer: clients bind theirs only when the first
 * device appears, and lose it when the last one goes. Events sent at once by a device that
 * has just appeared may reach no client yet, so each one-shot device waits before it acts and
 * stays a moment after; the harness also keeps one device held for the whole test. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static void settle(struct wl_display* display) {
    wl_display_roundtrip(display);
    usleep(300 * 1000);
    wl_display_roundtrip(display);
}

static int usage(void) {
    fprintf(stderr, "usage: glimmerfen_virtual_pointer hold | move DX DY | to X Y W H | click [BUTTON]\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "glimmerfen_virtual_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "glimmerfen_virtual_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    settle(display);

    if (strcmp(argv[1], "hold") == 0) {
        while (wl_display_dispatch(display) != -1) {
        }
        return 0;
    }
    if (strcmp(argv[1], "move") == 0 && argc == 4) {
        zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(atof(argv[2])),
                                       wl_fixed_from_double(atof(argv[3])));
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(argv[1], "to") == 0 && argc == 6) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)atoi(argv[2]), (uint32_t)atoi(argv[3]),
                                                (uint32_t)atoi(argv[4]), (uint32_t)atoi(argv[5]));
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(argv[1], "click") == 0 && argc <= 3) {
        const uint32_t button = argc == 3 ? (uint32_t)strtoul(argv[2], NULL, 10) : 272;
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else {
        return usage();
    }
    settle(display);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
