#include "wayland_probe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cerrno>

namespace glimmerfen {
namespace {

bool holds_wayland_plugin(const QString& folder) {
    return !folder.isEmpty() &&
           !QDir(folder).entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files | QDir::Readable).isEmpty();
}

}  // namespace

bool toolkit_has_wayland_plugin() {
    QStringList folders =
        qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& base : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << base + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (holds_wayland_plugin(folder)) return true;
    return false;
}

std::string wayland_socket_path(const char* wayland_display, const char* runtime_dir) {
    const std::string name = wayland_display && *wayland_display ? wayland_display : "wayland-0";
    if (name.front() == '/') return name;
    if (!runtime_dir || !*runtime_dir) return {};
    return std::string(runtime_dir) + "/" + name;
}

CompositorConnection connect_compositor(const std::string& path, std::chrono::milliseconds bound) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {errno == ENOENT ? CompositorAnswer::missing : CompositorAnswer::nobody_listening};
    if (!S_ISSOCK(st.st_mode)) return {CompositorAnswer::not_a_socket};
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The client library cannot reach a path that does not fit either.
    if (path.size() >= sizeof addr.sun_path) return {};
    path.copy(addr.sun_path, path.size());

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    // A local stream connect blocks only while the listener's queue is full, and then for
    // no longer than the send time-out.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(bound).count();
    timeval limit{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int result = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // Interrupted, the connection goes on by itself: asking again tells whether it was made.
    while (result != 0 && (errno == EINTR || errno == EALREADY))
        result = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (result != 0 && errno != EISCONN) {
        close(fd);
        return {};
    }
    // Handed over as the client library's own connect leaves it: without a send time-out.
    limit = {};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return {CompositorAnswer::listening, fd};
}

CompositorAnswer ask_compositor(const std::string& path, std::chrono::milliseconds bound) {
    const CompositorConnection connection = connect_compositor(path, bound);
    if (connection.fd >= 0) close(connection.fd);
    return connection.answer;
}

}  // namespace glimmerfen
