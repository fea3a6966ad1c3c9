#include "cd_track_reader.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "decoded_size.h"
#include "little_endian.h"
#include "mci_error_codes.h"

namespace glimmerfen {
namespace {

struct CdioClose {
    void operator()(CdIo_t* c) const { cdio_destroy(c); }
};
using Cdio = std::unique_ptr<CdIo_t, CdioClose>;

// libcdio reports through its own log, on standard error by default; the MCI error carries
// everything the caller needs.
void quiet_log(cdio_log_level_t, const char*) {}

constexpr int kSectorsPerRead = 27;

// Whether the mixer can decode a track of `pcm_bytes`, told from the WAV header it will be
// handed with (SampledDevice::from_cd_pcm), before any of the track is read: a long track
// would otherwise be held two or three times over before it is refused.
bool decodable(std::uint64_t pcm_bytes) {
    if (pcm_bytes > std::numeric_limits<std::uint32_t>::max() - 36) return false;
    const auto data = static_cast<std::uint32_t>(pcm_bytes);
    std::string head = "RIFF";
    put_le32(head, 36 + data);
    head += "WAVEfmt ";
    put_le32(head, 16);
    put_le16(head, 1);  // PCM, stereo, 44.1 kHz, 16 bits
    put_le16(head, 2);
    put_le32(head, 44100);
    put_le32(head, 44100 * 4);
    put_le16(head, 4);
    put_le16(head, 16);
    head += "data";
    put_le32(head, data);
    const auto decoded = wav_decoded_bytes(head, head.size() + pcm_bytes, MixerFormat{});
    return decoded && *decoded <= kMostDecodedBytes;
}

}  // namespace

CdTrackRead read_cd_track(const std::string& source, int track) {
    CdTrackRead out;
    cdio_log_set_handler(quiet_log);
    Cdio cd;
    if (source.empty()) {
        cd.reset(cdio_open(nullptr, DRIVER_DEVICE));
    } else {
        cd.reset(cdio_open(source.c_str(), DRIVER_UNKNOWN));
    }
    if (!cd) {
        out.error = mcierr::device_not_installed;
        return out;
    }
    const track_t first = cdio_get_first_track_num(cd.get());
    const track_t count = cdio_get_num_tracks(cd.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        out.error = mcierr::device_not_ready;
        return out;
    }
    if (track < first || track >= first + count ||
        cdio_get_track_format(cd.get(), track_t(track)) != TRACK_FORMAT_AUDIO) {
        out.error = mcierr::outofrange;
        return out;
    }
    const lsn_t begin = cdio_get_track_lsn(cd.get(), track_t(track));
    const lsn_t last = cdio_get_track_last_lsn(cd.get(), track_t(track));
    if (begin == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < begin) {
        out.error = mcierr::device_not_ready;
        return out;
    }
    const auto sectors = std::size_t(last - begin + 1);
    if (!decodable(std::uint64_t(sectors) * CDIO_CD_FRAMESIZE_RAW)) {
        out.error = mcierr::invalid_file;
        return out;
    }
    out.pcm.resize(sectors * CDIO_CD_FRAMESIZE_RAW);
    for (std::size_t done = 0; done < sectors;) {
        const auto n = std::min<std::size_t>(kSectorsPerRead, sectors - done);
        if (cdio_read_audio_sectors(cd.get(), out.pcm.data() + done * CDIO_CD_FRAMESIZE_RAW, lsn_t(begin + done),
                                    unsigned(n)) != DRIVER_OP_SUCCESS) {
            out.pcm.clear();
            out.error = mcierr::file_read;
            return out;
        }
        done += n;
    }
    return out;
}

}  // namespace glimmerfen
