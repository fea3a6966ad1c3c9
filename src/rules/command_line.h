#pragma once
// Decoding of the argument text the screen-saver host passes.
#include <cstdint>
#include <string>
#include <string_view>

namespace glimmerfen {

// Leading spaces removed, then the first two characters ("/s", "/p", "/c", ...).
std::string decode_switch(std::string_view argument_text);

// True when the text starts (after its leading spaces) with a switch of the system's own
// form, "/" and a letter or not: then that switch alone decides the mode, and nothing that
// follows it ("/s --root") makes the run another one.
bool starts_with_switch(std::string_view argument_text);

// The number from the fourth character of the untrimmed text on ("/p 1234", "/p:1234"),
// read as a leading number and rounded to 32 bits. A number that does not fit gives 0.
std::int32_t decode_pane_handle(std::string_view argument_text);

}  // namespace glimmerfen
