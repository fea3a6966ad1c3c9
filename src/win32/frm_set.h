#pragma once
// The settings dialog, "Glimmerfen Setting": the 17 settings with a live caption sample;
// OK saves them all, CANCEL nothing.
#include "saver_option.h"

namespace glimmerfen::win32 {

// Runs the dialog until OK or CANCEL; the process's exit status.
int run_settings(const SaverOption& option);

}  // namespace glimmerfen::win32
