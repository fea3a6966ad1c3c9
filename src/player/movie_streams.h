#pragma once
// What the packets of a movie file say about its picture and its sound, read to the end of
// the file: the lengths a repeat needs, which a file's header may understate, leave out or
// take from the sound.
#include <atomic>
#include <optional>

#include "unique_fd.h"

namespace glimmerfen {

// Seconds in the file's own time, as mpv's timeline counts them for the same file.
struct StreamSpan {
    double first = 0;      // the earliest presentation time
    double first_decode = 0;  // the decode time of the first packet (before `first` with B-frames)
    double end = 0;        // the latest presentation time plus that frame's duration
    double frame = 0;      // one frame's duration by the stream's rate; 0 when unknown
};

struct MovieStreams {
    // The picture's span; empty when it has no picture or its packets carry no times (a raw
    // elementary stream).
    std::optional<StreamSpan> picture;
    bool has_picture = false;
    // The sound's span, when it has sound with times.
    std::optional<StreamSpan> sound;
    // The container seeks by searching its packets' own times (MPEG programme and transport
    // streams), rather than by an index.
    bool seeks_by_search = false;
    // Its picture has packets, none of them with a time (a raw elementary stream).
    bool timeless_picture = false;
};

// Reads every packet of the regular file `file` holds (no decoding), from its first byte and
// at offsets of its own, so that the descriptor may be a duplicate of one that others read.
// Empty when it cannot be read as a movie, or when `cancelled` was set: it is looked at
// before every read and between packets, so a measurement no longer wanted stops within
// one read of the file. Nothing is opened: a reference inside the file to another file or
// a protocol is refused. May take as long as reading the file does: call it off the
// user-interface thread.
std::optional<MovieStreams> measure_movie_streams(UniqueFd file, const std::atomic<bool>& cancelled);

}  // namespace glimmerfen
