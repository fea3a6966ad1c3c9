/*
 * Turns doubles and stored texts into 16- or 32-bit whole numbers, and reads a number off the
 * front of a text. The strict path trims the text, parses all of it as a double, then rounds and
 * range-checks it, so "2.5" gives 2 and "1e2" gives 100. The lenient path, leading_number, neither
 * rounds nor throws: it stops at the first character it cannot use.
 */
#include "whole_number.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace glimmerfen {
namespace {

template <typename Int>
Int round_half_even(double value) {
    // NaN must go first: it fails every comparison below, so it would pass the range check and
    // reach a cast that is undefined for it.
    if (std::isnan(value)) throw ConversionError("not a number");
    // nearbyint rounds by the current mode, which is round-to-nearest-even by default;
    // compute it explicitly so a changed floating-point environment cannot alter the rule.
    double floor_v = std::floor(value);
    // In [0, 1) for negative values too: -2.5 has floor -3 and diff 0.5, and as -3 is odd the
    // result is -2.
    double diff = value - floor_v;
    double rounded;
    if (diff > 0.5)
        rounded = floor_v + 1.0;
    else if (diff < 0.5)
        rounded = floor_v;
    else
        rounded = std::fmod(floor_v, 2.0) == 0.0 ? floor_v : floor_v + 1.0;
    // Checked after rounding: for 16 bits 32767.4 fits as 32767, while 32767.5 becomes 32768 and
    // throws.
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        throw ConversionError("overflow");
    return static_cast<Int>(rounded);
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

double parse_whole_text(std::string_view text) {
    std::string_view t = trim(text);
    // from_chars takes a minus but no plus, so one plus is dropped here; the second test keeps
    // "+-5" from passing as -5.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) throw ConversionError("no number");
    }
    if (t.empty()) throw ConversionError("no number");
    double value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != t.data() + t.size()) throw ConversionError("no number");
    // from_chars accepts "inf" and "nan"; a stored setting of that kind is no number.
    if (!std::isfinite(value)) throw ConversionError("no number");
    return value;
}

}  // namespace

std::int16_t cint16(double value) { return round_half_even<std::int16_t>(value); }
std::int32_t cint32(double value) { return round_half_even<std::int32_t>(value); }
std::int16_t cint16(std::string_view text) { return cint16(parse_whole_text(text)); }
std::int32_t cint32(std::string_view text) { return cint32(parse_whole_text(text)); }

double leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (number.front() == '+') number.erase(0, 1);
    double value = 0;
    // Exponents were not collected, so "1e3" gives 1; a number too large for a double leaves value
    // at 0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

}  // namespace glimmerfen
