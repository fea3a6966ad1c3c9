#pragma once
// The saver's caption as its label takes it: the shared caption rule on the stored flags,
// the toolkit's clock and the locale's separators.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

#include "rules/saver_option.h"

namespace glimmerfen {

// `now` is asked once for each clock piece shown, when that piece is appended.
QString caption_text(const SaverOption& option, const std::function<QDateTime()>& now,
                     const QLocale& locale = QLocale());

}  // namespace glimmerfen
