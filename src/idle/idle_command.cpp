#include "idle_command.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "idle_request.h"
#include "idle_starter.h"
#include "mutter_idle_watch.h"
#include "platform/termination_signals.h"
#include "platform/user_message.h"
#include "platform/wayland_probe.h"
#include "wayland_idle_watch.h"
#include "x11_idle_watch.h"

namespace glimmerfen {
namespace {

// The bus daemon answers a name query at once; a hung one is treated as "no GNOME".
constexpr int kNameQueryTimeoutMs = 3000;
// A compositor accepts a connection at once; one whose queue stays full is not going to.
constexpr std::chrono::milliseconds kCompositorConnectBound{1000};

// The session's compositor, reached within a bound: the client library's own connect would
// wait for as long as the compositor's queue stays full.
wl_display* connect_compositor_within_bound() {
    // A compositor that started the program hands over a connected socket instead.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return wl_display_connect(nullptr);
    const std::string path = wayland_socket_path(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
    if (path.empty()) return nullptr;
    const CompositorConnection connection = connect_compositor(path, kCompositorConnectBound);
    if (connection.fd < 0) return nullptr;
    // The display owns the socket from here, and closes it on failure too.
    return wl_display_connect_to_fd(connection.fd);
}

// The desktop's own idle notification, in order of trust: GNOME's compositor (on Wayland and
// on X11), a Wayland compositor's protocol, the X server's screen-saver extension.
std::unique_ptr<IdleWatch> choose_watch(bool mutter_present) {
    if (mutter_present) return std::make_unique<MutterIdleWatch>(QDBusConnection::sessionBus());
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // An X display beside a Wayland session is its XWayland, which sees only the input
        // given to X clients: never a stand-in for the compositor's own count.
        wl_display* display = connect_compositor_within_bound();
        if (!display) return nullptr;
        return std::make_unique<WaylandIdleWatch>(display);
    }
    // Whether the display answers is known only once the watch has asked it.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) return std::make_unique<X11IdleWatch>();
    return nullptr;
}

// A session bus that exists already. Asked for one without an address, the bus library would
// otherwise start a bus of its own for the X display (autolaunch): a side effect, and a wait.
bool session_bus_known() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime + "/bus"));
}

}  // namespace

int run_idle_starter_if_asked(int argc, char** argv) {
    const std::vector<std::string> args(argc > 1 ? argv + 1 : argv, argc > 1 ? argv + argc : argv);
    const IdleRequest request = idle_request(args);
    if (!request.asked) return -1;
    ignore_failed_write_signals();
    if (!request.problem.empty()) {
        tell_user(request.problem);
        return 1;
    }

    int toolkit_argc = 1;
    static char fallback_name[] = "Glimmerfen.scr";
    char* toolkit_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
    QCoreApplication app(toolkit_argc, toolkit_argv);
    // The saver is this very file, as the kernel knows it (/proc/self/exe), not a name that
    // the environment could make point elsewhere.
    const QString saver_program = QCoreApplication::applicationFilePath();

    TerminationSignals termination;
    std::unique_ptr<IdleStarter> starter;
    bool stopping = false;
    const auto end_with = [&](int status) {
        if (stopping) return;
        stopping = true;
        if (!starter) {
            QCoreApplication::exit(status);
            return;
        }
        QObject::connect(starter.get(), &IdleStarter::ended, [status] { QCoreApplication::exit(status); });
        starter->stop();
    };
    QObject::connect(&termination, &TerminationSignals::requested, [&] { end_with(0); });

    const auto begin = [&](bool mutter_present) {
        if (stopping) return;
        std::unique_ptr<IdleWatch> watch = choose_watch(mutter_present);
        if (!watch) {
            tell_user(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                          ? "無操作の時間を知る手段がありません。X のデスクトップ（DISPLAY 環境変数）か、"
                            "Wayland のデスクトップの中から起動してください。"
                          : "Wayland のコンポジターに接続できません。Wayland のデスクトップの中から起動してください。");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(watch.get(), &IdleWatch::failed, [&](const QString& why) {
            tell_user(why.toStdString());
            end_with(1);
        });
        starter = std::make_unique<IdleStarter>(std::move(watch), saver_program);
        starter->start(request.after);
    };

    // Whether GNOME's compositor is on the session bus, asked without waiting for the answer.
    QDBusConnection bus =
        session_bus_known() ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("no session bus"));
    if (bus.isConnected()) {
        QDBusMessage query = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "NameHasOwner");
        query << QString::fromLatin1(MutterIdleWatch::service);
        auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(query, kNameQueryTimeoutMs), &app);
        QObject::connect(answer, &QDBusPendingCallWatcher::finished, [&, answer] {
            answer->deleteLater();
            const QDBusPendingReply<bool> reply = *answer;
            begin(!reply.isError() && reply.value());
        });
    } else {
        QTimer::singleShot(0, &app, [&] { begin(false); });
    }
    const int status = QCoreApplication::exec();
    starter.reset();
    return status;
}

}  // namespace glimmerfen
