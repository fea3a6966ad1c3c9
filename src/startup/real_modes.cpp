#include "real_modes.h"

#include <QCoreApplication>
#include <memory>

#include "dialog/frm_set.h"
#include "platform/settings_store.h"
#include "platform/x_connection.h"

namespace glimmerfen {

// Wired to the saver, preview and dialog as each arrives.
bool RealModes::run_saver(AppState&) { return false; }
bool RealModes::run_preview(AppState&, std::int32_t) { return false; }
// The dialog is the only window of this mode: the process ends when it is unloaded.
bool RealModes::run_settings(AppState& state) {
    auto* dialog =
        new frmSet(state.option, [] { return std::make_unique<IniSettingsStore>(IniSettingsStore::user_file_path()); });
    QObject::connect(dialog, &frmSet::unloaded, [] { QCoreApplication::exit(0); });
    dialog->set_frmSet();
    return true;
}

}  // namespace glimmerfen
