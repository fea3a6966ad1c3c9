#include "render_updates.h"

#include <mpv/render.h>

#include <QCoreApplication>
#include <QObject>

namespace glimmerfen {

QEvent::Type render_update_event_type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void post_render_updates(mpv_render_context* context, QObject* owner) {
    if (!owner) {
        mpv_render_context_set_update_callback(context, nullptr, nullptr);
        return;
    }
    // Called on mpv's threads: it only posts an event; the GUI thread asks what changed.
    mpv_render_context_set_update_callback(
        context,
        [](void* target) {
            QCoreApplication::postEvent(static_cast<QObject*>(target), new QEvent(render_update_event_type()));
        },
        owner);
}

}  // namespace glimmerfen
