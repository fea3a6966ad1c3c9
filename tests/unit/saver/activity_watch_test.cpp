/*
 * Checks when the saver ends itself and that it does so once. The Saver fixture joins a fake
 * cursor, a scripted music service and a real BgmPlayer to the watch, and takes the first
 * positions in its constructor. Each test then changes the fake cursor and calls check_exit as a
 * timer tick or an input event would. The outcome is read from the unload count, the cursor's show
 * count and the commands sent to the music service.
 */
#include "saver/activity_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_cursor_api.h"
#include "music/bgm_player.h"
#include "mci/mci.h"

using namespace glimmerfen;
using glimmerfen::test::FakeCursorApi;

namespace {

// Opens and plays with success; runs `during_execute` inside mciExecute, as the real service
// does when it reports an error while the event loop goes on.
struct ScriptedMci : MciService {
    // Commands from both entry points go into this one list, so the tests see their order across
    // the two.
    std::vector<std::string> sent;
    std::function<void()> during_execute;
    MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND) override {
        sent.push_back(command);
        if (reply && capacity) reply[0] = '\0';
        return 0;
    }
    bool mciExecute(const char* command) override {
        sent.push_back(command);
        if (during_execute) during_execute();
        return false;
    }
};

// Members are built in the order they are declared, so mci must stay ahead of music, and api and
// music ahead of watch, which is built from them.
struct Saver {
    FakeCursorApi api;
    ScriptedMci mci;
    BgmPlayer music{mci, "song.wav"};
    int unloads = 0;
    ActivityWatch watch{api, music, [this] { ++unloads; }};

    explicit Saver(POINT start_cursor) {
        // The cursor has to be set before take_first_positions, or the first check would see a
        // move. The list is cleared after the music starts, so that it holds only what the exit
        // sends.
        api.cursor = start_cursor;
        music.bgm_ctl(BgmPlayer::start);
        mci.sent.clear();
        api.count = -1;  // hidden by the start sequence
        watch.take_first_positions();
    }
};

}  // namespace

TEST(ActivityWatch, StillPositionsKeepTheSaverRunning) {
    Saver s({100, 200});
    for (int i = 0; i < 5; ++i) s.watch.check_exit(0);
    EXPECT_EQ(s.unloads, 0);
    EXPECT_EQ(s.api.count, -1);
    EXPECT_TRUE(s.mci.sent.empty());
}

TEST(ActivityWatch, EachKindOfChangeEndsTheSaver) {
    struct Case {
        const char* what;
        std::function<void(FakeCursorApi&)> change;
        std::int16_t force;
    } cases[] = {
        {"pointer one pixel right", [](FakeCursorApi& a) { a.cursor.x += 1; }, 0},
        {"pointer one pixel up", [](FakeCursorApi& a) { a.cursor.y -= 1; }, 0},
        {"caret", [](FakeCursorApi& a) { a.caret.x = 3; }, 0},
        {"forced, nothing moved", [](FakeCursorApi&) {}, 1},
        {"pointer beyond 16 bits", [](FakeCursorApi& a) { a.cursor.x = 40000; }, 0},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, as the exit sequence runs only once for a watch.
        Saver s({100, 200});
        c.change(s.api);
        s.watch.check_exit(c.force);
        EXPECT_EQ(s.unloads, 1) << c.what;
        // The fixture starts the count at -1, so one step up makes it 0; a second step would show
        // as 1.
        EXPECT_EQ(s.api.count, 0) << c.what << ": the pointer is visible again";
        EXPECT_EQ(s.mci.sent, (std::vector<std::string>{"stop bgm", "close bgm"})) << c.what;
    }
}

TEST(ActivityWatch, APositionBeyondSixteenBitsIsRememberedAsItIs) {
    // Cut to 16 bits, 70000 would be 4464 and differ from the real pointer, which would end the
    // saver at the first tick.
    Saver s({70000, -40000});
    s.watch.check_exit(0);
    EXPECT_EQ(s.unloads, 0) << "a large desktop's pointer compares equal to itself";
}

TEST(ActivityWatch, MovingAndComingBackBetweenTicksGoesUnnoticed) {
    Saver s({100, 200});
    // The watch has no event of its own for moves; it compares positions only inside check_exit,
    // and by then the pointer is back.
    s.api.cursor = {101, 200};
    s.api.cursor = {100, 200};
    s.watch.check_exit(0);
    EXPECT_EQ(s.unloads, 0);
}

TEST(ActivityWatch, FailedCursorQueryReadsAsNoChange) {
    Saver s({100, 200});
    s.api.cursor_fails = true;
    s.api.cursor = {500, 500};  // not reported
    s.watch.check_exit(0);
    EXPECT_EQ(s.unloads, 0);
}

TEST(ActivityWatch, ActivityDuringTheExitSequenceDoesNotRunItAgain) {
    Saver s({100, 200});
    // While the music service reports on the stop, a tick, a key and a click arrive.
    s.mci.during_execute = [&] {
        // The pointer has already moved by 5, so this nested call would start a second exit by
        // itself if the first did not block it before sending its commands.
        s.watch.check_exit(0);
        s.watch.check_exit(1);
    };
    s.api.cursor.x += 5;
    s.watch.check_exit(0);
    EXPECT_EQ(s.unloads, 1);
    EXPECT_EQ(s.api.count, 0);
    EXPECT_EQ(s.mci.sent, (std::vector<std::string>{"stop bgm", "close bgm"}));
    s.watch.check_exit(1);  // a late event after the unload
    EXPECT_EQ(s.unloads, 1);
    EXPECT_EQ(s.api.count, 0);
}
