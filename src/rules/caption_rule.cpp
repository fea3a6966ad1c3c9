/*
 * Turns the stored flags into caption pieces and feeds build_caption with clock texts and the
 * shortened fixed text.
 */
#include "caption_rule.h"

namespace glimmerfen {

CaptionPieces caption_pieces(const SaverOption& option) {
    return {option.Dateflg != 0, option.Timeflg != 0, option.Strflg != 0};
}

// The cut falls just before character 4097, so a text of exactly 4096 characters comes back whole.
std::string shown_fixed_text(const std::string& fixed_text) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < fixed_text.size(); ++i) {
        // A byte that starts a character (any but a continuation byte, 10xxxxxx).
        if ((static_cast<unsigned char>(fixed_text[i]) & 0xC0) != 0x80 && chars++ == kShownTextChars)
            return fixed_text.substr(0, i);
    }
    return fixed_text;
}

std::string clock_caption(CaptionPieces on, const std::function<ClockReading()>& now, const ClockSeparators& separators,
                          const std::string& fixed_text) {
    // Each lambda reads the clock itself, so around midnight date and time can belong to different
    // days.
    return build_caption(
        on, [&] { return format_by_pattern(now(), "yyyy/mm/dd", separators); },
        [&] { return format_by_pattern(now(), "hh:mm:ss", separators); }, shown_fixed_text(fixed_text));
}

}  // namespace glimmerfen
