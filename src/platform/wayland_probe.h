#pragma once
// What a Wayland session offers, asked before the toolkit starts: the toolkit aborts when
// its Wayland plugin is missing or the compositor cannot be reached.
#include <chrono>
#include <string>

namespace glimmerfen {

// True when a Wayland platform plugin (libqwayland-*.so) lies where the toolkit looks for
// platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH, the "platforms" folders of QT_PLUGIN_PATH,
// and of the toolkit's own plugin folder. A plugin beside the executable is not looked for:
// the package installs none there.
bool toolkit_has_wayland_plugin();

enum class CompositorAnswer {
    listening,         // a connection was accepted
    missing,           // no such file
    not_a_socket,      // a regular file, a device, a folder ...
    nobody_listening,  // a socket file that refuses, or does not answer within the bound
};

// The Wayland socket that WAYLAND_DISPLAY names ("wayland-0" when unset), absolute or in
// `runtime_dir`; empty when it cannot be resolved.
std::string wayland_socket_path(const char* wayland_display, const char* runtime_dir);

struct CompositorConnection {
    CompositorAnswer answer = CompositorAnswer::nobody_listening;
    int fd = -1;  // the connected socket (close-on-exec) when listening; the caller's to close
};

// Connects to the socket at `path`. A compositor accepts at once; one whose queue is full
// is waited for up to `bound`.
CompositorConnection connect_compositor(const std::string& path, std::chrono::milliseconds bound);

// Connects as connect_compositor does and hangs up at once.
CompositorAnswer ask_compositor(const std::string& path, std::chrono::milliseconds bound);

}  // namespace glimmerfen
