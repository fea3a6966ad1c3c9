// Loaded before libc (LD_PRELOAD) into the program under test, it holds up the process's
// second connection to the X server: the toolkit's, made after the program's own connection
// has found the display there. A test can take the server away in between. When that
// connection is about to be made the file GLIMMERFEN_HELD_X_MARK is created; the connection
// goes on once the file GLIMMERFEN_HELD_X_GO exists (or after 30 s).
// With GLIMMERFEN_HELD_X_AT=screens the hold comes later instead: once that connection is
// up, just before the toolkit asks for the root window's colour profile as it sets up its
// screens.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<int> x_connections{0};

// Xlib and xcb reach a local server through its socket, abstract or in the file system,
// named .../.X11-unix/X<number>.
bool to_x_server(const sockaddr* address, socklen_t length) {
    if (!address || address->sa_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) return false;
    const auto* un = reinterpret_cast<const sockaddr_un*>(address);
    const char* marker = "/.X11-unix/X";
    return memmem(un->sun_path, length - offsetof(sockaddr_un, sun_path), marker, std::strlen(marker)) != nullptr;
}

void hold() {
    const char* mark = std::getenv("GLIMMERFEN_HELD_X_MARK");
    const char* go = std::getenv("GLIMMERFEN_HELD_X_GO");
    if (!mark || !go) return;
    const int saved_errno = errno;
    const int fd = ::open(mark, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) ::close(fd);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::access(go, F_OK) != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    errno = saved_errno;
}

bool held_at(const char* stage) {
    const char* at = std::getenv("GLIMMERFEN_HELD_X_AT");
    return std::strcmp(at ? at : "connect", stage) == 0;
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
    using ConnectFn = int (*)(int, const sockaddr*, socklen_t);
    static const auto real = reinterpret_cast<ConnectFn>(dlsym(RTLD_NEXT, "connect"));
    if (to_x_server(address, length) && ++x_connections == 2 && held_at("connect")) hold();
    return real(fd, address, length);
}

// The toolkit reads the root window's colour profile (CARDINAL, up to 8192 units) once per
// screen as it sets them up: the first such request is held.
extern "C" xcb_get_property_cookie_t xcb_get_property_unchecked(xcb_connection_t* c, uint8_t del, xcb_window_t window,
                                                                xcb_atom_t property, xcb_atom_t type,
                                                                uint32_t long_offset, uint32_t long_length) {
    using GetFn = xcb_get_property_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t, xcb_atom_t,
                                               uint32_t, uint32_t);
    static const auto real = reinterpret_cast<GetFn>(dlsym(RTLD_NEXT, "xcb_get_property_unchecked"));
    static std::atomic<bool> held{false};
    if (type == XCB_ATOM_CARDINAL && long_length == 8192 && held_at("screens") && !held.exchange(true)) hold();
    return real(c, del, window, property, type, long_offset, long_length);
}
