#pragma once
// Writes the settings record on a thread of its own. The settings file may sit on a share
// that hangs; the dialog must stay drawn and its close must still end the program.
#include <QObject>
#include <functional>
#include <memory>

#include "rules/saver_option.h"
#include "rules/settings_store.h"

namespace glimmerfen {

using StoreOpener = std::function<std::unique_ptr<SettingsStore>()>;

// Saves a copy of `option` through a store from `open_store`, then calls `done` with
// whether every value was written, on `context`'s thread. If `context` is gone by then,
// `done` is not called. The thread is never joined: one still writing when the program
// ends is left behind (see platform/process_end.h).
void save_in_background(const StoreOpener& open_store, SaverOption option, QObject* context,
                        std::function<void(bool saved)> done);

}  // namespace glimmerfen
