#pragma once
// The windows of the saver and settings modes, made the same way on every platform.
#include <memory>

#include "run_state.h"

namespace glimmerfen {

class CursorApi;
class SaverForm;
class frmSet;

// Form1 for the run state, with the platform's cursor calls and the MCI service, from the
// module that plays; null when that cannot be loaded (the user is told why). It is the
// saver's only window: the process ends when it is unloaded.
SaverForm* load_form1(AppState& state, std::unique_ptr<CursorApi> cursor);

// frmSet over the user's settings file, shown. The dialog is the only window of its mode:
// the process ends when it is unloaded.
frmSet* show_frmSet(AppState& state);

}  // namespace glimmerfen
