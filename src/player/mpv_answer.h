#pragma once
// mpv's answer to one option, property or command, as a value that names what it was about,
// and the one way the player tells the user that mpv did not take something.
#include <string_view>

namespace glimmerfen {

struct MpvAnswer {
    const char* name;  // the option, property, command or call
    int error;         // mpv's error code: 0 or more when mpv took it
    bool ok() const { return error >= 0; }
};

// What the user sees instead, for answers that leave the control without a movie.
inline constexpr std::string_view kNoMovie = "動画は再生しません。";

// True when mpv took it. Otherwise says so on standard error, in one line that names it,
// gives mpv's own words for the error and then `consequence`.
bool accepted(const MpvAnswer& answer, std::string_view consequence);

}  // namespace glimmerfen
