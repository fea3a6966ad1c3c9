#pragma once
// The three modes the start-up routine can hand over to. Each returns true when it has
// loaded a window that now keeps the process alive.
#include <cstdint>

#include "run_state.h"

namespace glimmerfen {

class ModeLauncher {
public:
    virtual ~ModeLauncher() = default;
    virtual bool run_saver(AppState& state) = 0;                          // Form1.set_form1
    virtual bool run_preview(AppState& state, std::int32_t pane_handle) = 0;  // preview set-up
    virtual bool run_settings(AppState& state) = 0;                       // frmSet.set_frmSet
};

}  // namespace glimmerfen
