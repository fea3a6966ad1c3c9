#pragma once
// The user's settings file, opened and read on a thread of its own. A home folder on a
// network share that has gone to sleep holds that thread, not the program: a termination
// signal (a host ending the saver, the user's desktop logging out) still ends it at once.
#include <memory>

#include "platform/settings_store.h"

namespace glimmerfen {

// To be called while the termination signals are still held, before a TerminationSignals
// takes them. Waits for the file as long as it takes; a termination signal meanwhile ends
// the process with status 0.
std::unique_ptr<IniSettingsStore> open_user_settings();

}  // namespace glimmerfen
