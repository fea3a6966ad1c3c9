#pragma once
// "Glimmerfen.scr --idle MINUTES": the idle starter for desktops with no screen-saver host
// (GNOME, KDE Plasma, sway, a bare X session). It runs in the foreground until SIGTERM or
// SIGINT and ends with status 0 then, with a running saver.

namespace glimmerfen {

// Runs the idle starter when the command line asks for it and returns its exit status;
// returns -1 without doing anything for any other command line.
int run_idle_starter_if_asked(int argc, char** argv);

}  // namespace glimmerfen
