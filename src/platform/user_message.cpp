#include "user_message.h"

#include <cstdio>
#include <string>

namespace glimmerfen {

void tell_user(std::string_view text) {
    std::string line = "Glimmerfen.scr: ";
    for (const char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    // One write, so that a message is not interleaved with another process's output.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace glimmerfen
