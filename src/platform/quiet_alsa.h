#pragma once

namespace glimmerfen {

// On a machine without a sound card, ALSA (loaded on demand by SDL for the music and by
// libmpv for the movie's sound) writes a screenful of configuration errors to standard
// error at every attempt to open it. The players fail softly and say what matters, so
// ALSA's own messages are dropped. Safe to call more than once.
void quiet_alsa();

}  // namespace glimmerfen
