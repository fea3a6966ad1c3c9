#pragma once
// Decoding of the argument text the screen-saver host passes, and the screen measurement.
#include <cstdint>
#include <string>
#include <string_view>

namespace glimmerfen {

// Leading spaces removed, then the first two characters ("/s", "/p", "/c", ...).
std::string decode_switch(std::string_view argument_text);

// The number from the fourth character of the untrimmed text on ("/p 1234", "/p:1234"),
// read as a leading number and rounded to 32 bits. A number that does not fit gives 0.
std::int32_t decode_pane_handle(std::string_view argument_text);

// Screen pixels from the screen's size in twips: both the size and the twips-per-pixel
// factor are rounded to whole numbers first (a half to even), then divided with truncation;
// a factor of 7.5 therefore counts as 8. A result beyond 16 bits is held at the limit.
std::int16_t screen_pixels(double size_twips, double twips_per_pixel);

}  // namespace glimmerfen
