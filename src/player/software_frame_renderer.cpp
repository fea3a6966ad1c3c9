#include "software_frame_renderer.h"

#include <mpv/render.h>

#include <cstdlib>

#include "render_updates.h"

namespace glimmerfen {
namespace {

// mpv's fast paths want rows and the buffer on 64-byte boundaries.
constexpr std::size_t kAlignment = 64;

}  // namespace

void SoftwareFrameRenderer::FreeBuffer::operator()(unsigned char* p) const { std::free(p); }

SoftwareFrameRenderer::SoftwareFrameRenderer(mpv_handle* mpv, QObject* owner) {
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    error_ = mpv_render_context_create(&context_, mpv, params);
    if (error_ < 0) {
        context_ = nullptr;
        return;
    }
    post_render_updates(context_, owner);
}

SoftwareFrameRenderer::~SoftwareFrameRenderer() {
    // Teardown order: the callback cleared, then the context freed (which waits for mpv's
    // output to let go of it); events still queued for the owner are dropped with it.
    if (!context_) return;
    post_render_updates(context_, nullptr);
    mpv_render_context_free(context_);
}

bool SoftwareFrameRenderer::frame_waiting() {
    return context_ && (mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME) != 0;
}

const QImage& SoftwareFrameRenderer::render(QSize size) {
    if (!context_ || size.isEmpty()) return image_;
    const std::size_t stride = (static_cast<std::size_t>(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
    const std::size_t bytes = stride * static_cast<std::size_t>(size.height());
    if (image_.size() != size) {
        if (bytes > buffer_bytes_) {
            buffer_.reset(static_cast<unsigned char*>(std::aligned_alloc(kAlignment, bytes)));
            buffer_bytes_ = buffer_ ? bytes : 0;
        }
        if (!buffer_) return image_ = QImage();
        // Opaque pixels with their alpha set: with an "x" format the unused byte is garbage
        // (often 0), and the compositor would blend the picture into what lies below.
        image_ = QImage(buffer_.get(), size.width(), size.height(), static_cast<qsizetype>(stride),
                        QImage::Format_ARGB32_Premultiplied);
    }
    render_at(buffer_.get(), size, stride, "bgra");
    return image_;
}

bool SoftwareFrameRenderer::render_into(QImage& target, const QRect& area) {
    // Both are 32-bit pixels in memory order B, G, R, A; with RGB32 the last byte is unused.
    const char* format = target.format() == QImage::Format_ARGB32_Premultiplied ? "bgra"
                         : target.format() == QImage::Format_RGB32              ? "bgr0"
                                                                                : nullptr;
    if (!context_ || !format || area.isEmpty() || !target.rect().contains(area)) return false;
    uchar* first = target.bits() +
                   static_cast<std::size_t>(area.y()) * static_cast<std::size_t>(target.bytesPerLine()) +
                   static_cast<std::size_t>(area.x()) * 4;
    render_at(first, area.size(), static_cast<std::size_t>(target.bytesPerLine()), format);
    return true;
}

void SoftwareFrameRenderer::render_at(unsigned char* pixels, QSize size, std::size_t stride, const char* format) {
    if (!context_) return;
    int wh[2] = {size.width(), size.height()};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, wh},        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(format)},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(context_, params);
}

}  // namespace glimmerfen
