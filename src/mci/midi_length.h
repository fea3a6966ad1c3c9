#pragma once
// What the sequencer needs to know of a Standard MIDI File before it plays it: how long it
// plays and which instruments it uses.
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

// The programs the file selects (bank select MSB followed, the rhythm channel's in bank
// 128), and the ones every channel starts with; empty for a malformed file.
std::vector<MidiProgram> midi_programs(std::string_view file);

}  // namespace glimmerfen
