#include "form_loaders.h"

#include <QCoreApplication>

#include "desktop/cursor_api.h"
#include "dialog/frm_set.h"
#include "platform/process_end.h"
#include "platform/settings_store.h"
#include "saver/saver_run.h"
#include "saver_loader.h"

namespace glimmerfen {
namespace {

// Once the saver's windows are gone, the process ends within this, whatever a reader or a
// sound device still holds up: the clean teardown takes 40-70 ms.
constexpr std::chrono::milliseconds kSaverEndBound{200};

}  // namespace

SaverForm* load_form1(AppState& state, std::unique_ptr<CursorApi> cursor) {
    const NewSaverForm new_form1 = saver_module_entry();
    if (!new_form1) return nullptr;
    const SaverRun run{state.run.scr_w,   state.run.scr_h,     state.run.saver_mode, state.run.win_left,
                       state.run.win_top, state.run.win_width, state.run.win_height};
    SaverForm* form = new_form1(state.option, run, std::move(cursor));
    form->when_unloading([] {
        end_process_within(kSaverEndBound);
        QCoreApplication::exit(0);
    });
    return form;
}

frmSet* show_frmSet(AppState& state) {
    auto* dialog =
        new frmSet(state.option, [] { return std::make_unique<IniSettingsStore>(IniSettingsStore::user_file_path()); });
    QObject::connect(dialog, &frmSet::unloaded, [] { QCoreApplication::exit(0); });
    dialog->set_frmSet();
    return dialog;
}

}  // namespace glimmerfen
