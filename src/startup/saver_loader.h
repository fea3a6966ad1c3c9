#pragma once
// Loads the module that plays (saver/saver_module.h) for the modes that play, once per
// process: the dialog and the preview never load it, nor the libraries it links.
#include <string>

#include "saver/saver_module.h"

namespace glimmerfen {

// The module's entry; null when the module cannot be loaded, and the user has been told why.
NewSaverForm saver_module_entry();

// True once a load of the module has failed: the process ends with status 1.
bool saver_module_failed();

// The saver's movie started before the toolkit's application (saver_module.h); false where
// the module or its entry cannot be had (the saver's own load then says why).
bool start_movie_early(const std::string& absolute_path, unsigned long window, bool direct_gl);
// Once the modes are over: a movie started early that no player took is left to the
// process's end.
void abandon_early_movie();

}  // namespace glimmerfen
