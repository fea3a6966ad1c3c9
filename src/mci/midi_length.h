#pragma once
// What the sequencer needs to know of a Standard MIDI File before it plays it: how long it
// plays and which instruments it uses.
#include <bitset>
#include <optional>
#include <string_view>
#include <vector>

namespace glimmerfen {

// Milliseconds up to the latest event of any track (end-of-track included), following
// the file's tempo changes. Also reads a RIFF "RMID" wrapper. nullopt for a malformed file.
std::optional<double> midi_length_ms(std::string_view file);

// An instrument as a General MIDI soundfont numbers it: bank (128 for the drum kits) and
// program.
struct MidiProgram {
    int bank = 0;
    int program = 0;
    bool operator==(const MidiProgram&) const = default;
};

struct MidiInstruments {
    // The programs the file plays (bank select MSB followed, the rhythm channel's in bank
    // 128), program 0 included where a channel sounds a note before it chooses one.
    std::vector<MidiProgram> programs;
    // For each of `programs`, the keys sounded on the channels that play it (at any time:
    // a channel keeps its program when the file repeats).
    std::vector<std::bitset<128>> keys;
    // The channels (0-15) that sound a note before they choose a program.
    std::vector<int> unchosen;
};
// Empty for a malformed file.
MidiInstruments midi_instruments(std::string_view file);

}  // namespace glimmerfen
