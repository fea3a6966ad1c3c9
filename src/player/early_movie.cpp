#include "early_movie.h"

#include <mpv/client.h>

#include <QCoreApplication>
#include <mutex>
#include <thread>

#include "movie_head.h"
#include "mpv_properties.h"
#include "platform/process_end.h"

namespace glimmerfen {

EarlyMovieLoaded::EarlyMovieLoaded() : QEvent(kind()) {}

QEvent::Type EarlyMovieLoaded::kind() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Shared with the start's thread: the result is kept, or posted to the receiver, under the lock.
struct EarlyMovie::Line {
    std::mutex m;
    bool done = false;
    // The start's owner is gone, or has another file: mpv is not asked for this one.
    bool given_up = false;
    std::unique_ptr<EarlyMovieLoaded> result;
    QObject* receiver = nullptr;
};

namespace {

std::unique_ptr<EarlyMovie>& kept() {
    static std::unique_ptr<EarlyMovie> start;
    return start;
}

// On the start's thread, with the player's handle: the lock is held, so the player, which
// gives the start up under it before it destroys the handle, waits for these few requests
// but never for the check before them.
void load_checked(mpv_handle* mpv, EarlyMovieLoaded& out, std::uint64_t window) {
    // As the player does for every file: held on its first frame until the repeat is chosen.
    if (const MpvAnswer wid = set_int64(mpv, "wid", static_cast<std::int64_t>(window)); !wid.ok()) {
        out.refused = wid;
        return;
    }
    set_flag(mpv, "pause", true);
    const char* cmd[] = {"loadfile", out.path.c_str(), "replace", nullptr};
    mpv_node result;
    const int error = mpv_command_ret(mpv, cmd, &result);
    if (error < 0) {
        out.refused = {"loadfile", error};
        return;
    }
    if (result.format == MPV_FORMAT_NODE_MAP)
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                out.entry = result.u.list->values[i].u.int64;
    mpv_free_node_contents(&result);
}

}  // namespace

EarlyMovie::EarlyMovie(std::string absolute_path, std::uint64_t window, bool direct_gl)
    : absolute_path_(std::move(absolute_path)), window_(window), line_(std::make_shared<Line>()) {
    auto made = std::make_shared<std::promise<MpvHandle>>();
    handle_ = made->get_future();
    std::thread([line = line_, made, path = absolute_path_, window, direct_gl] {
        MpvHandle made_here = make_mpv(false, direct_gl);
        mpv_handle* mpv = made_here.get();
        made->set_value(std::move(made_here));
        auto loaded = std::make_unique<EarlyMovieLoaded>();
        if (mpv) {
            loaded->fd = open_checked_movie(path);
            if (loaded->fd) loaded->path = reopening_path(loaded->fd);
        } else {
            loaded->refused = {"mpv_create", MPV_ERROR_NOMEM};
        }
        std::lock_guard lock(line->m);
        line->done = true;
        if (line->given_up) return;
        if (loaded->fd) load_checked(mpv, *loaded, window);
        if (line->receiver)
            QCoreApplication::postEvent(line->receiver, loaded.release());
        else
            line->result = std::move(loaded);
    }).detach();
}

EarlyMovie::~EarlyMovie() {
    std::lock_guard lock(line_->m);
    line_->receiver = nullptr;
    line_->given_up = true;
    if (!line_->done) note_thread_left_behind();
}

void EarlyMovie::start(const std::string& absolute_path, std::uint64_t window, bool direct_gl) {
    kept().reset(new EarlyMovie(absolute_path, window, direct_gl));
}

std::unique_ptr<EarlyMovie> EarlyMovie::take() { return std::move(kept()); }

void EarlyMovie::abandon() {
    if (!kept()) return;
    // The handle, and the thread that may still ask it for the file, are not torn down by
    // the libraries' exit handlers.
    note_thread_left_behind();
    (void)kept().release();
}

std::unique_ptr<EarlyMovieLoaded> EarlyMovie::result_or_tell(QObject* receiver) {
    std::lock_guard lock(line_->m);
    if (line_->done) return std::move(line_->result);
    line_->receiver = receiver;
    return nullptr;
}

}  // namespace glimmerfen
