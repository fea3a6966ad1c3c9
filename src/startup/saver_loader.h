#pragma once
// Loads the module that plays (saver/saver_module.h) for the modes that play, once per
// process: the dialog and the preview never load it, nor the libraries it links.
#include "saver/saver_module.h"

namespace glimmerfen {

// The module's entry; null when the module cannot be loaded, and the user has been told why.
NewSaverForm saver_module_entry();

// True once a load of the module has failed: the process ends with status 1.
bool saver_module_failed();

}  // namespace glimmerfen
