#pragma once
// Messages for the person who started the program from a terminal, on standard error.
#include <string_view>

namespace glimmerfen {

// Writes `text` as one line that starts with the program's name: "Glimmerfen.scr: text".
// The text, in Japanese, says what went wrong and what to do; a line break in it becomes a
// space, so a message is always one line.
void tell_user(std::string_view text);

}  // namespace glimmerfen
