#pragma once
// One open MCI device: its mode, its position and its play segment, in milliseconds.
// The sound itself is made by a subclass; this class keeps MCI's state machine.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "mci.h"
#include "media_kind.h"

namespace glimmerfen {

class MciDevice {
public:
    virtual ~MciDevice() = default;
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    MciDeviceType type() const { return type_; }
    std::uint32_t length_ms() const { return length_ms_; }

    // "play [from N] [to N]": without from, from the current position; without to, to the end.
    MCIERROR play(std::optional<std::uint32_t> from, std::optional<std::uint32_t> to);
    MCIERROR stop();
    MCIERROR pause();
    MCIERROR resume();
    // Seeking stops the device, as in MCI; a position past the end is out of range.
    MCIERROR seek(std::uint32_t position_ms);

    // "playing", "stopped" or "paused"; a segment whose sound has ended reads "stopped".
    std::string mode();
    std::uint32_t position_ms();

protected:
    MciDevice(MciDeviceType type, std::uint32_t length_ms) : type_(type), length_ms_(length_ms) {}

    // The sound of [from, to) starts now.
    virtual MCIERROR sound_start(std::uint32_t from_ms, std::uint32_t to_ms) = 0;
    virtual void sound_halt() = 0;
    virtual void sound_pause() = 0;
    virtual void sound_resume() = 0;
    // True once the started segment has been heard to its end. `elapsed_ms` is the time the
    // segment has played (pauses left out), for sound sources that cannot tell by themselves.
    virtual bool sound_finished(double elapsed_ms) = 0;

private:
    enum class State { stopped, playing, paused };
    using Clock = std::chrono::steady_clock;

    double elapsed_ms() const;
    void update();
    // Ends the sound, if any, and leaves the device stopped at `at_ms`.
    void halt_at(std::uint32_t at_ms);

    const MciDeviceType type_;
    const std::uint32_t length_ms_;
    State state_ = State::stopped;
    std::uint32_t position_ = 0;  // while stopped
    std::uint32_t from_ = 0, to_ = 0;
    Clock::time_point resumed_at_{};
    double played_before_ms_ = 0;  // the segment's time before the last pause
};

}  // namespace glimmerfen
