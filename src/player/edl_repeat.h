#pragma once
// Endless repeat without a seam: mpv's own loop-file holds the last frame one or two frame
// intervals too long each time it rewinds, while the joins between the segments of an EDL
// timeline that lists the same file again and again play on the normal frame clock.
#include <string>

namespace glimmerfen {

// How many times the timeline lists the file. Only the end of the timeline is rewound the
// loop-file way, so a seam of that kind comes once every this many passes. Each segment
// adds a little to the time before the first frame (about 0.2 ms): a hundred cost nothing
// a viewer notices.
inline constexpr int kEdlRepeats = 100;

// "edl://" followed by `count` segments that each name `path` (bytes as the file system
// has them). Every segment is written in EDL's length-prefixed form "%<bytes>%<path>", so
// that ';', ',', '%' and line breaks in a path are taken as part of the name.
// An empty path or a count below 1 gives an empty string.
std::string edl_repeat_url(const std::string& path, int count);

}  // namespace glimmerfen
