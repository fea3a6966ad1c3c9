#include "sampled_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <string>

#include "decoded_size.h"
#include "little_endian.h"
#include "mci_error_codes.h"
#include "media_kind.h"
#include "mixer_session.h"

namespace glimmerfen {
namespace {

std::uint32_t chunk_length_ms(const Mix_Chunk& c, const MixerSession& m) {
    const double frames = double(c.alen) / m.bytes_per_frame();
    return static_cast<std::uint32_t>(frames * 1000.0 / m.frequency());
}

// Enough of a WAV's start to hold its format chunk behind any usual chunk before it.
constexpr std::size_t kHeadBytes = 4096;

MixerFormat format_of(const MixerSession& m) { return MixerFormat{m.frequency(), m.bytes_per_frame() / 2}; }

// Whether the mixer may decode the file whole: only kinds whose decoded size can be told
// beforehand, and only within the bound. AIFF, VOC and headerless data, which the mixer
// would also try, have no place in the waveaudio device. Leaves `rw` at its start.
bool decodes_within_bound(SDL_RWops* rw, const MixerSession& m) {
    std::string head(kHeadBytes, '\0');
    head.resize(SDL_RWread(rw, head.data(), 1, head.size()));
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0 || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) return false;
    std::optional<std::uint64_t> bytes;
    if (device_type_from_content(head) == MciDeviceType::waveaudio) {
        bytes = wav_decoded_bytes(head, std::uint64_t(size), format_of(m));
    } else if (device_type_from_content(head) == MciDeviceType::mpegvideo) {
        // Opened as a stream only to learn its playing time; nothing is decoded yet.
        Mix_Music* music = Mix_LoadMUS_RW(rw, 0);
        if (music) {
            bytes = stream_decoded_bytes(Mix_MusicDuration(music), format_of(m));
            Mix_FreeMusic(music);
        }
        if (SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) return false;
    }
    return bytes && *bytes <= kMostDecodedBytes;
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
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw && !decodes_within_bound(rw, *mixer)) {
        SDL_RWclose(rw);
        rw = nullptr;
    }
    Chunk chunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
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
    put_le32(wav, 36 + data);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le32(wav, 16);
    put_le16(wav, 1);          // PCM
    put_le16(wav, 2);          // stereo
    put_le32(wav, 44100);      // frames per second
    put_le32(wav, 44100 * 4);  // bytes per second
    put_le16(wav, 4);          // bytes per frame
    put_le16(wav, 16);         // bits per sample
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put_le32(wav, data);
    wav.insert(wav.end(), pcm.begin(), pcm.end());
    const auto decoded = wav_decoded_bytes(std::string_view(wav.data(), 44), wav.size(), format_of(*mixer));
    SDL_RWops* rw =
        decoded && *decoded <= kMostDecodedBytes ? SDL_RWFromConstMem(wav.data(), int(wav.size())) : nullptr;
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
