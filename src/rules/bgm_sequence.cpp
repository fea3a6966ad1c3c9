/*
 * Turns the numbers for start, stop and loop check into MCI commands. Stop and loop check do
 * nothing unless bgm_on_ says that a start got through both open and play. While a command runs
 * busy_ is set, and only the loop check tests it.
 */
#include "bgm_sequence.h"

#include <optional>
#include <utility>

#include "bgm_commands.h"

namespace glimmerfen {
namespace {

// Marks the sequence busy for the length of one command.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag on every way out, early returns included.
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

BgmSequence::BgmSequence(BgmMci& mci, std::string music_path) : mci_(mci), path_(std::move(music_path)) {}

void BgmSequence::bgm_ctl(std::int16_t command) {
    switch (command) {
        case start:
            start_music();
            break;
        case stop:
            stop_music();
            break;
        case loop_check:
            if (!busy_) check_loop();
            break;
        default:
            break;
    }
}

void BgmSequence::start_music() {
    BusyScope busy(busy_);
    bgm_on_ = false;
    // A path the command cannot hold (a double quote) is a file that cannot be opened.
    const std::optional<std::string> open = bgm::open_command(path_);
    if (!open || mci_.send(open->c_str()) != 0) return;
    if (mci_.send(bgm::play) == 0) {
        bgm_on_ = true;
        return;
    }
    // The file is open but did not play; closing it frees the alias for the next open.
    mci_.execute(bgm::close);
}

void BgmSequence::stop_music() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    mci_.execute(bgm::stop);
    mci_.execute(bgm::close);
}

void BgmSequence::check_loop() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    std::string reply(bgm::reply_capacity, ' ');
    // A failed query does not tell whether the music ended, so nothing is restarted.
    if (mci_.send_for_reply(bgm::status_mode, reply) != 0) return;
    if (bgm::is_playing(reply)) return;
    // At the end of the file, play alone would have nothing left to play.
    mci_.execute(bgm::seek_start);
    mci_.execute(bgm::play);
}

}  // namespace glimmerfen
