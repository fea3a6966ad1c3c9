/*
 * Builds the caption from the option's flags and fixed text, passing the clock as a callback
 * rather than a reading.
 */
#include "caption_text.h"

#include "platform/toolkit.h"
#include "rules/caption_rule.h"

namespace glimmerfen {

QString caption_text(const SaverOption& option, const std::function<QDateTime()>& now, const QLocale& locale) {
    return QString::fromStdString(clock_caption(
        caption_pieces(option), [&] { return clock_reading(now()); }, clock_separators(locale), option.LblStr));
}

}  // namespace glimmerfen
