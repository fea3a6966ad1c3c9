#include "sampled_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "mci_error_codes.h"
#include "mixer_session.h"

namespace glimmerfen {
namespace {

std::uint32_t chunk_length_ms(const Mix_Chunk& c, const MixerSession& m) {
    const double frames = double(c.alen) / m.bytes_per_frame();
    return static_cast<std::uint32_t>(frames * 1000.0 / m.frequency());
}

void put_le(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

void SampledDevice::ChunkFree::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }

SampledDevice::SampledDevice(MciDeviceType type, Chunk chunk, int channel, std::shared_ptr<MixerSession> mixer)
    : MciDevice(type, chunk_length_ms(*chunk, *mixer)),
      mixer_(std::move(mixer)),
      chunk_(std::move(chunk)),
      channel_(channel) {}

SampledDevice::~SampledDevice() {
    Mix_HaltChannel(channel_);
    mixer_->give_back_channel(channel_);
}

std::unique_ptr<SampledDevice> SampledDevice::adopt(MciDeviceType type, Chunk chunk,
                                                    std::shared_ptr<MixerSession> mixer, MCIERROR& error) {
    const int channel = mixer->take_channel();
    if (channel < 0) {
        error = mcierr::wave_outputs_unsuitable;
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<SampledDevice>(new SampledDevice(type, std::move(chunk), channel, std::move(mixer)));
}

std::unique_ptr<SampledDevice> SampledDevice::from_file(MciDeviceType type, const std::string& path,
                                                        std::shared_ptr<MixerSession> mixer, MCIERROR& error) {
    Chunk chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        error = mcierr::invalid_file;
        return nullptr;
    }
    return adopt(type, std::move(chunk), std::move(mixer), error);
}

std::unique_ptr<SampledDevice> SampledDevice::from_cd_pcm(const std::vector<char>& pcm,
                                                          std::shared_ptr<MixerSession> mixer, MCIERROR& error) {
    // The track goes in as a WAV held in memory, so that the mixer converts it to its format.
    std::vector<char> wav;
    wav.reserve(44 + pcm.size());
    const std::uint32_t data = static_cast<std::uint32_t>(pcm.size());
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put_le(wav, 36 + data, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(wav, 16, 4);
    put_le(wav, 1, 2);          // PCM
    put_le(wav, 2, 2);          // stereo
    put_le(wav, 44100, 4);      // frames per second
    put_le(wav, 44100 * 4, 4);  // bytes per second
    put_le(wav, 4, 2);          // bytes per frame
    put_le(wav, 16, 2);         // bits per sample
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put_le(wav, data, 4);
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    Chunk chunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!chunk) {
        error = mcierr::invalid_file;
        return nullptr;
    }
    return adopt(MciDeviceType::cdaudio, std::move(chunk), std::move(mixer), error);
}

MCIERROR SampledDevice::sound_start(std::uint32_t from_ms, std::uint32_t to_ms) {
    const auto byte_at = [&](std::uint32_t ms) {
        const auto frame = static_cast<Uint32>(double(ms) * mixer_->frequency() / 1000.0);
        return std::min<Uint32>(frame * Uint32(mixer_->bytes_per_frame()), chunk_->alen);
    };
    Mix_HaltChannel(channel_);
    const Uint32 first = byte_at(from_ms);
    const Uint32 last = to_ms >= length_ms() ? chunk_->alen : byte_at(to_ms);
    segment_ = std::make_unique<Mix_Chunk>();
    segment_->allocated = 0;
    segment_->abuf = chunk_->abuf + first;
    segment_->alen = last - first;
    segment_->volume = MIX_MAX_VOLUME;
    if (Mix_PlayChannel(channel_, segment_.get(), 0) < 0) return mcierr::hardware;
    return 0;
}

void SampledDevice::sound_halt() { Mix_HaltChannel(channel_); }
void SampledDevice::sound_pause() { Mix_Pause(channel_); }
void SampledDevice::sound_resume() { Mix_Resume(channel_); }

// The channel knows when its last sample went to the output; no clock is needed.
bool SampledDevice::sound_finished(double) { return Mix_Playing(channel_) == 0; }

}  // namespace glimmerfen
