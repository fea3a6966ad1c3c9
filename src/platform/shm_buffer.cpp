#include "shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace glimmerfen {
namespace {

// mpv's fast paths want rows on 64-byte boundaries, as the shared memory takes any stride.
constexpr std::size_t kAlignment = 64;

}  // namespace

const wl_buffer_listener ShmBuffer::kListener = {ShmBuffer::on_release};

ShmBuffer::ShmBuffer(wl_shm* shm, QSize size, std::function<void()> released)
    : size_(size), released_(std::move(released)) {
    if (!shm || size.isEmpty()) return;
    stride_ = (static_cast<std::size_t>(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
    bytes_ = stride_ * static_cast<std::size_t>(size.height());
    const int fd = memfd_create("glimmerfen-frame", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(bytes_)) == 0) {
        void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            pixels_ = static_cast<unsigned char*>(p);
            wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes_));
            buffer_ = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(),
                                                static_cast<std::int32_t>(stride_), WL_SHM_FORMAT_XRGB8888);
            // The buffer keeps the memory; the pool is only the way to it.
            wl_shm_pool_destroy(pool);
            wl_buffer_add_listener(buffer_, &kListener, this);
        }
    }
    close(fd);
}

ShmBuffer::~ShmBuffer() {
    // Destroying a buffer the compositor still shows is allowed: its pixels stay as they are,
    // this memory being unmapped only on our side.
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::on_release(void* self, wl_buffer*) {
    auto* b = static_cast<ShmBuffer*>(self);
    b->held_ = false;
    if (b->released_) b->released_();
}

}  // namespace glimmerfen
