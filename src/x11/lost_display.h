#pragma once
// The X server going away. Every thread that talks to it finds out on its own: the toolkit's
// (which then calls exit()) and mpv's output thread (through Xlib's I/O-error handler, whose
// default calls exit() too). Two exit() calls at once run the process's teardown twice over
// and crash it. Here the first thread to find out ends the process at once, with status 1;
// the sound stops with it, and no teardown that would need the server runs.
namespace glimmerfen {

// Installs the process-wide handlers; call once the toolkit has set up its own connection
// (it installs an I/O-error handler of its own, which this one replaces).
void end_process_when_display_is_lost();

}  // namespace glimmerfen
