#include "real_modes.h"

#include "platform/x_connection.h"

namespace glimmerfen {

// Wired to the saver, preview and dialog as each arrives.
bool RealModes::run_saver(AppState&) { return false; }
bool RealModes::run_preview(AppState&, std::int32_t) { return false; }
bool RealModes::run_settings(AppState&) { return false; }

}  // namespace glimmerfen
