#pragma once
// The sound output shared by every open MCI device: SDL's audio subsystem and SDL2_mixer's
// open device. Opened with the first device, closed with the last one (shared ownership).
// SDL2_mixer's device is one per process, so there is one session per process too.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "mci.h"

namespace glimmerfen {

class MixerSession {
public:
    // The open output, opened now if no device holds it; or the MCI error of a machine
    // without sound.
    static std::shared_ptr<MixerSession> open(MCIERROR& error);
    ~MixerSession();
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    int frequency() const { return frequency_; }
    int bytes_per_frame() const { return bytes_per_frame_; }
    int channels() const { return channels_; }

    // A mixer channel of its own for a sampled-sound device; -1 when all are taken.
    int take_channel();
    void give_back_channel(int channel);

    // Frames the mixer has produced since it opened, counted on the audio thread after each
    // buffer is mixed: the time line of what has been sent to the output.
    std::uint64_t mixed_frames() const { return mixed_frames_.load(std::memory_order_relaxed); }

    // SDL2_mixer has one music stream: one device at a time may hold it.
    bool take_music_stream();
    void give_back_music_stream() { music_taken_ = false; }

private:
    MixerSession() = default;
    static void count_mixed(void* self, std::uint8_t* stream, int bytes);

    int frequency_ = 0;
    int bytes_per_frame_ = 0;
    int channels_ = 0;
    std::vector<bool> channel_taken_;
    bool music_taken_ = false;
    std::atomic<std::uint64_t> mixed_frames_{0};
};

}  // namespace glimmerfen
