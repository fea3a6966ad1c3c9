#pragma once
// Formatting a moment by a pattern, as the system's toolkit does it for the caption's date
// and time. The front end reads the clock and its locale's separators; the rule is here.
#include <string>
#include <string_view>

namespace glimmerfen {

// A local date and time as the clock gives it: month 1-12, hour 0-23.
struct ClockReading {
    int year = 0, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// The texts a locale puts between the parts of a short date and of a time (UTF-8).
struct ClockSeparators {
    std::string date = "/";
    std::string time = ":";
};

// "yyyy" year, "mm" month (minute right after "hh"), "dd" day, "hh" hour 00-23, "nn"
// minute, "ss" second, in either case; "/" and ":" print the separators. Every other byte
// stands as it is, so UTF-8 text passes through whole.
std::string format_by_pattern(const ClockReading& when, std::string_view pattern, const ClockSeparators& separators);

}  // namespace glimmerfen
