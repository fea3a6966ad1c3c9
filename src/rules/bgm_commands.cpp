/*
 * Builds the quoted open command and tests a status reply by its beginning.
 */
#include "bgm_commands.h"

namespace glimmerfen::bgm {

std::optional<std::string> open_command(std::string_view path) {
    if (path.find('"') != std::string_view::npos) return std::nullopt;
    return "open \"" + std::string(path) + "\" alias bgm";
}

// A reply shorter than seven characters simply compares unequal.
bool is_playing(std::string_view reply) { return reply.substr(0, 7) == "playing"; }

}  // namespace glimmerfen::bgm
