#include "bgm_player.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "mci/mci.h"
#include "rules/bgm_commands.h"

namespace glimmerfen {
namespace {

// Marks the player busy for the length of one command.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

void BgmPlayer::bgm_ctl(std::int16_t command) {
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

void BgmPlayer::start_music() {
    BusyScope busy(busy_);
    bgm_on_ = false;
    // A path the command cannot hold (a double quote) is a file that cannot be opened.
    const std::optional<std::string> open = bgm::open_command(path_.toStdString());
    if (!open || mci_.mciSendStringA(open->c_str(), nullptr, 0, 0) != 0) return;
    if (mci_.mciSendStringA(bgm::play, nullptr, 0, 0) == 0) {
        bgm_on_ = true;
        return;
    }
    mci_.mciExecute(bgm::close);
}

void BgmPlayer::stop_music() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    mci_.mciExecute(bgm::stop);
    mci_.mciExecute(bgm::close);
}

void BgmPlayer::check_loop() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    char buffer[bgm::reply_capacity];
    std::memset(buffer, ' ', sizeof buffer);
    if (mci_.mciSendStringA(bgm::status_mode, buffer, bgm::reply_capacity, 0) != 0) return;
    // The whole buffer is the reply text: the reply, its NUL and the blanks behind it.
    if (bgm::is_playing(std::string_view(buffer, bgm::reply_capacity))) return;
    mci_.mciExecute(bgm::seek_start);
    mci_.mciExecute(bgm::play);
}

}  // namespace glimmerfen
