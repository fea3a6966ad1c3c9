#pragma once
// A device whose whole sound is decoded into memory at open (WAV, OGG, MP3, FLAC, CD
// track) and played on a mixer channel of its own.
#include <memory>
#include <string>
#include <vector>

#include "mci_device.h"

struct Mix_Chunk;

namespace glimmerfen {

class MixerSession;

class SampledDevice final : public MciDevice {
public:
    // From a file SDL2_mixer can decode. Errors: the file cannot be decoded (invalid file).
    static std::unique_ptr<SampledDevice> from_file(MciDeviceType type, const std::string& path,
                                                    std::shared_ptr<MixerSession> mixer, MCIERROR& error);
    // From 44.1 kHz 16-bit little-endian stereo PCM (an audio-CD track).
    static std::unique_ptr<SampledDevice> from_cd_pcm(const std::vector<char>& pcm, std::shared_ptr<MixerSession> mixer,
                                                      MCIERROR& error);
    ~SampledDevice() override;

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;

    SampledDevice(MciDeviceType type, Chunk chunk, int channel, std::shared_ptr<MixerSession> mixer);
    static std::unique_ptr<SampledDevice> adopt(MciDeviceType type, Chunk chunk, std::shared_ptr<MixerSession> mixer,
                                                MCIERROR& error);

    MCIERROR sound_start(std::uint32_t from_ms, std::uint32_t to_ms) override;
    void sound_halt() override;
    void sound_pause() override;
    void sound_resume() override;
    bool sound_finished(double elapsed_ms) override;

    // Declared first so that it is released last: the chunk and channel belong to its device.
    std::shared_ptr<MixerSession> mixer_;
    Chunk chunk_;
    // The part of chunk_ being played; the mixer reads it until the channel is halted.
    std::unique_ptr<Mix_Chunk> segment_;
    const int channel_;
};

}  // namespace glimmerfen
