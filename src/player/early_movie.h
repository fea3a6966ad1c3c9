#pragma once
// The saver's movie started before the toolkit's application exists (on X11): mpv made, the
// file checked and loaded, held paused on its first frame, drawing into an unmapped window
// of the program's own X connection. The toolkit's start (its connection, plugins, the form
// and its windows) then overlaps the file's load and first decode, which is where the time
// to the first frame goes. The player made for the saver takes the start over: the handle
// at once, the window into its viewport, the file when it is given the same one.
#include <QEvent>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "mpv_answer.h"
#include "mpv_handle.h"
#include "unique_fd.h"

class QObject;

namespace glimmerfen {

// What the start came to, for the player that took it over.
struct EarlyMovieLoaded : QEvent {
    EarlyMovieLoaded();
    static QEvent::Type kind();
    UniqueFd fd;               // the checked file; empty when it is not a movie of its own
    std::string path;          // as mpv opened it (movie_head.h)
    std::int64_t entry = -1;   // mpv's playlist entry of the file
    MpvAnswer refused{"", 0};  // what mpv did not take (the window or the load), if anything
};

class EarlyMovie {
public:
    // Begins at once, on a thread of its own, for the whole process: only one start is kept.
    static void start(const std::string& absolute_path, std::uint64_t window, bool direct_gl);
    // The start, once, for the player made for it; null where none was begun.
    static std::unique_ptr<EarlyMovie> take();
    // No player took the start: its handle and its thread are left to the process's end.
    static void abandon();

    // Given up: mpv is asked nothing more and no result is told (the handle may go next); a
    // check still running is left behind.
    ~EarlyMovie();
    EarlyMovie(const EarlyMovie&) = delete;
    EarlyMovie& operator=(const EarlyMovie&) = delete;

    const std::string& absolute_path() const { return absolute_path_; }
    std::uint64_t window() const { return window_; }
    // mpv's handle, made on the start's thread; taken once.
    std::future<MpvHandle> take_handle() { return std::move(handle_); }
    // The result if it is in; otherwise null, and it comes to `receiver` as an event.
    std::unique_ptr<EarlyMovieLoaded> result_or_tell(QObject* receiver);

private:
    struct Line;
    EarlyMovie(std::string absolute_path, std::uint64_t window, bool direct_gl);

    std::string absolute_path_;
    std::uint64_t window_;
    std::future<MpvHandle> handle_;
    std::shared_ptr<Line> line_;
};

}  // namespace glimmerfen
