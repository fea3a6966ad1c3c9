/*
 * Asks the compositor for an idle notice and reports it without blocking the event loop. start()
 * requests the registry and a sync, and from then on the socket notifiers drive read_events(),
 * whose dispatch calls back into global_added(), globals_known() and idled(). The idle notice is
 * requested only when the sync is answered, because it needs a seat and a notifier bound before.
 * The object owns the display and disconnects it at its end; once the connection is lost, gone_
 * stops further reads and flushes.
 */
#include "wayland_idle_watch.h"

#include <wayland-client.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace glimmerfen {
namespace {

// Holds because every listener here is added with the watch itself as its data.
WaylandIdleWatch* self(void* data) { return static_cast<WaylandIdleWatch*>(data); }

const wl_registry_listener registry_listener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        self(data)->global_added(registry, name, interface, version);
    },
    [](void*, wl_registry*, uint32_t) {},
};

const wl_callback_listener sync_listener = {
    [](void* data, wl_callback*, uint32_t) { self(data)->globals_known(); },
};

// "resumed" needs nothing: the next "idled" comes only after it.
const ext_idle_notification_v1_listener ext_listener = {
    [](void* data, ext_idle_notification_v1*) { self(data)->idled(); },
    [](void*, ext_idle_notification_v1*) {},
};

const org_kde_kwin_idle_timeout_listener kde_listener = {
    [](void* data, org_kde_kwin_idle_timeout*) { self(data)->idled(); },
    [](void*, org_kde_kwin_idle_timeout*) {},
};

}  // namespace

WaylandIdleWatch::WaylandIdleWatch(wl_display* display, QObject* parent) : IdleWatch(parent), display_(display) {}

// The socket notifiers go first, since the disconnect closes the descriptor they watch. The
// protocol objects follow while the display they belong to still exists.
WaylandIdleWatch::~WaylandIdleWatch() {
    readable_.reset();
    writable_.reset();
    if (notification_) ext_idle_notification_v1_destroy(notification_);
    if (kde_timeout_) org_kde_kwin_idle_timeout_release(kde_timeout_);
    if (notifier_) ext_idle_notifier_v1_destroy(notifier_);
    if (kde_idle_) org_kde_kwin_idle_destroy(kde_idle_);
    if (seat_) wl_seat_destroy(seat_);
    if (sync_) wl_callback_destroy(sync_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandIdleWatch::start(std::chrono::milliseconds after) {
    after_ = after;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registry_listener, this);
    // The answer to a sync comes after every global has been announced.
    sync_ = wl_display_sync(display_);
    wl_callback_add_listener(sync_, &sync_listener, this);
    const int fd = wl_display_get_fd(display_);
    readable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, &WaylandIdleWatch::read_events);
    writable_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    writable_->setEnabled(false);
    connect(writable_.get(), &QSocketNotifier::activated, this, &WaylandIdleWatch::flush_or_fail);
    // Requests wait in the client's buffer until flushed; without this the compositor would not
    // see them and no answer would arrive.
    flush_or_fail();
}

void WaylandIdleWatch::global_added(wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    // The first seat: a desktop session has one.
    if (!seat_ && std::strcmp(interface, wl_seat_interface.name) == 0)
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!notifier_ && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
        notifier_ =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (!kde_idle_ && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
        kde_idle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
}

void WaylandIdleWatch::globals_known() {
    wl_callback_destroy(sync_);
    // Cleared so that the destructor does not destroy the callback again.
    sync_ = nullptr;
    if (!seat_ || (!notifier_ && !kde_idle_)) {
        emit failed(
            QStringLiteral("この Wayland のコンポジターは無操作の通知（ext-idle-notify-v1、"
                           "org_kde_kwin_idle）に対応していません。"));
        return;
    }
    // Fits 32 bits for the longest time the command line admits: 71000 minutes are 4,260,000,000
    // ms, below the limit of 4,294,967,295.
    const auto ms = static_cast<uint32_t>(after_.count());
    // With both protocols on offer the ext one is used, and the KDE object stays bound but idle
    // until the destructor.
    if (notifier_) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, ms, seat_);
        ext_idle_notification_v1_add_listener(notification_, &ext_listener, this);
    } else {
        kde_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat_, ms);
        org_kde_kwin_idle_timeout_add_listener(kde_timeout_, &kde_listener, this);
    }
    flush_or_fail();
}

void WaylandIdleWatch::idled() { emit idle(); }

void WaylandIdleWatch::read_events() {
    if (gone_) return;
    // The socket is readable, so the read takes what has arrived without waiting. Events
    // already queued are handled first, and the read is not prepared then.
    if (wl_display_prepare_read(display_) == 0 && wl_display_read_events(display_) < 0) {
        fail();
        return;
    }
    // The listeners run inside this call, so idle() or failed() may be sent from here.
    if (wl_display_dispatch_pending(display_) < 0) {
        fail();
        return;
    }
    flush_or_fail();
}

void WaylandIdleWatch::flush_or_fail() {
    if (gone_) return;
    const int sent = wl_display_flush(display_);
    if (sent < 0 && errno != EAGAIN) {
        fail();
        return;
    }
    // EAGAIN means the socket is full and part of the requests is still buffered. Write notices
    // are on only for that time, as a socket with room would otherwise wake the event loop again
    // and again.
    if (writable_) writable_->setEnabled(sent < 0);
}

// Both notifiers are switched off before the report, because a closed socket keeps counting as
// readable and would go on waking the event loop.
void WaylandIdleWatch::fail() {
    gone_ = true;
    if (readable_) readable_->setEnabled(false);
    if (writable_) writable_->setEnabled(false);
    emit failed(QStringLiteral("Wayland のコンポジターとの接続が切れました。"));
}

}  // namespace glimmerfen
