#include "caption_text.h"

#include "platform/toolkit.h"
#include "settings/caption_rule.h"

namespace glimmerfen {

QString caption_text(const SaverOption& option, const std::function<QDateTime()>& now, const QLocale& locale) {
    const CaptionPieces on{option.Dateflg != 0, option.Timeflg != 0, option.Strflg != 0};
    return build_caption(
        on, [&] { return format_by_pattern(now(), QStringLiteral("yyyy/mm/dd"), locale); },
        [&] { return format_by_pattern(now(), QStringLiteral("hh:mm:ss"), locale); }, option.LblStr);
}

}  // namespace glimmerfen
