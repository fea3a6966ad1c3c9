#pragma once
// A MIDI sequence played through SDL2_mixer's music stream by a synthesiser of its own
// (FluidSynth with the General MIDI soundfont). Its end is found from the file's own timing,
// not from the synthesiser.
#include <memory>
#include <string>

#include "mci_device.h"

namespace glimmerfen {

class MidiSynth;
class MixerSession;

class SequencerDevice final : public MciDevice {
public:
    // `file` is the whole MIDI file. Errors: malformed sequence, music stream in use, no synth.
    static std::unique_ptr<SequencerDevice> open(const std::string& file, std::shared_ptr<MixerSession> mixer,
                                                 MCIERROR& error);
    ~SequencerDevice() override;

private:
    SequencerDevice(std::unique_ptr<MidiSynth> synth, std::uint32_t length_ms, std::shared_ptr<MixerSession> mixer);

    MCIERROR sound_start(std::uint32_t from_ms, std::uint32_t to_ms) override;
    void sound_halt() override;
    void sound_pause() override;
    void sound_resume() override;
    bool sound_finished(double elapsed_ms) override;

    // Declared first so that it is released last: the synthesiser plays into its device.
    std::shared_ptr<MixerSession> mixer_;
    std::unique_ptr<MidiSynth> synth_;
    double segment_ms_ = 0;
    // The sequence's own time is counted in mixed frames, not by the wall clock: the
    // synthesiser's first samples reach the mix a buffer after the play command.
    std::uint64_t started_at_frame_ = 0;
    std::uint64_t paused_at_frame_ = 0;
    std::uint64_t paused_frames_ = 0;
};

}  // namespace glimmerfen
