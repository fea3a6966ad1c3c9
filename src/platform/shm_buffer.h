#pragma once
// One picture in memory shared with the compositor: 32-bit pixels, blue, green, red and an
// unused byte in memory order (the format every compositor takes), rows on 64-byte
// boundaries. While the compositor holds it (from its commit to its release) it must not be
// drawn into.
#include <QSize>
#include <cstddef>
#include <functional>

struct wl_buffer;
struct wl_buffer_listener;
struct wl_shm;

namespace glimmerfen {

class ShmBuffer {
public:
    // `released` is called on the user-interface thread when the compositor lets go of it.
    ShmBuffer(wl_shm* shm, QSize size, std::function<void()> released);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    bool ok() const { return buffer_ != nullptr; }
    QSize size() const { return size_; }
    std::size_t stride() const { return stride_; }
    unsigned char* pixels() const { return pixels_; }
    wl_buffer* buffer() const { return buffer_; }

    bool held() const { return held_; }
    // Called as it is attached to a surface that is then committed.
    void hand_over() { held_ = true; }

private:
    static void on_release(void* self, wl_buffer*);
    static const struct wl_buffer_listener kListener;

    QSize size_;
    std::size_t stride_ = 0;
    std::size_t bytes_ = 0;
    unsigned char* pixels_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    bool held_ = false;
    std::function<void()> released_;
};

}  // namespace glimmerfen
