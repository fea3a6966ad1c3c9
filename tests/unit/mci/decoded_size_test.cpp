/*
 * Checks the estimate of how much memory a sound takes once decoded, which is compared with
 * kMostDecodedBytes. For a WAV it is worked out from the header and the file size, for other
 * formats from the playing time. Both give no figure when the input makes no sense. The WAV
 * headers are built here without any samples behind them, so huge files cost nothing to test.
 */
#include "mci/decoded_size.h"

#include <gtest/gtest.h>

#include <string>

using namespace glimmerfen;

namespace {

// The low `n` bytes of `v`, lowest first: le(16, 4) gives 10 00 00 00 in hex. `n` must not exceed
// 4, since shifting a 32-bit value by 32 or more is undefined.
std::string le(std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

std::string wav_head(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t data,
                     const std::string& before_data = "") {
    // 36 is what follows the RIFF size field besides the samples: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header. With the 8 bytes before it the head is 44 bytes
    // long, hence the file sizes of data + 44 below.
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2) + before_data + "data" +
           le(data, 4);
}

}  // namespace

// The rate is raised by a whole factor, rounded up: 44100 / 8000 is 5.5, so 6. The header claiming
// 0xFFFFFFF0 bytes is held to the 1000 that a file of 1044 has left, giving 1000 * 6 * 8 = 48000.
// A chunk of odd size is followed by a pad byte, which must be skipped to find "data".
TEST(DecodedSize, WavFilesAreCountedInTheMixersWorkingFormat) {
    const MixerFormat out{44100, 2};
    struct Case {
        const char* what;
        std::string head;
        std::uint64_t file_size;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        // 1 s of CD audio: 44100 frames, 2 channels of 4 bytes while converting.
        {"CD quality", wav_head(2, 44100, 16, 176400), 176444, 352800},
        // 2000 Hz mono 8-bit, 2.4 MB: 23 times as many frames (rounded up), 2 channels, 4 bytes.
        {"2000 Hz", wav_head(1, 2000, 8, 2'400'000), 2'400'044, 2'400'000ull * 23 * 2 * 4},
        {"a header that claims more than the file holds", wav_head(1, 8000, 8, 0xFFFFFFF0), 1044, 1000ull * 6 * 8},
        {"data beyond an odd-sized chunk", wav_head(1, 22050, 16, 1000, "LIST" + le(3, 4) + "abc?"), 1056,
         500ull * 2 * 2 * 4},
        {"1 Hz", wav_head(1, 1, 8, 2000), 2044, std::nullopt},
        {"no sample size", wav_head(1, 8000, 0, 100), 144, std::nullopt},
        {"no channels", wav_head(0, 8000, 8, 100), 144, std::nullopt},
        {"not a WAV", "RIFF\x10\0\0\0AVI LIST", 100, std::nullopt},
        {"no format chunk", "RIFF\x10\0\0\0WAVEdata\x04\0\0\0", 24, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(wav_decoded_bytes(c.head, c.file_size, out), c.bytes) << c.what;
}

TEST(DecodedSize, TheFaultsFoundAreBeyondTheBoundAndMusicIsWithin) {
    const MixerFormat out{44100, 2};
    for (const auto& [rate, bytes] :
         {std::pair{200u, 2'400'000u}, {300u, 3'600'000u}, {1000u, 12'000'000u}, {8000u, 89'000'000u}}) {
        // Either outcome counts as refused: no figure at all, or one above the bound. At 1000 Hz
        // the factor is 45, and 12,000,000 * 45 * 8 is 4.32 * 10^9, more than 32 bits hold.
        const auto decoded = wav_decoded_bytes(wav_head(1, rate, 8, bytes), bytes + 44, out);
        EXPECT_TRUE(!decoded || *decoded > kMostDecodedBytes) << rate;
    }
    // Ten minutes of CD audio.
    const std::uint32_t ten_minutes = 600 * 176400;
    // 105,840,000 bytes of data are 26,460,000 frames, at 8 bytes each 211,680,000 decoded.
    EXPECT_LE(*wav_decoded_bytes(wav_head(2, 44100, 16, ten_minutes), ten_minutes + 44, out), kMostDecodedBytes);
    // A hostile header's fields multiply past 64 bits: the figure saturates above the bound.
    EXPECT_GT(*wav_decoded_bytes(wav_head(65535, 1000, 1, 0xFFFFFFFF), std::uint64_t(1) << 62, out), kMostDecodedBytes);
}

TEST(DecodedSize, CompressedFilesByTheirPlayingTime) {
    // Two bytes a sample here, not the four of the WAV figure: 44100 * 2 * 2.
    EXPECT_EQ(stream_decoded_bytes(1.0, {44100, 2}), 176400u);
    EXPECT_GT(*stream_decoded_bytes(7 * 3600.0, {44100, 2}), kMostDecodedBytes);
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(stream_decoded_bytes(bad, {44100, 2}), std::nullopt) << bad;
}
