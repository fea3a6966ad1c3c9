#pragma once
// The saver (/s) on X11 starts its movie before the toolkit's application: the file's open,
// its load and its first decode (some 300 ms) then run while the toolkit connects, loads its
// plugins and builds the form (player/early_movie.h).
#include <string>

namespace glimmerfen {

class SettingsStore;
class XConnection;

// Starts the movie of the settings in `store` (already read) when `argument_text` asks for
// the saver and a movie is set; otherwise does nothing. Never waits for the file.
void start_saver_movie_early(XConnection& x, const std::string& argument_text, SettingsStore& store);

}  // namespace glimmerfen
