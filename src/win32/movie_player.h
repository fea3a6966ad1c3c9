#pragma once
// The saver's movie: a DirectShow graph drawing into a child window of the saver window,
// with the media-player control's settings the saver relies on: it starts by itself, takes
// the movie's natural size, scales the picture to the size it is given, repeats without
// end and shows no controls.
#include <windows.h>
#include <control.h>
#include <strmif.h>

#include <cstdint>
#include <string>

#include "handles.h"

namespace glimmerfen::win32 {

class MoviePlayer {
public:
    // Graph events arrive at `owner` as `notify_message`; pass them to on_notify().
    MoviePlayer(HWND owner, UINT notify_message) : owner_(owner), notify_message_(notify_message) {}
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Opens the file and starts it, still hidden; the picture takes its natural size at
    // the owner's top-left corner. False when DirectShow cannot play it: nothing is shown.
    bool open(const std::wstring& path, bool mute, std::int32_t volume);

    // The picture's natural size in pixels; 0 x 0 without a picture.
    SIZE natural_size() const { return natural_; }
    RECT placement() const { return placed_; }
    // Sizes and places the picture (client pixels of the owner); the picture fills it.
    void place(const RECT& r);
    // Shows the picture window (after the layout is done).
    void show();

    // Drains the graph's events: the end of a pass starts the next one at once.
    void on_notify();

    // How many passes have ended so far (for the log that measures the repeat).
    unsigned passes() const { return passes_; }

private:
    void start_segment();

    HWND owner_;
    UINT notify_message_;
    ComPtr<IGraphBuilder> graph_;
    ComPtr<IMediaControl> control_;
    ComPtr<IMediaEventEx> events_;
    ComPtr<IMediaSeeking> seeking_;
    ComPtr<IVideoWindow> window_;
    SIZE natural_{0, 0};
    RECT placed_{0, 0, 0, 0};
    bool segments_ = false;  // the graph accepted segment seeking: passes join without a stop
    unsigned passes_ = 0;
};

}  // namespace glimmerfen::win32
