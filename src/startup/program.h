#pragma once

namespace glimmerfen {

// Runs the whole program: the toolkit, the start-up routine, the chosen mode's event loop.
// Returns the process's exit status.
int run_program(int argc, char** argv);

}  // namespace glimmerfen
