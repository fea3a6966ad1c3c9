/*
 * Decides which device type suits a file, by three separate routes: a type name, the first bytes,
 * or the file name's ending. The functions keep no state and do not open files; the caller passes
 * in the text or bytes and chooses the order in which to ask. A further function takes the track
 * number and positions out of a ".cda" file's bytes. What is not recognised comes back as unknown
 * or nullopt.
 */
#include "media_kind.h"

#include <string>

#include "little_endian.h"
#include "mci_command.h"

namespace glimmerfen {
namespace {

// A RIFF file has its form name at bytes 8 to 11, after the tag and a size that is not looked at
// here. The length test comes first because substr(8) throws on a shorter view.
bool riff_of(std::string_view head, std::string_view form) {
    return head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == form;
}

// An MPEG audio frame header: eleven set sync bits, a layer that is not "reserved".
bool mpeg_audio_frame(std::string_view head) {
    if (head.size() < 2) return false;
    const auto b0 = std::uint8_t(head[0]), b1 = std::uint8_t(head[1]);
    // FF FB passes: FB & E0 is E0 and FB & 06 is 02. FF F1 fails, since F1 & 06 is 0, the reserved
    // layer.
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x06) != 0;
}

struct TypeName {
    std::string_view name;
    MciDeviceType type;
};

// Names are in lower case because device_type_by_name() lowers its input before comparing. None
// maps to unknown, so a name that is found always gives a usable type.
constexpr TypeName kTypes[] = {
    {"waveaudio", MciDeviceType::waveaudio},
    {"sequencer", MciDeviceType::sequencer},
    {"cdaudio", MciDeviceType::cdaudio},
    {"mpegvideo", MciDeviceType::mpegvideo},
};

}  // namespace

std::optional<MciDeviceType> device_type_by_name(std::string_view name) {
    const std::string lower = ascii_lower(name);
    for (const auto& t : kTypes)
        if (lower == t.name) return t.type;
    return std::nullopt;
}

MciDeviceType device_type_from_content(std::string_view head) {
    if (riff_of(head, "WAVE")) return MciDeviceType::waveaudio;
    if (riff_of(head, "RMID")) return MciDeviceType::sequencer;
    if (riff_of(head, "CDDA")) return MciDeviceType::cdaudio;
    // Heads shorter than four bytes, even empty ones, are fine here: substr(0, n) returns what
    // there is, and the comparison fails.
    if (head.substr(0, 4) == "MThd") return MciDeviceType::sequencer;
    if (head.substr(0, 4) == "OggS" || head.substr(0, 4) == "fLaC" || head.substr(0, 3) == "ID3" ||
        mpeg_audio_frame(head))
        return MciDeviceType::mpegvideo;
    return MciDeviceType::unknown;
}

// The directory is cut off first, so that a dot in it is not taken for an ending: "/a.b/song"
// gives unknown, "/a.b/song.MID" gives sequencer.
MciDeviceType device_type_from_ending(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return MciDeviceType::unknown;
    const std::string ending = ascii_lower(name.substr(dot + 1));
    if (ending == "wav") return MciDeviceType::waveaudio;
    if (ending == "mid" || ending == "midi" || ending == "rmi") return MciDeviceType::sequencer;
    if (ending == "cda") return MciDeviceType::cdaudio;
    if (ending == "mp3" || ending == "ogg" || ending == "flac") return MciDeviceType::mpegvideo;
    return MciDeviceType::unknown;
}

std::optional<CdaTrack> parse_cda(std::string_view b) {
    // RIFF size "CDDA" "fmt " 24, then: version 1, track, serial, start, length (sectors),
    // and the same two positions again as minute/second/frame.
    if (b.size() < 44 || !riff_of(b, "CDDA") || b.substr(12, 4) != "fmt ") return std::nullopt;
    // The chunk's 24 bytes start at offset 20 and end at 44, the size required above, so the reads
    // below stay inside the view.
    if (le32(b, 16) < 24) return std::nullopt;
    CdaTrack t;
    t.track = le16(b, 22);
    t.disc_serial = le32(b, 24);
    t.start_sector = le32(b, 28);
    t.length_sectors = le32(b, 32);
    // An audio CD numbers its tracks from 1 to 99; anything else is refused before it can be used
    // to read the disc.
    if (t.track < 1 || t.track > 99) return std::nullopt;
    return t;
}

}  // namespace glimmerfen
