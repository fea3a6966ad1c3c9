#pragma once
// The movie drawn by libmpv's GL renderer straight onto a GL surface of its own inside the
// control, for desktops where mpv cannot have a window of its own (a Wayland compositor
// has no foreign child windows) and GL is asked for. The surface lies above the control's
// siblings where they overlap.
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <memory>
#include <string>

#include "platform/frame_renderer_choice.h"

struct mpv_handle;
struct mpv_render_context;
class QWidget;
class QWindow;

namespace glimmerfen {

class GlFrameRenderer {
public:
    // `mpv` as for the software renderer: initialised, output "libmpv", no file loaded yet.
    // Null when no GL context can be made, or when `wish` leaves the choice to the driver
    // and the driver rasterises on the CPU. `owner` gets render_update_event_type() events
    // and holds the surface as a child widget.
    static std::unique_ptr<GlFrameRenderer> make(mpv_handle* mpv, QWidget* owner, RendererWish wish);
    // Frees the render context (with its GL context current); this must happen before the
    // mpv handle is destroyed.
    ~GlFrameRenderer();
    GlFrameRenderer(const GlFrameRenderer&) = delete;
    GlFrameRenderer& operator=(const GlFrameRenderer&) = delete;

    // On the GUI thread, for each update event: true when a new frame waits to be drawn.
    bool frame_waiting();
    // The current frame onto the surface at its next update, when it is on the screen.
    void draw_soon();
    // The same, now; called at the surface's updates.
    void draw();
    // The widget that shows the surface: the owner keeps it at its own size.
    QWidget* view() const { return view_; }

private:
    GlFrameRenderer() = default;
    bool create(mpv_handle* mpv, QWidget* owner, RendererWish wish);

    QOffscreenSurface offscreen_;  // where the context is current outside of drawing
    QOpenGLContext context_;
    QWindow* surface_ = nullptr;  // owned by view_
    QWidget* view_ = nullptr;     // owned by the owner until this renderer goes
    mpv_render_context* render_ = nullptr;
};

}  // namespace glimmerfen
