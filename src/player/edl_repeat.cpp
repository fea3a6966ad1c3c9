#include "edl_repeat.h"

#include <charconv>
#include <cmath>

namespace glimmerfen {
namespace {

// A first frame this close to zero costs the seam less than a screen refresh.
constexpr double kStartTolerance = 0.001;
// How far before a late first frame a segment starts: a seek to exactly a stream's first
// time may land on the key frame after it.
constexpr double kLeadIn = 0.001;

// Seconds as EDL reads them, with a point whatever the locale.
std::string seconds(double s) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, s, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

}  // namespace

std::string edl_repeat_url(const std::string& path, int count, std::optional<EdlSpan> span) {
    if (path.empty() || count < 1) return {};
    const std::string bounds =
        span ? ",start=" + seconds(span->start) + ",length=" + seconds(span->length) : std::string(",start=0");
    const std::string segment = "%" + std::to_string(path.size()) + "%" + path + bounds;
    std::string url = "edl://";
    url.reserve(url.size() + static_cast<std::size_t>(count) * (segment.size() + 1));
    for (int i = 0; i < count; ++i) {
        if (i > 0) url += ';';
        url += segment;
    }
    return url;
}

std::optional<EdlSpan> edl_frame_span(std::string_view file_format, double first_frame_time, double timeline_duration,
                                      int count) {
    // Segments from zero: a frame is at its own time on the timeline, and each segment ran
    // to the end mpv worked out, the announced start plus the announced duration.
    const double first = first_frame_time;
    if (count < 1 || std::fabs(first) <= kStartTolerance) return std::nullopt;
    double end = timeline_duration / count;
    constexpr std::string_view timeline = "edl/";
    if (file_format.substr(0, timeline.size()) == timeline) file_format.remove_prefix(timeline.size());
    // Matroska's duration (mpv reads that container itself) already counts from zero, so
    // the start, where the first frame is, is in that end twice.
    if (file_format == "mkv") end -= first;
    const double length = end - first;
    if (!(length > 0)) return std::nullopt;
    return EdlSpan{first - kLeadIn, length};
}

}  // namespace glimmerfen
