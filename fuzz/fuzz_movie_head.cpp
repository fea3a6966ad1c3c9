// Fuzzes the check of a movie file's first bytes, which tells a list of other files or
// URLs (timelines, cue sheets, playlists) from a movie.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/movie_head.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)glimmerfen::movie_head_lists_other_files(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
