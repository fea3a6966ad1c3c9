#pragma once
// The saver window's own settings, kept in one place for every window the saver may be
// drawn in.
class QColor;
class QScreen;
class QWidget;

namespace glimmerfen {

// Caption "SAVER Screen" (the single-instance check looks for it), no border, outside the
// window manager's control (so no task bar lists it and nothing decorates or moves it),
// above the other windows, black. `shows_movie` is false for a window that never holds the
// movie (an output's cover).
void prepare_saver_window(QWidget& window, bool shows_movie = true);

// The window's one colour, wherever the movie and the caption leave it to be seen. On X11
// the X server fills it in, and on Wayland the compositor (from a buffer of a few pixels): nothing
// in the saver's window is the toolkit's to paint (the movie is drawn in a window or surface
// of its own, the caption has a surface of its own), and a window the toolkit paints has
// buffers of its whole size (width x height x 4 bytes, 32 MB each on a 3840 x 2160 screen).
// Where the movie may be drawn with GL on Wayland, the toolkit paints it.
void give_background(QWidget& window, const QColor& colour);

// Drawn inside a host's window, the saver is the host's picture, not the full-screen saver
// that the single-copy check looks for: "SAVER Screen (hosted)".
void caption_as_hosted(QWidget& window);

// On a Wayland desktop: `window` full screen on `output`. A compositor places a full-screen
// window on the output it is asked for only when it maps it, so the output is chosen before.
void show_full_screen_on(QWidget& window, QScreen* output);

// The program's icon. Its pictures are scaled from one drawing, a few milliseconds of work:
// the saver gives it once the window is up, out of the way of the movie's first frame.
void give_program_icon(QWidget& window);

// While the saver runs every key goes to the focus box, whichever window the X server
// would give it to: with or without a window manager, a key press ends the saver.
void take_keyboard(QWidget& focus_box);

}  // namespace glimmerfen
