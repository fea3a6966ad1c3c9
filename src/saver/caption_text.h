#pragma once
// The saver's caption: the date as "yyyy/mm/dd", the time as "hh:mm:ss" and the fixed text,
// each when its flag is non-zero, by the shared caption rule.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

#include "settings/saver_option.h"

namespace glimmerfen {

// `now` is asked once for each clock piece shown, when that piece is appended.
QString caption_text(const SaverOption& option, const std::function<QDateTime()>& now,
                     const QLocale& locale = QLocale());

}  // namespace glimmerfen
