// Loading a file, and its start held on the first frame until the timeline is known to be
// exact (edl_repeat.h).
#include <mpv/client.h>

#include <optional>
#include <string_view>

#include "edl_repeat.h"
#include "media_player_impl.h"
#include "mpv_properties.h"

namespace glimmerfen {

// Replaces whatever plays with `url`, unless mpv refuses it.
MpvAnswer MediaPlayer::Impl::load(const std::string& url) {
    const char* cmd[] = {"loadfile", url.c_str(), "replace", nullptr};
    mpv_node result;
    const MpvAnswer answer{cmd[0], mpv_command_ret(mpv.get(), cmd, &result)};
    if (!answer.ok()) return answer;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry = result.u.list->values[i].u.int64;
    }
    mpv_free_node_contents(&result);
    return answer;
}

// Called with the first frame of the timeline from time zero up, paused there: time-pos
// is that frame's time (while playing on, it would already be a later one's). A file
// whose frames start later is listed again with the span they take, once, at the start.
void MediaPlayer::Impl::check_timeline() {
    double first = 0, duration = 0;
    std::optional<EdlSpan> span;
    if (mpv_get_property(mpv.get(), "time-pos", MPV_FORMAT_DOUBLE, &first) >= 0 &&
        mpv_get_property(mpv.get(), "duration", MPV_FORMAT_DOUBLE, &duration) >= 0)
        span = edl_frame_span(string_property(mpv.get(), "file-format"), first, duration, kEdlRepeats);
    // Where mpv does not take the new timeline, the first one plays on: its seam shows, no
    // more.
    if (span && load(edl_repeat_url(path, kEdlRepeats, span)).ok()) {
        start = Start::remade;
        return;
    }
    hold_first_frame(false);
}

// Held, the movie waits on its first frame; let go, it is as paused as its owner asked.
void MediaPlayer::Impl::hold_first_frame(bool hold) {
    start = hold ? Start::checking : Start::playing;
    set_pause(hold || paused);
}

void MediaPlayer::Impl::set_pause(bool on) {
    accepted(set_flag(mpv.get(), "pause", on), on ? "動画が止まりません。" : "動画が動きません。");
}

}  // namespace glimmerfen
