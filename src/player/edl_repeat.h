#pragma once
// Endless repeat without a seam: mpv's own loop-file holds the last frame one or two frame
// intervals too long each time it rewinds, while the joins between the segments of an EDL
// timeline that lists the same file again and again play on the normal frame clock.
//
// A segment is only as exact as its start and length. Left to mpv, they come from the
// file's announced start time and duration, which are wrong for files whose timestamps do
// not start at zero, each container its own way: MPEG programme and transport streams
// start on a running clock (0.5 s, 1.4 s, anywhere) and a seek to exactly that time lands
// on a later key frame; Matroska counts its duration from zero, not from the first frame;
// an MP4 edit list that delays the picture is counted in the length. A timeline built on
// those loses the start of every pass or holds its last frame for seconds (and loop-file
// on the bare file drops the first or the last frame at each rewind). So the timeline is
// first built from time zero, where the first frame shows when the file starts later;
// a file that does is listed again with the span its frames really take, from just
// before its first frame.
#include <optional>
#include <string>
#include <string_view>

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

// What the timeline from time zero showed once its first frame was up: mpv's file format
// ("edl/mkv"), that frame's time and the timeline's duration (count segments). Empty when
// the first frame came at zero and the timeline is exact as it is; otherwise the span of
// the file's frames, starting just before the first so that a seek lands on it.
std::optional<EdlSpan> edl_frame_span(std::string_view file_format, double first_frame_time, double timeline_duration,
                                      int count);

}  // namespace glimmerfen
