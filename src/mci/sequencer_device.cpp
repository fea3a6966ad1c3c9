#include "sequencer_device.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "mci_error_codes.h"
#include "midi_length.h"
#include "mixer_session.h"

namespace glimmerfen {

void SequencerDevice::MusicFree::operator()(Mix_Music* m) const { Mix_FreeMusic(m); }

SequencerDevice::SequencerDevice(Music music, std::uint32_t length_ms, std::shared_ptr<MixerSession> mixer)
    : MciDevice(MciDeviceType::sequencer, length_ms), mixer_(std::move(mixer)), music_(std::move(music)) {}

SequencerDevice::~SequencerDevice() {
    Mix_HaltMusic();
    music_.reset();
    mixer_->give_back_music_stream();
}

std::unique_ptr<SequencerDevice> SequencerDevice::open(const std::string& path, const std::string& file,
                                                       std::shared_ptr<MixerSession> mixer, MCIERROR& error) {
    const auto length = midi_length_ms(file);
    if (!length) {
        error = mcierr::invalid_file;
        return nullptr;
    }
    if (!mixer->take_music_stream()) {
        error = mcierr::seq_port_inuse;
        return nullptr;
    }
    Music music(Mix_LoadMUSType_RW(SDL_RWFromFile(path.c_str(), "rb"), MUS_MID, 1));
    if (!music) {
        mixer->give_back_music_stream();
        error = mcierr::seq_no_midi_present;
        return nullptr;
    }
    error = 0;
    // MCI counts time in 32 bits: a longer sequence (a crafted tempo) reads as the longest.
    const double most = double(std::numeric_limits<std::uint32_t>::max());
    const auto ms = static_cast<std::uint32_t>(std::min(std::ceil(*length), most));
    return std::unique_ptr<SequencerDevice>(new SequencerDevice(std::move(music), ms, std::move(mixer)));
}

MCIERROR SequencerDevice::sound_start(std::uint32_t from_ms, std::uint32_t to_ms) {
    if (Mix_PlayMusic(music_.get(), 1) != 0) return mcierr::hardware;
    if (from_ms > 0 && Mix_SetMusicPosition(from_ms / 1000.0) != 0) {
        Mix_HaltMusic();
        return mcierr::unsupported_function;
    }
    segment_ms_ = double(to_ms) - from_ms;
    // Read after Mix_PlayMusic: the next buffer mixed is the first that holds the sequence.
    started_at_frame_ = mixer_->mixed_frames();
    paused_frames_ = 0;
    return 0;
}

void SequencerDevice::sound_halt() { Mix_HaltMusic(); }

void SequencerDevice::sound_pause() {
    Mix_PauseMusic();
    paused_at_frame_ = mixer_->mixed_frames();
}

void SequencerDevice::sound_resume() {
    paused_frames_ += mixer_->mixed_frames() - paused_at_frame_;
    Mix_ResumeMusic();
}

// The synthesiser keeps "playing" its release tail for seconds after the last event; the
// sequence has ended once the mix has carried it up to its last event.
bool SequencerDevice::sound_finished(double) {
    const std::uint64_t frames = mixer_->mixed_frames() - started_at_frame_ - paused_frames_;
    const double played_ms = double(frames) * 1000.0 / mixer_->frequency();
    return played_ms >= segment_ms_ || Mix_PlayingMusic() == 0;
}

}  // namespace glimmerfen
