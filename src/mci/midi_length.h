#pragma once
// The playing time of a Standard MIDI File: from its start to its last event.
#include <optional>
#include <string_view>

namespace glimmerfen {

// Milliseconds up to the latest event of any track (end-of-track included), following
// the file's tempo changes. Also reads a RIFF "RMID" wrapper. nullopt for a malformed file.
std::optional<double> midi_length_ms(std::string_view file);

}  // namespace glimmerfen
