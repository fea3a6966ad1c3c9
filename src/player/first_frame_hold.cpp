// Loading a file, and its start held on the first frame until the timeline is known to be
// exact (edl_repeat.h).
#include <mpv/client.h>


#include "edl_repeat.h"
#include "media_player_impl.h"
#include "mpv_properties.h"

namespace glimmerfen {

// Replaces whatever plays with `url`, with mpv's options `options` for it alone
// ("name=value,..."); `refused` is called with mpv's error where it does not take it. The entry's number
// comes with mpv's answer, before any event of the file it names.
void MediaPlayer::Impl::load(const std::string& url, const std::string& options, std::function<void(int error)> refused) {
    // mpv refuses an empty list of options: none is given then.
    const char* cmd[] = {"loadfile", url.c_str(), "replace", options.empty() ? nullptr : options.c_str(), nullptr};
    requests->command(cmd, [this, t = ticket, refused = std::move(refused)](int error, const mpv_node* result) {
        if (t != ticket) return;  // the file set since has its own
        if (error < 0) {
            refused(error);
            return;
        }
        if (const std::int64_t id = node_int64(result, "playlist_entry_id"); id >= 0) entry = id;
    });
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
    requests->set_double("hr-seek-demuxer-offset", plan.seek_lead, "動画の繰り返しで最初のこまが出ないことがあります。");
    // Where mpv does not take what is loaded, the file plays on by loop-file: its seam
    // shows, no more.
    const RepeatLoad again = repeat_load(path, plan);
    const bool by_bytes = plan.way == RepeatPlan::Way::by_bytes;
    if (!again.url.empty() && (!by_bytes || watch_end())) {
        start = Start::remade;
        load(again.url, again.options, [this, g = repeat_generation](int) {
            if (g != repeat_generation) return;
            forget_end();
            hold_first_frame(false);
        });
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
    requests->set_flag("pause", on, on ? "動画が止まりません。" : "動画が動きません。");
}

}  // namespace glimmerfen
