#pragma once
// The module that plays: the saver's window with its movie player and its music, built as a
// library of its own and loaded only by the modes that play (the program's saver_loader).
// The program resolves this one entry by name; the module takes every other symbol it needs
// (the rules, the toolkit's helpers, the desktop's interfaces) from the program itself.
#include <memory>

#include "saver_form.h"

namespace glimmerfen {

class CursorApi;
struct SaverOption;
struct SaverRun;

// Form1 for `run`, with the platform's cursor calls and the MCI service. `option` outlives it.
using NewSaverForm = SaverForm* (*)(const SaverOption& option, const SaverRun& run, std::unique_ptr<CursorApi> cursor);

// The saver's movie started before the toolkit's application exists, on X11
// (player/early_movie.h): `absolute_path` is the movie file as the player names it
// (platform/movie_file_path.h), `window` an unmapped window for mpv to draw in, `direct_gl`
// whether the X server offers direct rendering. The player of the next Form1 takes it over.
using StartMovieEarly = void (*)(const char* absolute_path, unsigned long window, bool direct_gl);
// Called once the modes are over: a start that no player took is left to the process's end.
using AbandonEarlyMovie = void (*)();

// The module's file, beside the program's own, and the names of its entries.
inline constexpr char kSaverModuleFile[] = "glimmerfen-saver.so";
inline constexpr char kSaverModuleEntry[] = "glimmerfen_new_saver_form";              // NewSaverForm
inline constexpr char kSaverModuleEarlyStart[] = "glimmerfen_start_movie_early";      // StartMovieEarly
inline constexpr char kSaverModuleEarlyAbandon[] = "glimmerfen_abandon_early_movie";  // AbandonEarlyMovie

}  // namespace glimmerfen
