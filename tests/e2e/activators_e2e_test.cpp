// Standalone screen-saver activators start "Glimmerfen.scr /s" in its own window; every
// mode ends cleanly on SIGTERM, SIGINT and SIGHUP.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <thread>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

class ActivatorsE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir dir;
    std::string audio = dir.file("audio.raw");

    void SetUp() override {
        make_media(dir.file("red.mp4"), "color=c=0xff0000:s=320x240");
        make_media(dir.file("music.wav"), "sine=frequency=440", 20);
        write_settings(dir.path(), {{"MovName", dir.file("red.mp4")}, {"BgmName", dir.file("music.wav")}});
    }

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        e["SDL_AUDIODRIVER"] = "disk";
        e["SDL_DISKAUDIOFILE"] = audio;
        return e;
    }

    std::uintmax_t audio_size() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(audio, ec);
        return ec ? 0 : n;
    }
};

}  // namespace

TEST_F(ActivatorsE2E, XautolockStartsTheSaverWhichEndsOnInput) {
    // The locker is run by a shell of xautolock's: the shell writes down how the saver ended
    // (128 + the signal's number for a crash), which xautolock itself never tells.
    const std::string status = dir.file("status");
    const std::string locker =
        "'" + program_path() + "' /s; echo $? > '" + status + ".new' && mv '" + status + ".new' '" + status + "'";
    Child autolock({"xautolock", "-time", "10", "-locker", locker}, env());
    // xautolock takes its place on the display a moment after it starts: ask again until
    // its locker runs.
    ASSERT_TRUE(eventually(
        [&] {
            run({"xautolock", "-locknow"}, env());
            return x.find_window("SAVER Screen", 2s) != 0;
        },
        20s))
        << "the saver's window appeared";
    // Running once the movie is on the screen.
    ASSERT_TRUE(eventually([&] { return near_colour(x.grab(512, 384, 1, 1).pixel(0, 0), qRgb(255, 0, 0)); }, 15s));
    EXPECT_FALSE(std::filesystem::exists(status)) << "still running before any input";
    x.xdotool({"mousemove", "--sync", "700", "600"});
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(status); }, 10s)) << "input ended it";
    EXPECT_EQ(read_file(status), "0\n") << "ended by itself, not by a signal";
    EXPECT_EQ(x.find_window("SAVER Screen"), 0u);
    autolock.signal(SIGTERM);
}

TEST_F(ActivatorsE2E, TheSaverEndsCleanlyOnEachTerminationSignal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        std::filesystem::remove(audio);
        Child saver({program_path(), "/s"}, env());
        ASSERT_NE(x.find_window("SAVER Screen", 10s), 0u);
        ASSERT_TRUE(eventually([&] { return audio_size() > 50000; }, 10s)) << "the music plays";
        saver.signal(sig);
        ASSERT_TRUE(saver.wait_exit(1s)) << "signal " << sig;
        EXPECT_EQ(saver.exit_code(), 0) << "ended by its own handler: signal " << sig;
        const auto at_end = audio_size();
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(audio_size(), at_end);
    }
}

TEST_F(ActivatorsE2E, ThePreviewEndsCleanlyOnSigterm) {
    ForeignWindow pane(x, "pane", 152, 112);
    Child preview({program_path(), "/p", std::to_string(pane.id())}, env());
    ASSERT_NE(x.find_window("preview window", 10s), 0u);
    preview.signal(SIGTERM);
    ASSERT_TRUE(preview.wait_exit(1s));
    EXPECT_EQ(preview.exit_code(), 0);
}

TEST_F(ActivatorsE2E, TheDialogEndsOnSigtermWithoutTouchingTheSettings) {
    const std::string before = read_file(settings_file(dir.path()));
    Child dialog({program_path(), "/c"}, env());
    ASSERT_NE(x.find_window("Glimmerfen Setting", 10s), 0u);
    x.xdotool({"key", "--window", std::to_string(x.find_window("Glimmerfen Setting")), "space"});
    dialog.signal(SIGTERM);
    ASSERT_TRUE(dialog.wait_exit(1s));
    EXPECT_EQ(dialog.exit_code(), 0);
    EXPECT_EQ(read_file(settings_file(dir.path())), before);
}
