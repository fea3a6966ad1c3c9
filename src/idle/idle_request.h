#pragma once
// "--idle MINUTES": the idle starter's command line, decoded without the toolkit.
#include <chrono>
#include <string>
#include <vector>

namespace glimmerfen {

struct IdleRequest {
    bool asked = false;                  // the first argument is "--idle"
    std::chrono::milliseconds after{0};  // the idle time before the saver starts; 0 when invalid
    std::string problem;                 // what is wrong with the request, in Japanese; empty when valid
};

// The longest idle time: the Wayland idle protocols count milliseconds in 32 bits.
inline constexpr int kLongestIdleMinutes = 71000;

// The arguments without the program's name. MINUTES is a plain decimal number ("10", "0.05",
// ".5"), greater than 0 and at most kLongestIdleMinutes; no sign, exponent or other text.
IdleRequest idle_request(const std::vector<std::string>& args);

}  // namespace glimmerfen
