#pragma once
// The sequencer's synthesiser: FluidSynth with the General MIDI soundfont, played into
// SDL2_mixer's music slot. The soundfont (about 150 MB whole) is cut down to the presets and
// key ranges the file plays, and only their samples are loaded. The level is FluidSynth's own
// default, the one its command line plays at, with a limiter that keeps loud passages below
// full scale.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trimmed_soundfont_file.h"

typedef struct _fluid_player_t fluid_player_t;
typedef struct _fluid_midi_router_t fluid_midi_router_t;

namespace glimmerfen {

class MidiSynth {
public:
    // nullptr when no soundfont can be loaded. `file` is the whole MIDI file.
    static std::unique_ptr<MidiSynth> open(const std::string& file, int frequency, int channels);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // The sequence from its beginning; false if FluidSynth refuses it.
    bool start();
    // Silence at once (notes and their release cut).
    void halt();
    void pause();
    void resume();
    // True until the sequence's last event has been played.
    bool sequence_playing() const;

private:
    MidiSynth() = default;
    static void hooked_render(void* self, std::uint8_t* stream, int bytes);
    void render(std::int16_t* out, int frames);
    void hook(bool on);

    // Teardown order: the output hook is removed first (after that the audio thread never
    // enters this object), then the player, the router, the synthesiser and its settings.
    std::string file_;
    std::vector<std::unique_ptr<TrimmedSoundfontFile>> fonts_;
    int channels_ = 2;
    int frequency_ = 44100;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    // Between the player and the synthesiser, as in FluidSynth's command line: it brings a
    // data byte above 127 (some files have such velocities) to 127, where the synthesiser
    // alone would refuse the message and the note would never sound.
    fluid_midi_router_t* router_ = nullptr;
    fluid_player_t* player_ = nullptr;
    bool hooked_ = false;
    // Rendering buffers and the limiter's state: touched by the audio thread only while hooked.
    std::vector<float> left_, right_;
    float limiter_gain_ = 1.0f;
    float release_step_ = 0;
};

}  // namespace glimmerfen
