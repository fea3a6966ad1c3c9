/*
 * Plays one piece of music in a loop by sending command texts to MCI. Starting opens the file and
 * plays it, and sets bgm_on_ only when both succeed; stopping and the loop check do nothing
 * without that flag. The loop check has to be called repeatedly, since it is what starts the music
 * again after its end.
 */
#include "bgm_player.h"

#include <windows.h>
#include <mmsystem.h>

#include "bgm_commands.h"
#include "text.h"

// winmm exports it; mingw-w64's headers leave it out.
extern "C" BOOL WINAPI mciExecute(LPCSTR command);

namespace glimmerfen::win32 {
namespace {

class BusyScope {
public:
    // Cleared by the destructor, so the early returns below release the flag too.
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

class WinmmMci : public MciApi {
public:
    unsigned send(const std::wstring& command, wchar_t* reply, unsigned capacity) override {
        return mciSendStringW(command.c_str(), reply, capacity, nullptr);
    }
    void execute(const std::wstring& command) override {
        // mciExecute exists only with 8-bit text; the commands it gets are plain ASCII.
        mciExecute(narrow(command).c_str());
    }
};

}  // namespace

MciApi& system_mci() {
    static WinmmMci mci;
    return mci;
}

void BgmPlayer::bgm_ctl(std::int16_t command) {
    switch (command) {
        case 0:
            start_music();
            break;
        case 1:
            stop_music();
            break;
        // Only the loop check gives way to a running command; start and stop go through even while
        // busy_ is set.
        case 2:
            if (!busy_) check_loop();
            break;
        default:
            break;
    }
}

void BgmPlayer::start_music() {
    BusyScope busy(busy_);
    bgm_on_ = false;
    const auto open = bgm::open_command(path_);
    if (!open || mci_.send(*open, nullptr, 0) != 0) return;
    if (mci_.send(std::wstring(bgm::play), nullptr, 0) == 0) {
        bgm_on_ = true;
        return;
    }
    // The file opened but did not play: closing it frees the alias for a later start.
    mci_.execute(std::wstring(bgm::close));
}

void BgmPlayer::stop_music() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    mci_.execute(std::wstring(bgm::stop));
    mci_.execute(std::wstring(bgm::close));
}

void BgmPlayer::check_loop() {
    if (!bgm_on_) return;
    BusyScope busy(busy_);
    std::wstring reply(bgm::reply_capacity, L' ');
    // A failed query does not tell whether the music has ended, so nothing is restarted.
    if (mci_.send(std::wstring(bgm::status_mode), reply.data(), bgm::reply_capacity) != 0) return;
    if (bgm::is_playing(reply)) return;
    mci_.execute(std::wstring(bgm::seek_start));
    mci_.execute(std::wstring(bgm::play));
}

}  // namespace glimmerfen::win32
