#include "early_movie_start.h"

#include "platform/movie_file_path.h"
#include "rules/command_line.h"
#include "rules/saver_option.h"
#include "saver_loader.h"
#include "x11/early_movie_window.h"
#include "x11/x11_display_api.h"
#include "x11/x_connection.h"

namespace glimmerfen {

void start_saver_movie_early(XConnection& x, const std::string& argument_text, SettingsStore& store) {
    const std::string mode = decode_switch(argument_text);
    if (mode != "/s" && mode != "/S") return;
    // Read again by the start itself (app_start), as it always is.
    SaverOption option;
    load_option(option, store);
    const std::string movie = movie_file_path(QString::fromStdString(option.MovName));
    if (movie.empty()) return;
    // Full screen is the primary monitor; any other size is the player's to set.
    const unsigned long window = make_early_movie_window(x, X11DisplayApi(x).desktop().primary.size());
    if (window == 0) return;
    start_movie_early(movie, window, direct_rendering_offered(x));
}

}  // namespace glimmerfen
