#include "sequencer_device.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mci_error_codes.h"
#include "midi_length.h"
#include "midi_synth.h"
#include "mixer_session.h"

namespace glimmerfen {

SequencerDevice::SequencerDevice(std::unique_ptr<MidiSynth> synth, std::uint32_t length_ms,
                                 std::shared_ptr<MixerSession> mixer)
    : MciDevice(MciDeviceType::sequencer, length_ms), mixer_(std::move(mixer)), synth_(std::move(synth)) {}

SequencerDevice::~SequencerDevice() {
    synth_.reset();
    mixer_->give_back_music_stream();
}

std::unique_ptr<SequencerDevice> SequencerDevice::open(const std::string& file, std::shared_ptr<MixerSession> mixer,
                                                       MCIERROR& error) {
    const auto length = midi_length_ms(file);
    if (!length) {
        error = mcierr::invalid_file;
        return nullptr;
    }
    if (!mixer->take_music_stream()) {
        error = mcierr::seq_port_inuse;
        return nullptr;
    }
    auto synth = MidiSynth::open(file, mixer->frequency(), mixer->channels());
    if (!synth) {
        mixer->give_back_music_stream();
        error = mcierr::seq_no_midi_present;
        return nullptr;
    }
    error = 0;
    // MCI counts time in 32 bits: a longer sequence (a crafted tempo) reads as the longest.
    const double most = double(std::numeric_limits<std::uint32_t>::max());
    const auto ms = static_cast<std::uint32_t>(std::min(std::ceil(*length), most));
    return std::unique_ptr<SequencerDevice>(new SequencerDevice(std::move(synth), ms, std::move(mixer)));
}

MCIERROR SequencerDevice::sound_start(std::uint32_t from_ms, std::uint32_t to_ms) {
    // The synthesiser plays a sequence from its beginning only.
    if (from_ms > 0) return mcierr::unsupported_function;
    if (!synth_->start()) return mcierr::hardware;
    segment_ms_ = double(to_ms) - from_ms;
    // Read after the start: the next buffer mixed is the first that holds the sequence.
    started_at_frame_ = mixer_->mixed_frames();
    paused_frames_ = 0;
    return 0;
}

void SequencerDevice::sound_halt() { synth_->halt(); }

void SequencerDevice::sound_pause() {
    synth_->pause();
    paused_at_frame_ = mixer_->mixed_frames();
}

void SequencerDevice::sound_resume() {
    paused_frames_ += mixer_->mixed_frames() - paused_at_frame_;
    synth_->resume();
}

// The synthesiser keeps "playing" its release tail for seconds after the last event; the
// sequence has ended once the mix has carried it up to its last event.
bool SequencerDevice::sound_finished(double) {
    const std::uint64_t frames = mixer_->mixed_frames() - started_at_frame_ - paused_frames_;
    const double played_ms = double(frames) * 1000.0 / mixer_->frequency();
    return played_ms >= segment_ms_ || !synth_->sequence_playing();
}

}  // namespace glimmerfen
