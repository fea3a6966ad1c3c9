// Bad input to the real program: damaged settings, unplayable movies and music, odd screens
// and pane handles. In every case the program runs or ends as it should, never crashes and
// never changes the settings file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

void ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ffmpeg", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(run(argv, {}, 60s), 0);
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// The peak resident memory of a process, in KiB.
long peak_kib(int pid) {
    const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

class BadInputE2E : public ::testing::Test {
protected:
    explicit BadInputE2E(int w = 1024, int h = 768) : x(w, h) {}
    Xvfb x;
    TempDir dir;

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = dir.path();
        return e;
    }
    std::string ini() const { return settings_file(dir.path()); }

    // The saver starts, keeps running, ends on a pointer move with status 0, and leaves the
    // settings file (or folder) exactly as it was.
    void expect_saver_survives(const std::string& what, std::map<std::string, std::string> extra_env = {}) {
        const std::string before = std::filesystem::is_regular_file(ini()) ? read_file(ini()) : "";
        auto e = env();
        for (auto& [k, v] : extra_env) e[k] = v;
        Child saver({program_path(), "/s"}, e);
        ASSERT_NE(x.find_window("SAVER Screen", 15s), 0u) << what << ": " << saver.err();
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(saver.running()) << what << " ended early: " << saver.exit_code() << " " << saver.err();
        // The saver alone takes some 70 MB; values far beyond the screen (a caption in a
        // 32767-point font) must not make it take more than a movie does.
        const long peak = peak_kib(saver.pid());
        EXPECT_GT(peak, 0) << what;
        EXPECT_LT(peak, 400 * 1024) << what;
        // Somewhere the pointer has not been: a move back to the same pixel goes unnoticed.
        const std::string to = std::to_string(100 + 7 * ++moves_);
        x.xdotool({"mousemove", "--sync", to, to});
        ASSERT_TRUE(saver.wait_exit(3s)) << what << ": did not end on input";
        EXPECT_EQ(saver.exit_code(), 0) << what << ": " << saver.err();
        if (std::filesystem::is_regular_file(ini())) {
            EXPECT_EQ(read_file(ini()), before) << what;
        }
    }
    int moves_ = 0;
};

class BigScreenE2E : public BadInputE2E {
protected:
    BigScreenE2E() : BadInputE2E(3840, 2160) {}
};

}  // namespace

TEST_F(BadInputE2E, DamagedSettingsFiles) {
    std::filesystem::create_directories(dir.path() + "/Glimmerfen");
    std::string garbage = "[Option]\n";
    for (const char* key : {"PlaySize", "BgmName", "MovName", "BGColor", "MovVol", "Muteflg", "Dateflg", "Timeflg",
                            "Strflg", "LblStr", "LblColor", "LblBColor", "LblFontSize", "LblFontName", "LblFontBold",
                            "LblFontItalic", "LblPos"})
        garbage += std::string(key) + "=\x01\xff garbage \"=;\\\n";
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 131 % 256);
    const std::string limits =
        "[Option]\nPlaySize=32767\nMovVol=-2147483648\nBGColor=2147483647\nLblColor=-2147483648\n"
        "LblFontSize=32767\nLblPos=-32768\nDateflg=1\nTimeflg=1\nStrflg=1\nLblStr=limits\n";
    const std::string beyond =
        "[Option]\nPlaySize=32768\nMovVol=-2147483649\nBGColor=4294967296\nLblFontSize=-32769\nLblPos=99999999999\n"
        "Dateflg=1\n";
    for (const auto& [what, content] : std::vector<std::pair<std::string, std::string>>{
             {"garbage in every key", garbage}, {"a binary file", binary}, {"values at the limits", limits},
             {"values beyond the limits", beyond}}) {
        write_bytes(ini(), content);
        expect_saver_survives(what);
    }

    write_bytes(ini(), limits);
    chmod(ini().c_str(), 0);  // unreadable (root still reads it: then it is just read)
    expect_saver_survives("an unreadable file");
    chmod(ini().c_str(), 0644);

    std::filesystem::remove(ini());
    std::filesystem::create_directories(ini());
    expect_saver_survives("a folder in the file's place");
    EXPECT_TRUE(std::filesystem::is_directory(ini()));
}

TEST_F(BadInputE2E, UnplayableMovies) {
    const std::string good = dir.file("good.mp4");
    make_media(good, "testsrc=s=320x240");
    const std::string data = read_file(good);
    write_bytes(dir.file("empty.mp4"), "");
    write_bytes(dir.file("text.mp4"), "this is not a movie\n");
    write_bytes(dir.file("truncated.mp4"), data.substr(0, data.size() / 3));
    ffmpeg({"-f", "lavfi", "-i", "sine=d=2", "-c:a", "aac", dir.file("audio.mp4")});
    // 16384 pixels wide: twice that is beyond 16 bits.
    ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=16384x8:r=5:d=1", "-c:v", "ffv1", dir.file("wide.mkv")});
    for (const auto& [what, movie, size] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"a missing movie", dir.file("missing.mp4"), "1"},
             {"an empty movie", dir.file("empty.mp4"), "1"},
             {"a text file", dir.file("text.mp4"), "3"},
             {"a truncated movie", dir.file("truncated.mp4"), "0"},
             {"audio only", dir.file("audio.mp4"), "2"},
             {"16384 pixels at 200 %", dir.file("wide.mkv"), "2"}}) {
        write_settings(dir.path(), {{"MovName", movie}, {"PlaySize", size}, {"Dateflg", "1"}});
        expect_saver_survives(what);
    }
}

TEST_F(BadInputE2E, UnplayableMusic) {
    const std::string movie = dir.file("m.mp4");
    make_media(movie, "testsrc=s=160x120");
    write_bytes(dir.file("corrupt.wav"), "RIFF\x10\0\0\0WAVEfmt garbage garbage garbage");
    // A MIDI file with a header and one empty track: no note at all.
    write_bytes(dir.file("silent.mid"), std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xff\x2f\0", 26));
    make_media(dir.file("quote\"d.wav"), "sine", 1);
    make_media(dir.file("ok.wav"), "sine", 1);
    for (const auto& [what, music, driver] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"missing music", dir.file("missing.wav"), "dummy"},
             {"corrupt music", dir.file("corrupt.wav"), "dummy"},
             {"a MIDI file with no notes", dir.file("silent.mid"), "dummy"},
             {"a double quote in the path", dir.file("quote\"d.wav"), "dummy"},
             {"no audio device", dir.file("ok.wav"), "\x01unset"}}) {
        write_settings(dir.path(), {{"MovName", movie}, {"BgmName", music}});
        expect_saver_survives(what, {{"SDL_AUDIODRIVER", driver}, {"AUDIODEV", "/nonexistent"}});
    }
}

TEST_F(BadInputE2E, NoUsableGL) {
    const std::string movie = dir.file("m.mp4");
    make_media(movie, "testsrc=s=160x120");
    write_settings(dir.path(), {{"MovName", movie}, {"PlaySize", "3"}});
    expect_saver_survives("no GL driver", {{"LIBGL_DRIVERS_PATH", "/nonexistent"},
                                           {"MESA_LOADER_DRIVER_OVERRIDE", "nonexistent"},
                                           {"__GLX_VENDOR_LIBRARY_NAME", "nonexistent"}});
}

TEST_F(BigScreenE2E, AScreenOf3840By2160) {
    const std::string movie = dir.file("m.mp4");
    make_media(movie, "color=c=red:s=320x240");
    write_settings(dir.path(), {{"MovName", movie}, {"PlaySize", "3"}});
    Child saver({program_path(), "/s"}, env());
    EXPECT_TRUE(eventually([&] { return near_colour(x.grab(3835, 2100, 1, 1).pixel(0, 0), qRgb(255, 0, 0)); }, 15s))
        << "the movie reaches the far corner";
    x.xdotool({"mousemove", "--sync", "5", "5"});
    x.xdotool({"mousemove", "--sync", "50", "50"});
    ASSERT_TRUE(saver.wait_exit(3s));
    EXPECT_EQ(saver.exit_code(), 0);
}

TEST_F(BadInputE2E, OddPaneHandles) {
    for (const char* handle : {"-5", "-2147483648", "4294967296", "99999999999999999999"}) {
        Child preview({program_path(), "/p", handle}, env());
        ASSERT_TRUE(preview.wait_exit(3s)) << handle;
        EXPECT_EQ(preview.exit_code(), 0) << handle;
    }
    // The window of another process, destroyed right after the preview was started, at
    // whatever point of its start-up the preview then is. A busy machine may slow the start;
    // a preview that missed the pane's end would run on for ever.
    for (int round = 0; round < 5; ++round) {
        auto pane = std::make_unique<ForeignWindow>(x, "pane", 152, 112);
        Child preview({program_path(), "/p", std::to_string(pane->id())}, env());
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 40));
        pane.reset();  // kills the pane's process: its window goes with it
        ASSERT_TRUE(preview.wait_exit(20s)) << "round " << round;
        EXPECT_GE(preview.exit_code(), 0) << "not ended by a signal, round " << round;
    }
}

TEST_F(BadInputE2E, TheXServerGoingAwayEndsEveryMode) {
    const std::string movie = dir.file("m.mp4");
    make_media(movie, "testsrc=s=160x120");
    write_settings(dir.path(), {{"MovName", movie}});
    const std::string settings = read_file(settings_file(dir.path()));
    for (const std::string mode : {"/s", "/p", "/c"}) {
        auto server = std::make_unique<Xvfb>();
        auto e = server->env();
        e["XDG_CONFIG_HOME"] = dir.path();
        std::unique_ptr<ForeignWindow> pane;
        std::vector<std::string> argv{program_path(), mode};
        if (mode == "/p") {
            pane = std::make_unique<ForeignWindow>(*server, "pane", 152, 112);
            argv.push_back(std::to_string(pane->id()));
        }
        Child program(argv, e);
        const char* caption = mode == "/s" ? "SAVER Screen" : mode == "/p" ? "preview window" : "Glimmerfen Setting";
        ASSERT_NE(server->find_window(caption, 15s), 0u) << mode;
        std::this_thread::sleep_for(500ms);
        server.reset();  // the X server ends
        EXPECT_TRUE(program.wait_exit(2s)) << mode << " still runs without its X server";
        EXPECT_EQ(read_file(settings_file(dir.path())), settings) << mode << " changed the settings";
    }
}
