/*
 * Supplies the forms with screen measures, the command line, date and time text and the toolkit's
 * Japanese texts, taking raw values from Qt and leaving the arithmetic to the rules. The primary
 * screen is looked up afresh at each call, so nothing is stale after a monitor change. Date and
 * time text goes from the locale's short formats through the separators into the pattern rule.
 * Only the translator's outcome is kept between calls.
 */
#include "toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include "rules/twips.h"

namespace glimmerfen {
namespace {

QScreen* screen() { return QGuiApplication::primaryScreen(); }

// The first character between two fields of a locale format that is not a letter,
// a blank or a quote: "M/d/yy" -> "/", "dd.MM.yy" -> ".", "HH:mm" -> ":".
QString first_separator(const QString& format, const QString& fallback) {
    // Marks before the first letter don't count, and letters inside quotes pass as a field.
    bool seen_field = false;
    for (QChar c : format) {
        if (c.isLetter()) {
            seen_field = true;
        } else if (seen_field && c != QLatin1Char(' ') && c != QLatin1Char('\'')) {
            return QString(c);
        }
    }
    return fallback;
}

}  // namespace

// No screen: the rule's DPI for an unknown one.
double twips_per_pixel_x() { return twips_per_pixel(screen() ? screen()->logicalDotsPerInchX() : 0); }
double twips_per_pixel_y() { return twips_per_pixel(screen() ? screen()->logicalDotsPerInchY() : 0); }

double screen_width_twips() { return screen() ? screen()->size().width() * twips_per_pixel_x() : 0.0; }
double screen_height_twips() { return screen() ? screen()->size().height() * twips_per_pixel_y() : 0.0; }

QPoint screen_origin() { return screen() ? screen()->geometry().topLeft() : QPoint(); }

// Each side is cut on its own against the whole virtual desktop, not the primary monitor alone:
// 32767 by 100 on a 1920 by 1080 desktop gives 1920 by 100.
QSize bounded_to_screen(QSize size) { return screen() ? size.boundedTo(screen()->virtualSize()) : size; }

QString program_folder() {
    QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

// An empty argument still gets its space: "a", "", "b" gives two spaces between the letters.
std::string argument_text(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

QString date_separator(const QLocale& locale) {
    return first_separator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString time_separator(const QLocale& locale) {
    return first_separator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

ClockReading clock_reading(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

ClockSeparators clock_separators(const QLocale& locale) {
    return {date_separator(locale).toStdString(), time_separator(locale).toStdString()};
}

// The inner call takes standard strings and a ClockReading, so it picks the rule's overload, not
// this one.
QString format_by_pattern(const QDateTime& when, const QString& pattern, const QLocale& locale) {
    return QString::fromStdString(
        format_by_pattern(clock_reading(when), pattern.toStdString(), clock_separators(locale)));
}

// The first call settles the answer, a failed load included, so it must come once the application
// object exists.
bool use_japanese_toolkit_texts() {
    // Installed once for the life of the application, which then owns it.
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete t;
            return static_cast<QTranslator*>(nullptr);
        }
        QCoreApplication::installTranslator(t);
        return t;
    }();
    return translator != nullptr;
}

}  // namespace glimmerfen
