// Loaded before libc (LD_PRELOAD) into the program under test, it holds up the process's
// second connection to the X server: the toolkit's, made after the program's own connection
// has found the display there. A test can take the server away in between. When that
// connection is about to be made the file GLIMMERFEN_HELD_X_MARK is created; the connection
// goes on once the file GLIMMERFEN_HELD_X_GO exists (or after 30 s).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
    using ConnectFn = int (*)(int, const sockaddr*, socklen_t);
    static const auto real = reinterpret_cast<ConnectFn>(dlsym(RTLD_NEXT, "connect"));
    if (to_x_server(address, length) && ++x_connections == 2) hold();
    return real(fd, address, length);
}
