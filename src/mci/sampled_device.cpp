#include "sampled_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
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

// The first bytes of `rw`, which is left at its start (empty when it cannot seek back).
std::string head_of(SDL_RWops* rw) {
    std::string head(kHeadBytes, '\0');
    head.resize(SDL_RWread(rw, head.data(), 1, head.size()));
    if (SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) head.clear();
    return head;
}

// Whether the mixer may decode the file whole: only kinds whose decoded size can be told
// beforehand, and only within the bound. AIFF, VOC and headerless data, which the mixer
// would also try, have no place in the waveaudio device. Leaves `rw` at its start.
bool decodes_within_bound(SDL_RWops* rw, const std::string& head, const MixerSession& m) {
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0) return false;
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

// A canonical RIFF WAVE header for `data` bytes of samples in format `tag` (1 PCM, 3 float).
std::vector<char> wav_header(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                             std::uint32_t data) {
    const std::uint32_t frame_bytes = std::uint32_t(channels) * bits / 8;
    std::vector<char> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put_le32(wav, 36 + data);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le32(wav, 16);
    put_le16(wav, tag);
    put_le16(wav, channels);
    put_le32(wav, rate);
    put_le32(wav, rate * frame_bytes);
    put_le16(wav, std::uint16_t(frame_bytes));
    put_le16(wav, bits);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put_le32(wav, data);
    return wav;
}

// A WAV of 64-bit floats rewritten in 32-bit floats, which the mixer reads; nothing is lost
// that 16-bit output could carry. Reads `rw` in blocks: the copy is half the file, and the
// bound on the decode (counted in 32-bit samples) bounds it as well. Empty when `rw` holds
// no such file or cannot be read through.
std::vector<char> float64_as_float32(SDL_RWops* rw, const std::string& head) {
    const Sint64 size = SDL_RWsize(rw);
    const auto samples = size < 0 ? std::nullopt : wav_float64_samples(head, std::uint64_t(size));
    if (!samples || SDL_RWseek(rw, Sint64(samples->data_at), RW_SEEK_SET) < 0) return {};
    const std::uint64_t count = samples->data_bytes / 8;
    std::vector<char> wav = wav_header(3, samples->channels, samples->rate, 32, std::uint32_t(count * 4));
    wav.reserve(wav.size() + count * 4);
    std::vector<unsigned char> block(8 * 16384);
    for (std::uint64_t left = count; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, block.size() / 8));
        if (SDL_RWread(rw, block.data(), 8, n) != n) return {};
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t bits = 0;
            for (int b = 7; b >= 0; --b) bits = bits << 8 | block[8 * i + std::size_t(b)];
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            // The mixer clips to full scale anyway; a NaN would have no sound to stand for.
            const float f = std::isnan(v) ? 0.0f : float(std::clamp(v, -1.0, 1.0));
            std::uint32_t out = 0;
            std::memcpy(&out, &f, sizeof out);
            put_le32(wav, out);
        }
        left -= n;
    }
    return wav;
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
    const std::string head = rw ? head_of(rw) : std::string();
    if (rw && !decodes_within_bound(rw, head, *mixer)) {
        SDL_RWclose(rw);
        rw = nullptr;
    }
    // Read by the mixer in place of the file, so it outlives the load.
    std::vector<char> converted = rw ? float64_as_float32(rw, head) : std::vector<char>();
    if (!converted.empty()) {
        SDL_RWclose(rw);
        rw = SDL_RWFromConstMem(converted.data(), int(converted.size()));
    } else if (rw && SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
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
    std::vector<char> wav = wav_header(1, 2, 44100, 16, static_cast<std::uint32_t>(pcm.size()));
    wav.reserve(wav.size() + pcm.size());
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
