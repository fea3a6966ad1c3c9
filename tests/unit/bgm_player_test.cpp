/*
 * Checks the exact MCI commands BgmPlayer sends for start, stop and loop_check, and when it
 * reports the music as on. RecordingMci logs both entry points into one list with a "send:" or
 * "exec:" prefix, so a single comparison covers wording, order and entry point. Failures are
 * scripted in send_results, which mciSendStringA uses up one per call. Several tests start the
 * player, clear the log and then look at what the next command adds.
 */
#include "music/bgm_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "mci/mci.h"

using namespace glimmerfen;

namespace {

// Records every command with the entry point it came through; answers from a script.
struct RecordingMci : MciService {
    std::vector<std::string> sent;
    std::deque<MCIERROR> send_results;       // popped per mciSendStringA; 0 when empty
    std::string status_reply = "playing";   // written into the reply buffer
    bool reply_padding_checked = false;

    MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND callback) override {
        EXPECT_EQ(callback, 0u);
        sent.push_back(std::string("send:") + command);
        if (std::string(command) == "status bgm mode") {
            EXPECT_EQ(capacity, 80u);
            // The player hands over a fresh buffer of 80 blanks.
            EXPECT_EQ(std::string(reply, 80), std::string(80, ' '));
            // The extra byte copies the terminator, so a scripted reply has to stay below 80
            // characters to fit the buffer.
            std::memcpy(reply, status_reply.c_str(), status_reply.size() + 1);
        } else {
            EXPECT_EQ(reply, nullptr);
            EXPECT_EQ(capacity, 0u);
        }
        if (send_results.empty()) return 0;
        MCIERROR r = send_results.front();
        send_results.pop_front();
        return r;
    }
    // Takes nothing from send_results, so a scripted error can only hit a command sent through
    // mciSendStringA.
    bool mciExecute(const char* command) override {
        sent.push_back(std::string("exec:") + command);
        return true;
    }
};

using Sent = std::vector<std::string>;

}  // namespace

TEST(BgmPlayer, StartOpensTheQuotedPathAndPlays) {
    RecordingMci mci;
    BgmPlayer p(mci, "/home/u/My Music/a.mid");
    p.bgm_ctl(BgmPlayer::start);
    // The quotes keep the space in "My Music" inside a single path argument.
    EXPECT_EQ(mci.sent, (Sent{"send:open \"/home/u/My Music/a.mid\" alias bgm", "send:play bgm notify"}));
    EXPECT_TRUE(p.bgm_on());
}

TEST(BgmPlayer, FailedOpenOrPlayLeavesTheMusicOff) {
    {
        RecordingMci mci;
        mci.send_results = {275};  // file not found
        BgmPlayer p(mci, "/missing.wav");
        p.bgm_ctl(BgmPlayer::start);
        EXPECT_EQ(mci.sent, (Sent{"send:open \"/missing.wav\" alias bgm"}));
        EXPECT_FALSE(p.bgm_on());
        p.bgm_ctl(BgmPlayer::loop_check);
        p.bgm_ctl(BgmPlayer::stop);
        EXPECT_EQ(mci.sent.size(), 1u) << "ticks and exit send nothing after a failed start";
    }
    {
        RecordingMci mci;
        // The open succeeds and the play fails, so the device is already open and has to be closed
        // again, unlike the failed open above.
        mci.send_results = {0, 263};
        BgmPlayer p(mci, "a.wav");
        p.bgm_ctl(BgmPlayer::start);
        EXPECT_EQ(mci.sent, (Sent{"send:open \"a.wav\" alias bgm", "send:play bgm notify", "exec:close bgm"}));
        EXPECT_FALSE(p.bgm_on());
    }
}

TEST(BgmPlayer, APathWithADoubleQuoteIsNeverOpened) {
    RecordingMci mci;
    // The inner quote would end the path early, and the rest would be read as further options of
    // the open command.
    BgmPlayer p(mci, "a.wav\" alias x type waveaudio \"b");
    p.bgm_ctl(BgmPlayer::start);
    EXPECT_TRUE(mci.sent.empty());
    EXPECT_FALSE(p.bgm_on());
}

TEST(BgmPlayer, StopClosesOnlyWhatWasStarted) {
    RecordingMci mci;
    BgmPlayer never(mci, "a.wav");
    never.bgm_ctl(BgmPlayer::stop);
    // Checked before the second player is used, because both write to the same log.
    EXPECT_TRUE(mci.sent.empty());

    BgmPlayer p(mci, "a.wav");
    p.bgm_ctl(BgmPlayer::start);
    mci.sent.clear();
    p.bgm_ctl(BgmPlayer::stop);
    EXPECT_EQ(mci.sent, (Sent{"exec:stop bgm", "exec:close bgm"}));
}

TEST(BgmPlayer, LoopCheckRestartsAnythingButPlaying) {
    struct Case {
        std::string reply;
        MCIERROR status_error;
        bool restarts;
    } cases[] = {
        {std::string("playing\0   ", 11), 0, false},
        {"playing", 0, false},
        {"playing something", 0, false},  // only the first 7 characters count
        {"stopped", 0, true},
        {"paused", 0, true},
        {"Playing", 0, true},  // case-sensitive
        {"play", 0, true},     // shorter than 7 characters
        {"", 0, true},
        {"stopped", 263, false},  // an error: nothing this tick
    };
    for (const Case& c : cases) {
        RecordingMci mci;
        BgmPlayer p(mci, "a.wav");
        p.bgm_ctl(BgmPlayer::start);
        mci.sent.clear();
        mci.status_reply = c.reply;
        // Set after the start, so that the error answers the status query and not the open
        // command.
        if (c.status_error) mci.send_results = {c.status_error};
        p.bgm_ctl(BgmPlayer::loop_check);
        Sent expected{"send:status bgm mode"};
        if (c.restarts) {
            expected.push_back("exec:seek bgm to start");
            expected.push_back("exec:play bgm notify");
        }
        EXPECT_EQ(mci.sent, expected) << "'" << c.reply << "'";
        // The music stays on even when the status query failed, so one bad tick does not switch it
        // off.
        EXPECT_TRUE(p.bgm_on());
    }
}

TEST(BgmPlayer, OtherCommandNumbersDoNothing) {
    RecordingMci mci;
    BgmPlayer p(mci, "a.wav");
    for (std::int16_t n : {3, -1, 100, 32767}) p.bgm_ctl(n);
    EXPECT_TRUE(mci.sent.empty());
    // The numbers are tried again on a started player, because one that was not started is silent
    // for stop as well, and its silence alone would prove little.
    p.bgm_ctl(BgmPlayer::start);
    mci.sent.clear();
    for (std::int16_t n : {3, -1}) p.bgm_ctl(n);
    EXPECT_TRUE(mci.sent.empty());
}

namespace {
// A service that, like one showing an error report, lets the event loop run a tick
// while a command is in progress.
struct ReentrantMci : RecordingMci {
    BgmPlayer* player = nullptr;
    bool ticked = false;
    bool mciExecute(const char* command) override {
        RecordingMci::mciExecute(command);
        // Set before the nested call so that the tick happens once; without it, a player that let
        // the tick through would recurse without end.
        if (!ticked && player) {
            ticked = true;
            player->bgm_ctl(BgmPlayer::loop_check);
        }
        // Reports failure for the seek, and the test still expects the play command after it.
        return false;
    }
};
}  // namespace

TEST(BgmPlayer, ATickInsideACommandInProgressIsSkipped) {
    ReentrantMci mci;
    BgmPlayer p(mci, "a.wav");
    // Linked after construction because the player needs the service first. The start goes through
    // mciSendStringA, so it does not use up the single nested tick.
    mci.player = &p;
    p.bgm_ctl(BgmPlayer::start);
    mci.status_reply = "stopped";
    mci.sent.clear();
    p.bgm_ctl(BgmPlayer::loop_check);
    // A nested tick that got through would add a second status query right after the seek.
    EXPECT_EQ(mci.sent, (Sent{"send:status bgm mode", "exec:seek bgm to start", "exec:play bgm notify"}));
}
