#include "mixer_session.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "mci_error_codes.h"
#include "platform/quiet_alsa.h"

namespace glimmerfen {
namespace {

constexpr int kChannels = 16;
// 1024 frames at 44.1 kHz is 23 ms of latency: well inside the 100 ms a mode may lag the sound.
constexpr int kBufferFrames = 1024;

}  // namespace

std::shared_ptr<MixerSession> MixerSession::open(MCIERROR& error) {
    // All calls come on one thread (the saver's music has its own); the audio thread never
    // opens or closes.
    static std::weak_ptr<MixerSession> current;
    if (auto s = current.lock()) {
        error = 0;
        return s;
    }
    quiet_alsa();
    // Teardown order, mirrored in the destructor: subsystem, decoders, device.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = mcierr::wave_outputs_unsuitable;
        return nullptr;
    }
    // MIDI is not among them: the sequencer has a synthesiser of its own.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, kBufferFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        error = mcierr::wave_outputs_unsuitable;
        return nullptr;
    }
    std::shared_ptr<MixerSession> s(new MixerSession);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    s->frequency_ = frequency;
    s->bytes_per_frame_ = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    s->channels_ = channels;
    Mix_AllocateChannels(kChannels);
    s->channel_taken_.assign(kChannels, false);
    Mix_SetPostMix(&MixerSession::count_mixed, s.get());
    current = s;
    error = 0;
    return s;
}

MixerSession::~MixerSession() {
    Mix_SetPostMix(nullptr, nullptr);  // before anything else: the audio thread calls it
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSession::count_mixed(void* self, std::uint8_t*, int bytes) {
    auto* s = static_cast<MixerSession*>(self);
    s->mixed_frames_.fetch_add(std::uint64_t(bytes / s->bytes_per_frame_), std::memory_order_relaxed);
}

int MixerSession::take_channel() {
    for (std::size_t i = 0; i < channel_taken_.size(); ++i)
        if (!channel_taken_[i]) {
            channel_taken_[i] = true;
            return int(i);
        }
    return -1;
}

void MixerSession::give_back_channel(int channel) {
    if (channel >= 0 && std::size_t(channel) < channel_taken_.size()) channel_taken_[channel] = false;
}

bool MixerSession::take_music_stream() {
    if (music_taken_) return false;
    music_taken_ = true;
    return true;
}

}  // namespace glimmerfen
