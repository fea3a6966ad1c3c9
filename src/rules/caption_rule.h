#pragma once
// The caption rule shared by the saver's caption and the dialog's sample: the date, the
// time and the fixed text, each only when its flag is on, joined by single spaces.
#include <cstddef>
#include <functional>
#include <string>

#include "clock_pattern.h"
#include "saver_option.h"

namespace glimmerfen {

struct CaptionPieces {
    bool date = false;
    bool time = false;
    bool text = false;
};

// The pieces the stored flags switch on: any value other than 0 is on.
CaptionPieces caption_pieces(const SaverOption& option);

// date_text and time_text are called only for the pieces that are shown, at the moment
// their piece is appended, so each shows the clock as it was at that step.
template <typename DateFn, typename TimeFn>
std::string build_caption(CaptionPieces on, DateFn date_text, TimeFn time_text, const std::string& fixed_text) {
    std::string caption;
    if (on.date) caption += date_text();
    if (on.time) {
        if (!caption.empty()) caption += ' ';
        caption += time_text();
    }
    if (on.text) {
        if (!caption.empty()) caption += ' ';
        caption += fixed_text;
    }
    return caption;
}

// The most characters of the fixed text that a caption ever shows. The caption is one line
// on one screen, and a few thousand characters, even narrow ones at the dialog's smallest
// size, run past the widest screen's edge; a longer stored text (megabytes in a hand-made
// file) would be laid out whole at every refresh and keep the user-interface thread from
// the input.
inline constexpr std::size_t kShownTextChars = 4096;

// The fixed text cut after kShownTextChars characters, never inside one character's UTF-8
// bytes; a shorter text unchanged.
std::string shown_fixed_text(const std::string& fixed_text);

// The caption with the date as "yyyy/mm/dd" and the time as "hh:mm:ss". `now` is read once
// for each clock piece shown, when that piece is appended. The fixed text shows as
// shown_fixed_text cuts it.
std::string clock_caption(CaptionPieces on, const std::function<ClockReading()>& now, const ClockSeparators& separators,
                          const std::string& fixed_text);

}  // namespace glimmerfen
