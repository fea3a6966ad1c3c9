#pragma once
// A soundfont cut down to what one MIDI file plays: only the presets it chooses and, in them,
// only the zones that cover the keys it sounds. The synthesiser's index of a General MIDI
// soundfont (a copy of every instrument for every preset that uses it) and the samples of
// unplayed drums and key ranges are then never built or read.
//
// The sample data is not copied: the trimmed soundfont is its new head and preset data plus
// the original's sample chunk, read in place.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glimmerfen {

struct SoundfontPresetUse {
    int bank = 0;
    int program = 0;
    std::bitset<128> keys;
};

// Reads `length` bytes at `offset` of the original soundfont; nullopt past its end or on a
// read error.
using SoundfontRead = std::function<std::optional<std::string>(std::uint64_t offset, std::uint32_t length)>;

struct TrimmedSoundfont {
    // The trimmed file is `head`, then the original's bytes [samples_offset, +samples_length)
    // (its whole sample list chunk), then `tail` (the preset data).
    std::string head;
    std::uint64_t samples_offset = 0;
    std::uint64_t samples_length = 0;
    std::string tail;
    std::uint64_t size() const { return head.size() + samples_length + tail.size(); }
};

// nullopt for a file that is not a well-formed soundfont. A preset the font lacks is replaced
// as the synthesiser replaces it: a drum kit by kit 0, a melodic program by bank 0's same
// program, then by bank 0's program 0.
std::optional<TrimmedSoundfont> trim_soundfont(const SoundfontRead& read, std::uint64_t file_size,
                                               const std::vector<SoundfontPresetUse>& uses);

}  // namespace glimmerfen
