#pragma once
// The X server going away. Every thread that talks to it finds out on its own: the toolkit's
// (which then calls exit()) and mpv's output thread (through Xlib's I/O-error handler, whose
// default calls exit() too). Two exit() calls at once run the process's teardown twice over
// and crash it. Here the first thread to find out ends the process at once, with status 1;
// the sound stops with it, and no teardown that would need the server runs.
struct _XDisplay;

namespace glimmerfen {

// Watches the toolkit's messages; call before the toolkit starts, with the program's own
// connection. A server that goes away after that connection found it, while the toolkit sets
// up its own, fails the toolkit's start, which would then crash or abort the process; a
// fault in that start ends it with status 1 as well, if the server is gone by then. The
// process-wide I/O-error handler is installed too, for the saver's movie that starts before
// the toolkit (mpv's connection).
void end_process_when_toolkit_loses_display(_XDisplay* own_connection);

// Installs the process-wide I/O-error handler; call once the toolkit has set up its own
// connection (it installs a handler of its own, which this one replaces).
void end_process_when_display_is_lost();

}  // namespace glimmerfen
