#pragma once
// The saver's movie: DirectShow graphs drawing into child windows of the saver window, with
// the media-player control's settings the saver relies on: it starts by itself, takes the
// movie's natural size, scales the picture to the size it is given, repeats without end and
// shows no controls.
//
// The repeat: a second graph of the same file waits paused on its first frame, in a hidden
// window at the same place. When a pass is at its last frame, the waiting one is shown and
// run and the finished one rewinds and waits in its turn, so the seam is the time a paused
// graph takes to run, not a rewind (a flush and a new preroll). Segment seeking would join
// passes in one graph, but Wine's DirectShow ignores it and stops at the end like any pass.
#include <windows.h>
#include <control.h>
#include <strmif.h>

#include <cstdint>
#include <memory>
#include <string>

#include "handles.h"

namespace glimmerfen::win32 {

class MoviePlayer {
public:
    // Graph events arrive at `owner` as `notify_message`, with the graph's number as lParam;
    // pass them to on_notify(). The graphs themselves arrive as `loaded_message`: pass it to
    // on_loaded().
    MoviePlayer(HWND owner, UINT notify_message, UINT loaded_message);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Starts opening the file, off this thread (see movie_loader.h); returns at once. False
    // for a path refused without opening it (no message comes then).
    bool open(const std::wstring& path, bool mute, std::int32_t volume);
    // Takes the graphs the opening built and starts the movie, still hidden; the picture
    // takes its natural size at the owner's top-left corner. False when DirectShow cannot
    // play the file: nothing is shown.
    bool on_loaded(LPARAM loaded);

    // The picture's natural size in pixels; 0 x 0 without a picture.
    SIZE natural_size() const { return natural_; }
    // Sizes and places the picture (client pixels of the owner); the picture fills it.
    void place(const RECT& r);
    // Shows the picture (after the layout is done).
    void show();

    // Both return true when another picture window came up: windows meant to lie above
    // the movie are to be raised again.
    bool on_notify(LPARAM graph);
    // Called often (every few milliseconds) while the movie plays: near the end of a pass
    // it starts the next, as the end's own event comes late (Wine: 200-300 ms after the
    // last frame was due, which the screen shows as a held frame).
    bool on_tick();

    struct Pass;

private:
    bool next_pass();

    HWND owner_;
    UINT notify_message_, loaded_message_;
    bool mute_ = false;
    std::int32_t volume_ = 0;
    std::unique_ptr<Pass> passes_[2];
    int playing_ = 0;
    SIZE natural_{0, 0};
    bool shown_ = false;
};

}  // namespace glimmerfen::win32
