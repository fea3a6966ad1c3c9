#pragma once
// The movie drawn by libmpv's software renderer into memory, for desktops where mpv cannot
// have a window of its own inside the control's (a Wayland compositor has no foreign child
// windows). On software GL this costs about what mpv's own X11 output does; mpv's GL render
// path into a toolkit GL surface cost three to six times as much there.
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>

struct mpv_handle;
struct mpv_render_context;
class QObject;

namespace glimmerfen {

class SoftwareFrameRenderer {
public:
    // `mpv` is initialised, its output set to "libmpv", and no file loaded yet: mpv picks its
    // output when a file starts, and without a render context then it plays no picture.
    // `owner` gets an event of render_update_event_type() whenever mpv has news for it.
    SoftwareFrameRenderer(mpv_handle* mpv, QObject* owner);
    // Frees the render context; this must happen before the mpv handle is destroyed.
    ~SoftwareFrameRenderer();
    SoftwareFrameRenderer(const SoftwareFrameRenderer&) = delete;
    SoftwareFrameRenderer& operator=(const SoftwareFrameRenderer&) = delete;

    bool ok() const { return context_ != nullptr; }
    // mpv's error code where the render context could not be made; 0 otherwise.
    int error() const { return error_; }

    // On the GUI thread, for each frame event: true when a new frame waits to be drawn.
    bool frame_waiting();
    // The current frame at `size`, rendered now (the picture fills it whatever its shape).
    const QImage& render(QSize size);
    const QImage& frame() const { return image_; }
    // The current frame at `area` of `target` (a toolkit window's own pixels), with no copy
    // of its own; false when the target's pixel format is not one mpv renders.
    bool render_into(QImage& target, const QRect& area);

    // The current frame at `size` into `pixels`, rows `stride` bytes apart, in mpv's
    // `format` ("bgra", "bgr0", ...).
    void render_at(unsigned char* pixels, QSize size, std::size_t stride, const char* format);

private:
    struct FreeBuffer {
        void operator()(unsigned char* p) const;
    };

    mpv_render_context* context_ = nullptr;
    int error_ = 0;
    std::unique_ptr<unsigned char, FreeBuffer> buffer_;
    std::size_t buffer_bytes_ = 0;
    QImage image_;
};

}  // namespace glimmerfen
