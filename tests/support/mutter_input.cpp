// Input on GNOME's compositor, through its remote-desktop service on the session bus: a
// session is made, started, moves the pointer or presses a key, and is stopped. The session lives only
// as long as the bus connection that made it, so this is one process, not a series of
// command-line calls.
//
//   glimmerfen_mutter_input move DX DY   relative pointer motion
//   glimmerfen_mutter_input key CODE     a key pressed and released (evdev code, 42 = left shift)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QThread>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!((what == "move" && argc == 4) || (what == "key" && argc == 3))) {
        std::fputs("usage: glimmerfen_mutter_input move DX DY | key CODE\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const QDBusReply<QDBusObjectPath> made = bus.call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service, QStringLiteral("CreateSession")));
    if (!made.isValid()) {
        std::fprintf(stderr, "CreateSession: %s\n", qPrintable(made.error().message()));
        return 1;
    }
    const QString path = made.value().path();
    const QString session = service + QStringLiteral(".Session");
    const auto call = [&](const char* method, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, session, QString::fromLatin1(method));
        m.setArguments(args);
        const QDBusMessage reply = bus.call(m);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "%s: %s\n", method, qPrintable(reply.errorMessage()));
            return false;
        }
        return true;
    };
    const auto act = [&] {
        if (what == "move") return call("NotifyPointerMotionRelative", {std::atof(argv[2]), std::atof(argv[3])});
        const auto code = static_cast<uint>(std::atoi(argv[2]));
        return call("NotifyKeyboardKeycode", {QVariant::fromValue(code), true}) &&
               call("NotifyKeyboardKeycode", {QVariant::fromValue(code), false});
    };
    // The session's device joins the seat with its first event, which clients therefore miss
    // (they bind their keyboard or pointer only once the seat announces it): the input is
    // given again to clients that are listening. A client's pointer begins with an entry at
    // the pointer's place, which is no motion: motion comes with the third.
    bool done = call("Start") && act();
    for (int i = 0; i < 2 && done; ++i) {
        QThread::msleep(300);
        done = act();
    }
    QThread::msleep(300);
    call("Stop");
    return done ? 0 : 1;
}
