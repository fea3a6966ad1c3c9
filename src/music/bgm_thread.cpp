#include "bgm_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "bgm_player.h"
#include "mci/mci.h"
#include "platform/process_end.h"

namespace glimmerfen {
namespace {

// Long enough for an ordinary close (the mixer's last buffer is 23 ms), short against the
// saver's promise to end at once.
constexpr auto kCloseWait = std::chrono::milliseconds(100);

}  // namespace

// Shared by the owner and the thread, so that a thread left behind still has what it uses.
struct BgmThread::Queue {
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::int16_t> commands;
    bool closing = false;
    bool done = false;
    std::unique_ptr<MciService> mci;
    std::unique_ptr<BgmPlayer> player;
    std::function<void(bool)> told;
    std::thread thread;

    void run() {
        std::unique_lock lock(m);
        for (;;) {
            changed.wait(lock, [this] { return closing || !commands.empty(); });
            if (commands.empty()) break;
            const std::int16_t command = commands.front();
            commands.pop_front();
            lock.unlock();
            player->bgm_ctl(command);
            const bool playing = player->bgm_on();
            lock.lock();
            if (told && command != BgmControl::loop_check) told(playing);
        }
        lock.unlock();
        // Teardown order: the player, which only refers to the service, then the service,
        // which closes its devices and the sound output.
        player.reset();
        mci.reset();
        lock.lock();
        done = true;
        changed.notify_all();
    }
};

BgmThread::BgmThread(std::unique_ptr<MciService> mci, const QString& music_path) : queue_(std::make_shared<Queue>()) {
    queue_->player = std::make_unique<BgmPlayer>(*mci, music_path);
    queue_->mci = std::move(mci);
    queue_->thread = std::thread([q = queue_] { q->run(); });
}

BgmThread::~BgmThread() {
    std::unique_lock lock(queue_->m);
    queue_->told = nullptr;  // its owner is going: a thread left behind tells nobody
    queue_->closing = true;
    queue_->changed.notify_all();
    const bool done = queue_->changed.wait_for(lock, kCloseWait, [this] { return queue_->done; });
    lock.unlock();
    if (done) {
        queue_->thread.join();
        return;
    }
    note_thread_left_behind();
    queue_->thread.detach();
}

void BgmThread::bgm_ctl(std::int16_t command) {
    std::lock_guard lock(queue_->m);
    if (queue_->closing) return;
    auto& commands = queue_->commands;
    if (command == loop_check && std::find(commands.begin(), commands.end(), command) != commands.end()) return;
    commands.push_back(command);
    queue_->changed.notify_all();
}

void BgmThread::on_music_state(std::function<void(bool playing)> told) {
    std::lock_guard lock(queue_->m);
    queue_->told = std::move(told);
}

}  // namespace glimmerfen
