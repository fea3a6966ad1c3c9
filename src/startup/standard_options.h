#pragma once
// "--help" and "--version" (also "-h" and "-V"), which every Linux program answers: as the
// first argument, before the display is opened, on standard output. They lie outside the
// screen-saver switches ("/s", "/p", "/c"): those start with "/", and any other first
// argument that starts with "-" and is not a host switch ends the program without a window.
#include <optional>
#include <string>
#include <vector>

namespace glimmerfen {

// The text to print for the arguments (the program's name not among them), or nothing when
// the first argument asks for neither.
std::optional<std::string> standard_option_answer(const std::vector<std::string>& args);

}  // namespace glimmerfen
