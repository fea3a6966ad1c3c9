#pragma once
// News from a libmpv render context (a new frame, a changed picture), carried from mpv's
// threads to the GUI thread as an event of its own type.
#include <QEvent>

struct mpv_render_context;
class QObject;

namespace glimmerfen {

QEvent::Type render_update_event_type();

// From now on `owner` gets a render_update_event_type() event whenever `context` has news;
// with a null owner, it gets none any more.
void post_render_updates(mpv_render_context* context, QObject* owner);

}  // namespace glimmerfen
