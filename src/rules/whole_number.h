#pragma once
// The toolkit's whole-number conversion and numeric reading of text.
// Plain C++ on purpose: no toolkit needed, so the rules can be tested and fuzzed alone.
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace glimmerfen {

// Raised when a value does not fit the target type or a text is no number.
class ConversionError : public std::range_error {
public:
    using std::range_error::range_error;
};

// Rounds to the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Throws ConversionError when the result is outside the target's range or the value is NaN.
std::int16_t cint16(double value);
std::int32_t cint32(double value);

// Converts a whole text: blanks around the number are allowed, anything else makes it
// no number. Decimal forms with an optional sign, fraction and exponent are accepted.
std::int16_t cint16(std::string_view text);
std::int32_t cint32(std::string_view text);

// Reads the leading number of a text: skips leading white space, then an optional sign,
// digits and an optional fraction, up to the first character that cannot continue the
// number. No digits give 0. Never throws.
double leading_number(std::string_view text);

}  // namespace glimmerfen
