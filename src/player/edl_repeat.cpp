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
// Sound this much shorter than the picture at either end (its packets' rounding) makes each
// pass at most this much shorter; more than that and its gaps are filled.
constexpr double kSoundShortfall = 0.02;

// Added to a rewind's early start: the key frame before the first may lie a little
// earlier still, and decoding from further back only costs a few frames' work.
constexpr double kSeekMargin = 0.1;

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

RepeatLoad repeat_load(const std::string& path, const RepeatPlan& plan) {
    using Way = RepeatPlan::Way;
    if (plan.way == Way::timeline)
        return {edl_repeat_url(path, kEdlRepeats, plan.span),
                plan.fill_sound_gaps ? std::string("af=") + kSoundGapFilter : std::string()};
    const std::string decoder = std::string("vd-lavc-threads=") + kRewoundDecoder;
    // Kept open at its end, playing, and rewound from there; without loop-file mpv does not
    // try its own rewind, which fails.
    if (plan.way == Way::by_bytes) return {path, decoder + ",keep-open=yes,keep-open-pause=no,loop-file=no"};
    // Only the B-frames' rewind starts early; a file that could not be measured (it may be
    // a whole film) keeps its decoder.
    if (plan.seek_lead > 0) return {path, decoder};
    return {};
}

RepeatPlan plan_repeat(const std::optional<MovieStreams>& streams) {
    using Way = RepeatPlan::Way;
    if (!streams) return {};
    if (!streams->has_picture) return {Way::timeline, std::nullopt};
    const std::optional<StreamSpan>& picture = streams->picture;
    // A picture without packets (a file cut before its first) has nothing to repeat.
    if (!picture) return streams->timeless_picture ? RepeatPlan{Way::by_bytes, std::nullopt} : RepeatPlan{};
    if (!(picture->end > picture->first)) return {};
    const bool at_zero = std::fabs(picture->first) <= kStartTolerance;
    const EdlSpan span = at_zero ? EdlSpan{0, picture->end}
                                 : EdlSpan{picture->first - kLeadIn, picture->end - picture->first};
    const double decode_lead = picture->first - picture->first_decode;
    if (!at_zero && streams->seeks_by_search && picture->frame > 0 && decode_lead > 1.5 * picture->frame)
        return {Way::loop_file, std::nullopt, decode_lead + kSeekMargin};
    const std::optional<StreamSpan>& sound = streams->sound;
    const bool gaps =
        sound && (sound->end < picture->end - kSoundShortfall || sound->first > picture->first + kSoundShortfall);
    return {Way::timeline, span, 0, gaps};
}

}  // namespace glimmerfen
