// The real program's start-up on a private X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "x_harness.h"

using namespace glimmerfen::test;

namespace {

class StartupE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir config;
    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = config.path();
        return e;
    }
};

}  // namespace

TEST_F(StartupE2E, UnknownSwitchesEndWithoutAWindow) {
    // The toolkit's own options among them: they are switches like any other, not taken
    // out of the command line before it is read.
    const std::vector<std::vector<std::string>> lines = {
        {"/x"}, {"-s"}, {"/"}, {"-reverse"}, {"-style", "fusion"}, {"-platform", "x"}, {"-reverse", "/s"},
    };
    for (const auto& line : lines) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), line.begin(), line.end());
        const std::string shown = line.front() + (line.size() > 1 ? " " + line[1] : "");
        Child c(argv, env());
        // A settings dialog would keep the process running.
        ASSERT_TRUE(c.wait_exit(5s)) << shown;
        EXPECT_EQ(c.exit_code(), 0) << shown;
        EXPECT_EQ(c.err(), "") << shown;
        EXPECT_FALSE(std::filesystem::exists(settings_file(config.path()))) << "nothing is written";
    }
}

TEST_F(StartupE2E, AnotherCopysWindowMakesTheSaverEndAtOnce) {
    for (const char* caption : {"SAVER Screen", "Glimmerfen Setting"}) {
        ForeignWindow other(x, caption, 100, 80);
        Child c({program_path(), "/s"}, env());
        ASSERT_TRUE(c.wait_exit(3s)) << caption;
        EXPECT_EQ(c.exit_code(), 0);
        EXPECT_EQ(x.find_window(caption), other.id()) << "the only window so captioned is the other copy's";
    }
}

TEST(StartupNoDisplay, SaysSoInOneLineAndFails) {
    // A display that does not answer, and none at all: each says what to set.
    for (const std::string& display : {unused_display_name(), std::string("\x01unset")}) {
        Child c({program_path(), "/s"}, {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "\x01unset"}});
        ASSERT_TRUE(c.wait_exit(5s));
        EXPECT_EQ(c.exit_code(), 1);
        const std::string err = c.err();
        EXPECT_EQ(err.rfind("Glimmerfen.scr: X ディスプレイ", 0), 0u) << err;
        EXPECT_NE(err.find("DISPLAY 環境変数"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.back(), '\n') << err;
    }
}
