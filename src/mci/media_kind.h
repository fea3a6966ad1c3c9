#pragma once
// Which MCI device plays a file: told by the file's first bytes, else by its ending.
#include <cstdint>
#include <optional>
#include <string_view>

namespace glimmerfen {

enum class MciDeviceType { unknown, waveaudio, sequencer, cdaudio, mpegvideo };

// The device type named in "open ... type T" (any case); nullopt for a name MCI lacks here.
std::optional<MciDeviceType> device_type_by_name(std::string_view name);

// From the first bytes of a file (at least 12 are looked at when present).
MciDeviceType device_type_from_content(std::string_view head);
// From the file name's ending, case-insensitive.
MciDeviceType device_type_from_ending(std::string_view path);

// A ".cda" file: a 44-byte RIFF "CDDA" file that names one track of an audio CD.
struct CdaTrack {
    int track = 0;
    std::uint32_t disc_serial = 0;
    std::uint32_t start_sector = 0;  // on the disc, counted from the first track's start
    std::uint32_t length_sectors = 0;
};
std::optional<CdaTrack> parse_cda(std::string_view bytes);

}  // namespace glimmerfen
