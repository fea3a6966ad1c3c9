#pragma once
// Reads one audio track of a CD (a drive, or a CUE/BIN image) through libcdio.
#include <string>
#include <vector>

#include "mci.h"

namespace glimmerfen {

// `source` empty: the default CD drive. The track's 44.1 kHz 16-bit little-endian stereo
// samples, or the MCI error: no drive, no disc, no such audio track, a read error.
struct CdTrackRead {
    MCIERROR error = 0;
    std::vector<char> pcm;
};
CdTrackRead read_cd_track(const std::string& source, int track);

}  // namespace glimmerfen
