#pragma once
// The movie file opened and checked on a thread of its own: on a network share that sleeps
// or a disk spinning up, the open or the first read can take seconds or never return, and
// the user-interface thread must go on meanwhile (input still ends the saver).
#include <QEvent>
#include <cstdint>
#include <memory>
#include <string>

#include "unique_fd.h"

class QObject;

namespace glimmerfen {

// The result of one check, posted to the receiver: the descriptor of the checked file, or
// an empty one for a file that is not a movie of its own (movie_head.h). An event that is
// never delivered (its receiver went first) closes the file with it.
struct MovieOpened : QEvent {
    MovieOpened(std::uint64_t ticket, UniqueFd fd);
    static QEvent::Type kind();
    std::uint64_t ticket;
    UniqueFd fd;
};

class MovieOpener {
public:
    explicit MovieOpener(QObject* receiver);
    // No event is posted once it is gone. A check still in progress is never waited for:
    // its thread ends on its own when the file system lets it go.
    ~MovieOpener();
    MovieOpener(const MovieOpener&) = delete;
    MovieOpener& operator=(const MovieOpener&) = delete;

    // Opens and checks `path`; the result comes as a MovieOpened event with `ticket`.
    void open(const std::string& path, std::uint64_t ticket);

private:
    struct Line;
    std::shared_ptr<Line> line_;
};

}  // namespace glimmerfen
