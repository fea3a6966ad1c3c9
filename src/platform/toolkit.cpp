#include "toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

namespace glimmerfen {
namespace {

QScreen* screen() { return QGuiApplication::primaryScreen(); }

double twips_per_pixel(qreal dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }

// The first character between two fields of a locale format that is not a letter,
// a blank or a quote: "M/d/yy" -> "/", "dd.MM.yy" -> ".", "HH:mm" -> ":".
QString first_separator(const QString& format, const QString& fallback) {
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

double twips_per_pixel_x() { return screen() ? twips_per_pixel(screen()->logicalDotsPerInchX()) : 15.0; }
double twips_per_pixel_y() { return screen() ? twips_per_pixel(screen()->logicalDotsPerInchY()) : 15.0; }

double screen_width_twips() { return screen() ? screen()->size().width() * twips_per_pixel_x() : 0.0; }
double screen_height_twips() { return screen() ? screen()->size().height() * twips_per_pixel_y() : 0.0; }

QSize bounded_to_screen(QSize size) { return screen() ? size.boundedTo(screen()->virtualSize()) : size; }

QString program_folder() {
    QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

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

QString format_by_pattern(const QDateTime& when, const QString& pattern, const QLocale& locale) {
    const QDate d = when.date();
    const QTime t = when.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    bool after_hour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(u"yyyy", Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(u"mm", Qt::CaseInsensitive)) {
            out += after_hour ? two(t.minute()) : two(d.month());
            after_hour = false;
            i += 2;
        } else if (rest.startsWith(u"nn", Qt::CaseInsensitive)) {
            out += two(t.minute());
            i += 2;
        } else if (rest.startsWith(u"dd", Qt::CaseInsensitive)) {
            out += two(d.day());
            i += 2;
        } else if (rest.startsWith(u"hh", Qt::CaseInsensitive)) {
            out += two(t.hour());
            after_hour = true;
            i += 2;
        } else if (rest.startsWith(u"ss", Qt::CaseInsensitive)) {
            out += two(t.second());
            i += 2;
        } else if (rest.front() == u'/') {
            out += date_separator(locale);
            ++i;
        } else if (rest.front() == u':') {
            out += time_separator(locale);
            ++i;
        } else {
            out += rest.front();
            ++i;
        }
    }
    return out;
}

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
