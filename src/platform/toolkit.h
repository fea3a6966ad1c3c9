#pragma once
// Toolkit services the system's forms rely on, over Qt.
#include <QDateTime>
#include <QLocale>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <string>

#include "rules/clock_pattern.h"

namespace glimmerfen {

// The primary screen's twips per pixel by its logical DPI (rules/twips.h).
double twips_per_pixel_x();
double twips_per_pixel_y();

// The primary screen's size in twips (its pixel size times the factors above).
double screen_width_twips();
double screen_height_twips();

// The primary screen's top-left corner on the desktop, in pixels: the screen that the sizes
// above measure need not start at the desktop's origin when there are several monitors.
QPoint screen_origin();

// `size`, cut to the X screen's: a window may be larger than the screen (a host's window
// of 32767 by 32767 pixels), but only the screen's part of it can ever be seen, and a
// picture drawn at the window's full size costs gigabytes.
QSize bounded_to_screen(QSize size);

// The folder that holds the executable, without a trailing slash (except "/").
QString program_folder();

// What follows the program's name on the command line: the arguments joined by single spaces.
std::string argument_text(int argc, const char* const* argv);

// A moment and a locale as the clock pattern's rule takes them (rules/clock_pattern.h).
ClockReading clock_reading(const QDateTime& when);
ClockSeparators clock_separators(const QLocale& locale);

// Formats a moment by a pattern of the toolkit, by the rule of rules/clock_pattern.h with
// the locale's date and time separators.
QString format_by_pattern(const QDateTime& when, const QString& pattern, const QLocale& locale = QLocale());

// The separators the locale puts between the parts of a short date and of a time.
QString date_separator(const QLocale& locale);
QString time_separator(const QLocale& locale);

// The toolkit's own texts (the buttons and labels of its dialogs: the colour and file
// choosers, message boxes) in Japanese, like every other text the user sees, whatever the
// user's locale. False when the translation is not installed (then they stay English).
bool use_japanese_toolkit_texts();

}  // namespace glimmerfen
