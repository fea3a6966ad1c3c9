#pragma once
// Endless repeat without a seam: mpv's own loop-file holds the last frame one or two frame
// intervals too long each time it rewinds, while the joins between the segments of an EDL
// timeline that lists the same file again and again play on the normal frame clock.
//
// A segment is only as exact as its start and length, and those come from the file's
// packets (movie_streams.h), never from what its header announces: timestamps that start
// on a running clock (MPEG streams), an offset (Matroska), an edit list (MP4), a header
// that understates the length (ASF) or leaves it out (a raw stream cut with -c copy). A
// segment runs from just before the picture's first frame to the end of its last.
//
// Sound that ends before the picture (or starts after it) leaves a gap in each segment's
// sound, and mpv plays the next segment's sound at once: the picture, timed to the sound,
// would race through the rest of every pass from the second on. Such a timeline is played
// through a filter that fills the gaps in the sound's times with silence (kSoundGapFilter),
// so that the sound keeps the picture's clock.
//
// Where a timeline cannot repeat a file frame for frame, the file is rewound instead, whose
// seam (the last frame up some 5-15 ms longer) is the lesser fault:
//  - a picture whose first frame is decoded two frames or more before it is shown
//    (B-frames) in a container that seeks by searching its packets' times (MPEG streams):
//    the search lands on the packet whose decode time is at or before the target, and a
//    segment's start, which is also its time zero, must then lie before the second packet's
//    decode time, a frame or more before the first frame is shown, so that the segment
//    either loses its last frame or outlasts the picture by that much. The file itself is
//    rewound by loop-file, its seek started that much earlier;
//  - packets without times, whose length cannot be told (a raw stream): a segment of it
//    comes out empty. The file itself is rewound at its end by a seek to its first byte.
// Either is loaded again with a decoder of two threads (kRewoundDecoder), as the rewind
// waits for the decoder's first frame, and each thread of a frame-threaded decoder holds
// back one frame more: the default, a thread a core, made the seam some 10 ms longer.
#include <optional>
#include <string>

#include "movie_streams.h"

namespace glimmerfen {

// How many times the timeline lists the file. Only the end of the timeline is rewound the
// loop-file way, so a seam of that kind comes once every this many passes. Each segment
// adds a little to the time before the first frame (about 0.2 ms): a hundred cost nothing
// a viewer notices.
inline constexpr int kEdlRepeats = 100;

// Where in the file's own time each segment starts and how long it lasts, in seconds.
struct EdlSpan {
    double start = 0;
    double length = 0;
};

// "edl://" followed by `count` segments that each name `path` (bytes as the file system
// has them), from `span`, or else from time zero to the end the file announces. Every path
// is written in EDL's length-prefixed form "%<bytes>%<path>", so that ';', ',', '%' and
// line breaks in a path are taken as part of the name.
// An empty path or a count below 1 gives an empty string.
std::string edl_repeat_url(const std::string& path, int count, std::optional<EdlSpan> span = std::nullopt);

// How one file is repeated.
struct RepeatPlan {
    enum class Way {
        timeline,   // kEdlRepeats segments over `span`, or from time zero where it is empty
        loop_file,  // the file itself, rewound by loop-file
        by_bytes,   // the file itself, rewound at its end by a seek to its first byte
    } way = Way::loop_file;
    std::optional<EdlSpan> span;
    // How much earlier than the file's start its rewind seeks, in seconds.
    double seek_lead = 0;
    // The timeline's sound is shorter than its segments: it plays through kSoundGapFilter.
    bool fill_sound_gaps = false;
};

// mpv's audio filter (its "af" option) for a timeline whose sound has gaps: libswresample
// pads a jump in the sound's times with silence once it passes 10 ms (below the shortfall
// that asks for it), and stretches the sound by one sample a second at most otherwise,
// which no one hears.
inline constexpr const char* kSoundGapFilter = "lavfi=[aresample=async=1:min_hard_comp=0.01]";

// mpv's vd-lavc-threads for a file rewound by mpv.
inline constexpr const char* kRewoundDecoder = "2";

// What is loaded for the repeat: the timeline, or the file itself again with options that
// only a start gives it. An empty url: the file plays on as it is, by loop-file.
struct RepeatLoad {
    std::string url;
    std::string options;  // mpv's options for that file alone, "name=value,..."
};
RepeatLoad repeat_load(const std::string& path, const RepeatPlan& plan);

// The repeat for a file as its packets tell it. A file that could not be measured is
// repeated by loop-file (mpv may still play it); one without a picture by the timeline from
// zero, as sound has no frames to lose.
RepeatPlan plan_repeat(const std::optional<MovieStreams>& streams);

}  // namespace glimmerfen
