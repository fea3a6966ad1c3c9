/*
 * Walks the pattern from left to right, replacing each token it recognises with a padded number or
 * a separator and copying other bytes one at a time. The only state carried along is whether an
 * hour still waits for its minutes.
 */
#include "clock_pattern.h"

#include <cstdio>

namespace glimmerfen {
namespace {

// Folds only ASCII capitals of `text`; `lower` must already be lower-case.
bool starts_with_letters(std::string_view text, std::string_view lower) {
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lower[i]) return false;
    }
    return true;
}

// At least `width` digits, zeros in front, the sign before them.
std::string padded(int value, int width) {
    // Room for a sign, ten digits and the closing NUL, the longest 32-bit number.
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

}  // namespace

std::string format_by_pattern(const ClockReading& when, std::string_view pattern, const ClockSeparators& separators) {
    std::string out;
    // Set by "hh" and cleared only by the next "mm", so it survives the separator between them: in
    // "hh:mm" the "mm" is the minute, in "yyyy/mm/dd" the month.
    bool after_hour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (starts_with_letters(rest, "yyyy")) {
            out += padded(when.year, 4);
            i += 4;
        } else if (starts_with_letters(rest, "mm")) {
            out += padded(after_hour ? when.minute : when.month, 2);
            after_hour = false;
            i += 2;
        } else if (starts_with_letters(rest, "nn")) {
            out += padded(when.minute, 2);
            i += 2;
        } else if (starts_with_letters(rest, "dd")) {
            out += padded(when.day, 2);
            i += 2;
        } else if (starts_with_letters(rest, "hh")) {
            out += padded(when.hour, 2);
            after_hour = true;
            i += 2;
        } else if (starts_with_letters(rest, "ss")) {
            out += padded(when.second, 2);
            i += 2;
        } else if (rest.front() == '/') {
            out += separators.date;
            ++i;
        } else if (rest.front() == ':') {
            out += separators.time;
            ++i;
        } else {
            // Incomplete tokens land here too: "mmm" prints the month and then the letter m.
            out += rest.front();
            ++i;
        }
    }
    return out;
}

}  // namespace glimmerfen
