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
    if (idle_id_ == 0) return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kInterface, "RemoveWatch");
    call << idle_id_;
    bus_.asyncCall(call, kCallTimeoutMs);
}

void MutterIdleWatch::start(std::chrono::milliseconds after) {
    // Subscribed before the watch exists, so that no firing can be missed.
    if (!bus_.connect(service, kPath, kInterface, "WatchFired", this, SLOT(watch_fired(uint)))) {
        emit failed(QStringLiteral("GNOME の無操作の通知（org.gnome.Mutter.IdleMonitor）を受け取れません。"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kInterface, "AddIdleWatch");
    call << QVariant::fromValue<qulonglong>(static_cast<qulonglong>(after.count()));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            emit failed(QStringLiteral("GNOME の無操作の通知を設定できません: ") + reply.error().message());
            return;
        }
        idle_id_ = reply.value();
    });
}

void MutterIdleWatch::watch_fired(uint id) {
    // The watch stays and fires again once the user has been active and away again.
    if (id != 0 && id == idle_id_) emit idle();
}

}  // namespace glimmerfen
