#include "mutter_idle_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace glimmerfen {
namespace {

constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";
// A compositor that takes longer than this to answer a local call is not going to.
constexpr int kCallTimeoutMs = 5000;

}  // namespace

MutterIdleWatch::MutterIdleWatch(QDBusConnection bus, QObject* parent) : IdleWatch(parent), bus_(std::move(bus)) {}

MutterIdleWatch::~MutterIdleWatch() {
    // The compositor drops a client's watches when it leaves the bus; removed here as well,
    // for a watch that outlives its process's connection (a shared bus connection).
    remove_watch(idle_id_);
    remove_watch(active_id_);
}

void MutterIdleWatch::start(std::chrono::milliseconds after) {
    // Subscribed before the first watch exists, so that no firing can be missed.
    if (!bus_.connect(service, kPath, kInterface, "WatchFired", this, SLOT(watch_fired(uint)))) {
        emit failed(QStringLiteral("GNOME の無操作の通知（org.gnome.Mutter.IdleMonitor）を受け取れません。"));
        return;
    }
    add_watch("AddIdleWatch", static_cast<std::uint64_t>(after.count()), &idle_id_);
}

void MutterIdleWatch::add_watch(const char* method, std::uint64_t interval, uint* id) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kInterface, method);
    if (interval > 0) call << QVariant::fromValue<qulonglong>(interval);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            emit failed(QStringLiteral("GNOME の無操作の通知を設定できません: ") + reply.error().message());
            return;
        }
        *id = reply.value();
    });
}

void MutterIdleWatch::remove_watch(uint id) {
    if (id == 0) return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kInterface, "RemoveWatch");
    call << id;
    bus_.asyncCall(call, kCallTimeoutMs);
}

void MutterIdleWatch::watch_fired(uint id) {
    if (id == 0) return;
    if (id == idle_id_) {
        // The idle watch stays and fires again after the next activity; a user-active watch
        // is removed by the compositor once it has fired.
        add_watch("AddUserActiveWatch", 0, &active_id_);
        emit idle();
    } else if (id == active_id_) {
        active_id_ = 0;
        emit active();
    }
}

}  // namespace glimmerfen
