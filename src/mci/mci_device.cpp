/*
 * Keeps one device's play state and works out its position from a steady tally: the start point
 * plus the time played so far. The end of a sound is noticed only when a call reaches update(),
 * which then stops the device at to_. The sound_ calls do the actual playing and follow the
 * changes of state.
 */
#include "mci_device.h"

#include <algorithm>

#include "mci_error_codes.h"

namespace glimmerfen {

double MciDevice::elapsed_ms() const {
    if (state_ != State::playing) return played_before_ms_;
    const std::chrono::duration<double, std::milli> since = Clock::now() - resumed_at_;
    return played_before_ms_ + since.count();
}

void MciDevice::update() {
    if (state_ != State::playing) return;
    if (sound_finished(elapsed_ms())) halt_at(to_);
}

void MciDevice::halt_at(std::uint32_t at_ms) {
    if (state_ != State::stopped) sound_halt();
    state_ = State::stopped;
    position_ = at_ms;
}

MCIERROR MciDevice::play(std::optional<std::uint32_t> from, std::optional<std::uint32_t> to) {
    const std::uint32_t start = from ? *from : position_ms();
    const std::uint32_t end = to ? *to : length_ms_;
    // Checked before anything is halted, so a refused range leaves the current sound playing.
    if (start > length_ms_ || end > length_ms_ || start > end) return mcierr::outofrange;
    if (state_ == State::paused && !from && !to) return resume();
    update();
    if (state_ == State::playing && !from && !to) return 0;  // already on its way to the end
    halt_at(start);
    if (start == end) return 0;  // nothing to play: MCI stays stopped at the position
    // On failure the device is already stopped at start.
    if (MCIERROR e = sound_start(start, end)) return e;
    from_ = start;
    to_ = end;
    played_before_ms_ = 0;
    resumed_at_ = Clock::now();
    state_ = State::playing;
    return 0;
}

MCIERROR MciDevice::stop() {
    update();
    if (state_ == State::stopped) return 0;
    halt_at(position_ms());
    return 0;
}

MCIERROR MciDevice::pause() {
    update();
    if (state_ != State::playing) return 0;
    // Taken before the state changes, because elapsed_ms() counts the running clock only while
    // playing.
    played_before_ms_ = elapsed_ms();
    sound_pause();
    state_ = State::paused;
    return 0;
}

MCIERROR MciDevice::resume() {
    update();
    if (state_ != State::paused) return 0;
    sound_resume();
    resumed_at_ = Clock::now();
    state_ = State::playing;
    return 0;
}

MCIERROR MciDevice::seek(std::uint32_t position_ms) {
    if (position_ms > length_ms_) return mcierr::outofrange;
    halt_at(position_ms);
    return 0;
}

std::string MciDevice::mode() {
    update();
    switch (state_) {
        case State::playing:
            return "playing";
        case State::paused:
            return "paused";
        case State::stopped:
            break;
    }
    return "stopped";
}

std::uint32_t MciDevice::position_ms() {
    update();
    if (state_ == State::stopped) return position_;
    // The clock can run past the end before the sound reports finished: from 1000 to 5000 with
    // 4200 elapsed gives 5200, answered as 5000.
    const double at = from_ + elapsed_ms();
    return static_cast<std::uint32_t>(std::min<double>(at, to_));
}

}  // namespace glimmerfen
