#pragma once
// The caption rule shared by the saver's caption and the dialog's sample: the date, the
// time and the fixed text, each only when its flag is on, joined by single spaces.
#include <QString>

namespace glimmerfen {

struct CaptionPieces {
    bool date = false;
    bool time = false;
    bool text = false;
};

// date_text and time_text are called only for the pieces that are shown, at the moment
// their piece is appended, so each shows the clock as it was at that step.
template <typename DateFn, typename TimeFn>
QString build_caption(CaptionPieces on, DateFn date_text, TimeFn time_text, const QString& fixed_text) {
    QString caption;
    if (on.date) caption += date_text();
    if (on.time) {
        if (!caption.isEmpty()) caption += QLatin1Char(' ');
        caption += time_text();
    }
    if (on.text) {
        if (!caption.isEmpty()) caption += QLatin1Char(' ');
        caption += fixed_text;
    }
    return caption;
}

}  // namespace glimmerfen
