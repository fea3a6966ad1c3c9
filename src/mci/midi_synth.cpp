#include "midi_synth.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "midi_length.h"
#include "trimmed_soundfont_file.h"

namespace glimmerfen {
namespace {

// FluidSynth's own default gain, at which its command line renders a file.
constexpr double kGain = 0.2;
// The limiter holds every sample below this (about -1 dB of full scale) and lets go over
// about a quarter of a second once the loud passage has passed.
constexpr float kCeiling = 0.89f;
constexpr double kReleaseSeconds = 0.25;
constexpr int kMostFramesAtOnce = 4096;

// The soundfonts to load: those SDL2_mixer would take from SDL_SOUNDFONTS (a list separated
// by ';'), otherwise FluidSynth's default, Debian's General MIDI soundfont.
std::vector<std::string> soundfonts(fluid_settings_t* settings) {
    std::vector<std::string> out;
    if (const char* list = std::getenv("SDL_SOUNDFONTS"); list && *list) {
        std::istringstream in(list);
        for (std::string path; std::getline(in, path, ';');)
            if (!path.empty()) out.push_back(path);
        return out;
    }
    char* fallback = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &fallback) == FLUID_OK && fallback) {
        out.emplace_back(fallback);
        fluid_free(fallback);
    }
    return out;
}

// FluidSynth logs to standard error by default: a program without a terminal says nothing.
void quiet_fluidsynth() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
}

}  // namespace

std::unique_ptr<MidiSynth> MidiSynth::open(const std::string& file, int frequency, int channels) {
    quiet_fluidsynth();
    std::unique_ptr<MidiSynth> s(new MidiSynth);
    s->file_ = file;
    s->frequency_ = frequency;
    s->channels_ = std::max(1, channels);
    s->settings_ = new_fluid_settings();
    if (!s->settings_) return nullptr;
    fluid_settings_setnum(s->settings_, "synth.sample-rate", frequency);
    fluid_settings_setnum(s->settings_, "synth.gain", kGain);
    // Samples are read from the soundfont when an instrument is chosen, not all at load.
    fluid_settings_setint(s->settings_, "synth.dynamic-sample-loading", 1);
    // The player is driven by the samples rendered, so the sequence keeps the mix's time.
    fluid_settings_setstr(s->settings_, "player.timing-source", "sample");
    // A reset at every start would put each channel back on program 0: its instrument's
    // samples would be unloaded, and read again when the file chooses it once more.
    fluid_settings_setint(s->settings_, "player.reset-synth", 0);
    s->synth_ = new_fluid_synth(s->settings_);
    if (!s->synth_) return nullptr;
    s->router_ = new_fluid_midi_router(s->settings_, fluid_synth_handle_midi_event, s->synth_);
    if (!s->router_) return nullptr;
    // Each soundfont is cut down to the presets, and the key ranges in them, that the file
    // plays: the rest would cost the synthesiser's index of it. Loaded without choosing the
    // default programs, which would read the piano and the drum kit whether the file plays
    // them or not.
    const MidiInstruments used = midi_instruments(file);
    TrimmedSoundfontFile::add_loader(s->synth_, s->settings_);
    int font = FLUID_FAILED;
    for (const std::string& path : soundfonts(s->settings_)) {
        std::optional<TrimmedSoundfont> trimmed = trim_soundfont_file(path, used);
        if (!trimmed) return nullptr;
        s->fonts_.push_back(std::make_unique<TrimmedSoundfontFile>(path, std::move(*trimmed)));
        font = fluid_synth_sfload(s->synth_, s->fonts_.back()->name().c_str(), 0);
    }
    if (font == FLUID_FAILED) return nullptr;
    // The instruments of the file are loaded now and kept, so that no sample is read on the
    // audio thread. FluidSynth falls back to bank 0 (melodic) or program 0 (drums) for an
    // instrument the soundfont lacks: those are kept as well.
    for (const MidiProgram& p : used.programs) {
        if (fluid_synth_pin_preset(s->synth_, font, p.bank, p.program) == FLUID_OK) continue;
        if (p.bank == 128)
            fluid_synth_pin_preset(s->synth_, font, 128, 0);
        else
            fluid_synth_pin_preset(s->synth_, font, 0, p.program);
    }
    // A channel that plays before it chooses a program starts on its default one.
    for (int channel : used.unchosen) fluid_synth_program_change(s->synth_, channel, 0);
    s->left_.resize(kMostFramesAtOnce);
    s->right_.resize(kMostFramesAtOnce);
    s->release_step_ = float(1.0 - std::exp(-1.0 / (kReleaseSeconds * frequency)));
    return s;
}

MidiSynth::~MidiSynth() {
    hook(false);
    if (player_) delete_fluid_player(player_);
    if (router_) delete_fluid_midi_router(router_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

// Mix_HookMusic takes the mixer's lock: once it has returned, the audio thread is out of
// render() and sees the new state.
void MidiSynth::hook(bool on) {
    if (on == hooked_) return;
    Mix_HookMusic(on ? &MidiSynth::hooked_render : nullptr, on ? this : nullptr);
    hooked_ = on;
}

bool MidiSynth::start() {
    hook(false);
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    fluid_synth_all_notes_off(synth_, -1);
    // Controllers (volume, expression, pitch bend) as at the file's start; programs stay.
    for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth_, channel, 121, 0);
    player_ = new_fluid_player(synth_);
    if (!player_ ||
        fluid_player_set_playback_callback(player_, fluid_midi_router_handle_midi_event, router_) != FLUID_OK ||
        fluid_player_add_mem(player_, file_.data(), file_.size()) != FLUID_OK || fluid_player_play(player_) != FLUID_OK)
        return false;
    limiter_gain_ = 1.0f;
    hook(true);
    return true;
}

void MidiSynth::halt() {
    hook(false);
    if (player_) fluid_player_stop(player_);
    fluid_synth_all_sounds_off(synth_, -1);
}

void MidiSynth::pause() { hook(false); }
void MidiSynth::resume() { hook(true); }

bool MidiSynth::sequence_playing() const { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

void MidiSynth::hooked_render(void* self, std::uint8_t* stream, int bytes) {
    auto* s = static_cast<MidiSynth*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    int frames = bytes / int(sizeof(std::int16_t)) / s->channels_;
    while (frames > 0) {
        const int n = std::min(frames, kMostFramesAtOnce);
        s->render(out, n);
        out += n * s->channels_;
        frames -= n;
    }
}

void MidiSynth::render(std::int16_t* out, int frames) {
    fluid_synth_write_float(synth_, frames, left_.data(), 0, 1, right_.data(), 0, 1);
    for (int i = 0; i < frames; ++i) {
        float l = left_[i], r = right_[i];
        // The gain falls at once to what keeps this frame under the ceiling, and rises back
        // slowly: a loud chord is turned down, never cut off flat.
        const float peak = std::max(std::fabs(l), std::fabs(r)) * limiter_gain_;
        if (peak > kCeiling) limiter_gain_ *= kCeiling / peak;
        l *= limiter_gain_;
        r *= limiter_gain_;
        limiter_gain_ += (1.0f - limiter_gain_) * release_step_;
        const auto pcm = [](float v) { return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
        std::int16_t* frame = out + i * channels_;
        if (channels_ == 1) {
            frame[0] = pcm((l + r) / 2);
            continue;
        }
        frame[0] = pcm(l);
        frame[1] = pcm(r);
        std::fill(frame + 2, frame + channels_, std::int16_t(0));
    }
}

}  // namespace glimmerfen
