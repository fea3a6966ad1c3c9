#pragma once
// What decoding a sampled file whole will cost, told from its header before the mixer
// sees it. The mixer decodes and converts a WAV into one buffer whose size it computes in
// 32-bit arithmetic: a long file at a low rate overflows that size, and the file's own
// bytes are then written past the buffer. Such files are refused before they are decoded.
#include <cstdint>
#include <optional>
#include <string_view>

namespace glimmerfen {

// The most a whole-file decode may take; far beyond any music loop, well inside 32 bits.
inline constexpr std::uint64_t kMostDecodedBytes = std::uint64_t(1) << 30;
// Below this no recording is music; the conversion up to the mixer's rate is also slow.
inline constexpr std::uint32_t kLowestSampleRate = 1000;

// The mixer's output: frames per second and channels.
struct MixerFormat {
    int frequency = 44100;
    int channels = 2;
};

// The bytes the decode and conversion of a RIFF WAVE file can need at most, from its first
// bytes (`head`, its format chunk within) and the file's size: counted in the mixer's working
// format (32-bit samples), with the rate conversion rounded up as the mixer rounds it.
// nullopt when the header cannot be read or names a rate or sample size no recording has.
std::optional<std::uint64_t> wav_decoded_bytes(std::string_view head, std::uint64_t file_size, MixerFormat out);

// A RIFF WAVE file of 64-bit floating-point samples, which the mixer's WAV reader refuses
// (its floats are 32-bit): where its samples lie, for a conversion before the mixer sees it.
struct WavFloat64 {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint64_t data_at = 0;
    std::uint64_t data_bytes = 0;  // as far as the file holds them
};
// nullopt for any other file, and when the data chunk lies beyond `head`.
std::optional<WavFloat64> wav_float64_samples(std::string_view head, std::uint64_t file_size);

// The bytes a compressed file (OGG, MP3, FLAC) decodes to, from its playing time: the mixer
// decodes those straight into its own format.
std::optional<std::uint64_t> stream_decoded_bytes(double seconds, MixerFormat out);

}  // namespace glimmerfen
