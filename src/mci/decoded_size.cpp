#include "decoded_size.h"

#include <algorithm>
#include <cmath>

#include "little_endian.h"

namespace glimmerfen {
namespace {

// Format tags, the extensible one naming the real tag in its sub-format.
constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;

struct WavFormat {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
};

// The format chunk and the data chunk's size (nullopt when it lies beyond `head`).
struct WavChunks {
    std::optional<WavFormat> format;
    std::optional<std::uint64_t> data_bytes;
    std::uint64_t data_at = 0;
};

WavChunks read_chunks(std::string_view head, std::uint64_t file_size) {
    WavChunks out;
    std::uint64_t at = 12;
    while (at + 8 <= head.size()) {
        const std::string_view id = head.substr(std::size_t(at), 4);
        const std::uint64_t size = le32(head, std::size_t(at) + 4);
        const std::uint64_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= head.size()) {
            const auto b = std::size_t(body);
            std::uint16_t tag = le16(head, b);
            if (tag == kExtensibleTag && size >= 40 && body + 40 <= head.size()) tag = le16(head, b + 24);
            out.format = WavFormat{tag, le16(head, b + 2), le32(head, b + 4), le16(head, b + 14)};
        } else if (id == "data") {
            // A header may claim more than the file holds; the mixer reads what is there.
            out.data_bytes = std::min(size, file_size > body ? file_size - body : 0);
            out.data_at = body;
            return out;
        }
        at = body + size + (size & 1);
    }
    return out;
}

// Anything past the bound is as bad as the bound's double: exact figures are not needed there.
std::uint64_t capped(double bytes) { return std::uint64_t(std::min(bytes, 2.0 * double(kMostDecodedBytes))); }

}  // namespace

std::optional<std::uint64_t> wav_decoded_bytes(std::string_view head, std::uint64_t file_size, MixerFormat out) {
    if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return std::nullopt;
    if (out.frequency <= 0 || out.channels <= 0) return std::nullopt;
    const WavChunks chunks = read_chunks(head, file_size);
    if (!chunks.format) return std::nullopt;
    const WavFormat f = *chunks.format;
    if (f.channels == 0 || f.rate < kLowestSampleRate || f.bits == 0 || f.bits > 64) return std::nullopt;
    // Without the data chunk in view, the whole file is an upper bound of the samples.
    const std::uint64_t data = chunks.data_bytes ? *chunks.data_bytes : file_size;
    // Compressed samples (ADPCM: 4 bits) are counted by their own size, so that the frames
    // they decode to are counted in full.
    const double frames = std::floor(double(data) * 8.0 / (double(f.bits) * f.channels));
    const std::uint64_t up = std::max<std::uint64_t>((std::uint64_t(out.frequency) + f.rate - 1) / f.rate, 1);
    const std::uint64_t channels = std::max<std::uint64_t>(f.channels, std::uint64_t(out.channels));
    // In floating point: the product of a hostile header's fields passes 64 bits.
    return capped(frames * double(channels) * 4.0 * double(up));
}

std::optional<WavFloat64> wav_float64_samples(std::string_view head, std::uint64_t file_size) {
    if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return std::nullopt;
    const WavChunks chunks = read_chunks(head, file_size);
    if (!chunks.format || !chunks.data_bytes) return std::nullopt;
    const WavFormat f = *chunks.format;
    if (f.tag != kFloatTag || f.bits != 64 || f.channels == 0) return std::nullopt;
    return WavFloat64{f.channels, f.rate, chunks.data_at, *chunks.data_bytes};
}

std::optional<std::uint64_t> stream_decoded_bytes(double seconds, MixerFormat out) {
    if (!(seconds > 0) || !std::isfinite(seconds) || out.frequency <= 0 || out.channels <= 0) return std::nullopt;
    return capped(std::ceil(seconds * out.frequency) * out.channels * 2.0);
}

}  // namespace glimmerfen
