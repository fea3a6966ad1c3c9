#pragma once
// The caption rule shared by the saver's caption and the dialog's sample: the date, the
// time and the fixed text, each only when its flag is on, joined by single spaces.
// Plain standard C++ over any string type, so the Windows front end uses it on UTF-16.
namespace glimmerfen::win32 {

struct CaptionPieces {
    bool date = false;
    bool time = false;
    bool text = false;
};

// date_text and time_text are called only for the pieces shown, when their piece is
// appended, so each shows the clock as it was at that step.
template <typename Str, typename DateFn, typename TimeFn>
Str build_caption(CaptionPieces on, DateFn date_text, TimeFn time_text, const Str& fixed_text) {
    Str caption;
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

}  // namespace glimmerfen::win32
