/*
 * Exports three C entries that forward into the module: one builds the form, the other two start
 * the movie early and abandon that start. No state is kept here.
 */
#include "saver_module.h"

#include <type_traits>

#include "desktop/cursor_api.h"
#include "form1.h"
#include "mci/mci.h"
#include "player/early_movie.h"

// Looked up by name (saver_module.h): unmangled, the module's only entries.
extern "C" [[gnu::visibility("default")]] glimmerfen::SaverForm* glimmerfen_new_saver_form(
    const glimmerfen::SaverOption& option, const glimmerfen::SaverRun& run,
    std::unique_ptr<glimmerfen::CursorApi> cursor) {
    // The form takes over the cursor object and a newly made MCI service; it copies run but keeps
    // option by reference.
    return new glimmerfen::Form1(option, run, std::move(cursor), glimmerfen::make_mci_service());
}

extern "C" [[gnu::visibility("default")]] void glimmerfen_start_movie_early(const char* absolute_path,
                                                                            unsigned long window, bool direct_gl) {
    glimmerfen::EarlyMovie::start(absolute_path, window, direct_gl);
}

extern "C" [[gnu::visibility("default")]] void glimmerfen_abandon_early_movie() { glimmerfen::EarlyMovie::abandon(); }

// The entries have the types the program calls them through.
static_assert(std::is_same_v<decltype(&glimmerfen_new_saver_form), glimmerfen::NewSaverForm>);
// A look-up by name checks no types, so a mismatch must stop the build here.
static_assert(std::is_same_v<decltype(&glimmerfen_start_movie_early), glimmerfen::StartMovieEarly>);
static_assert(std::is_same_v<decltype(&glimmerfen_abandon_early_movie), glimmerfen::AbandonEarlyMovie>);
