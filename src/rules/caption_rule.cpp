#include "caption_rule.h"

namespace glimmerfen {

CaptionPieces caption_pieces(const SaverOption& option) {
    return {option.Dateflg != 0, option.Timeflg != 0, option.Strflg != 0};
}

std::string clock_caption(CaptionPieces on, const std::function<ClockReading()>& now, const ClockSeparators& separators,
                          const std::string& fixed_text) {
    return build_caption(
        on, [&] { return format_by_pattern(now(), "yyyy/mm/dd", separators); },
        [&] { return format_by_pattern(now(), "hh:mm:ss", separators); }, fixed_text);
}

}  // namespace glimmerfen
