// Fuzzes the MCI command-string parser and the readers of outside bytes behind it: the
// media-kind sniffing, the ".cda" header, the MIDI length and the soundfont trimming. Besides sanitizer findings it
// checks that a parse either fails with an error number or yields a command that names its device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "mci/decoded_size.h"
#include "mci/mci_command.h"
#include "mci/media_kind.h"
#include "mci/midi_length.h"
#include "mci/soundfont_trim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const glimmerfen::MciParse parsed = glimmerfen::parse_mci_command(text);
    if (parsed.error == 0 && parsed.command.device.empty()) std::abort();
    const glimmerfen::MciWords words = glimmerfen::split_mci_words(text);
    if (words.error == 0)
        for (const auto& w : words.words)
            if (!w.quoted && w.text.empty()) std::abort();  // blanks never make an empty word
    (void)glimmerfen::device_type_from_content(text);
    (void)glimmerfen::device_type_from_ending(text);
    (void)glimmerfen::parse_cda(text);
    (void)glimmerfen::midi_length_ms(text);
    (void)glimmerfen::wav_decoded_bytes(text, size, glimmerfen::MixerFormat{});
    if (const auto f64 = glimmerfen::wav_float64_samples(text, size); f64 && f64->data_at + f64->data_bytes > size)
        std::abort();  // the samples to convert lie within the file
    // The bytes as a soundfont, for a melodic program, a missing one and a drum kit.
    const glimmerfen::SoundfontRead read = [&](std::uint64_t at, std::uint32_t n) -> std::optional<std::string> {
        if (at > size) return std::nullopt;
        return std::string(text.substr(at, n));
    };
    std::bitset<128> keys;
    keys.set(36).set(60);
    const auto trimmed = glimmerfen::trim_soundfont(read, size, {{0, 0, keys}, {0, 99, keys}, {128, 0, keys}});
    if (trimmed && trimmed->samples_offset + trimmed->samples_length > size) std::abort();
    return 0;
}
