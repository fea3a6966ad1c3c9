// Loading a file, and its start held on the first frame until the timeline is known to be
// exact (edl_repeat.h).
#include <mpv/client.h>

#include <string_view>

#include "edl_repeat.h"
#include "media_player_impl.h"
#include "mpv_properties.h"

namespace glimmerfen {

// Replaces whatever plays with `url`, with mpv's options `options` for it alone
// ("name=value,..."), unless mpv refuses it.
MpvAnswer MediaPlayer::Impl::load(const std::string& url, const std::string& options) {
    // mpv refuses an empty list of options: none is given then.
    const char* cmd[] = {"loadfile", url.c_str(), "replace", options.empty() ? nullptr : options.c_str(), nullptr};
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

// Called with the file's first frame up, paused there. Once its streams are measured too, or
// their measurement is given up, the repeat is chosen: a timeline made for it replaces the
// file, once, at the start.
void MediaPlayer::Impl::check_timeline() {
    first_frame_up = true;
    if (!streams) {
        wait_for_streams();  // the measurement, when it comes in time, chooses
        return;
    }
    const RepeatPlan plan = plan_repeat(*streams);
    // Set for every file: the option outlasts the file it was set for.
    accepted(set_double(mpv.get(), "hr-seek-demuxer-offset", plan.seek_lead), "動画の繰り返しで最初のこまが出ないことがあります。");
    // Where mpv does not take what is loaded, the file plays on by loop-file: its seam
    // shows, no more.
    const RepeatLoad again = repeat_load(path, plan);
    const bool by_bytes = plan.way == RepeatPlan::Way::by_bytes;
    if (!again.url.empty() && (!by_bytes || watch_end())) {
        if (load(again.url, again.options).ok()) {
            start = Start::remade;
            return;
        }
        forget_end();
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
