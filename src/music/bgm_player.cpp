#include "bgm_player.h"

#include <cstring>
#include <string>

#include "mci/mci.h"

namespace glimmerfen {
namespace {

constexpr unsigned kReplyCapacity = 80;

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
    // The command grammar has no escape for a double quote: a stored path holding one
    // could rewrite the command, so such a path is refused like a file that fails to open.
    if (path_.contains(QLatin1Char('"'))) return;
    const std::string open = "open \"" + path_.toLocal8Bit().toStdString() + "\" alias bgm";
    if (mci_.mciSendStringA(open.c_str(), nullptr, 0, 0) != 0) return;
    if (mci_.mciSendStringA("play bgm notify", nullptr, 0, 0) == 0) {
        bgm_on_ = true;
        return;
    }
    mci_.mciExecute("close bgm");
}

void BgmPlayer::stop_music() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    mci_.mciExecute("stop bgm");
    mci_.mciExecute("close bgm");
}

void BgmPlayer::check_loop() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    char buffer[kReplyCapacity];
    std::memset(buffer, ' ', sizeof buffer);
    if (mci_.mciSendStringA("status bgm mode", buffer, kReplyCapacity, 0) != 0) return;
    // The whole buffer is the reply text: the reply, its NUL and the blanks behind it.
    const std::string reply(buffer, kReplyCapacity);
    if (reply.compare(0, 7, "playing") == 0) return;
    mci_.mciExecute("seek bgm to start");
    mci_.mciExecute("play bgm notify");
}

}  // namespace glimmerfen
