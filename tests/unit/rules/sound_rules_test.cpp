// The rules of the sound both players share: the movie's volume and the music's MCI texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/bgm_commands.h"
#include "rules/movie_volume.h"

using namespace glimmerfen;

TEST(MovieVolume, AHundredthOfTheLevelIsTheGainInDecibels) {
    // Inside the range the level passes unchanged, and the gain is 10 to the power of level /
    // 2000: -2000 is -20 dB, a gain of 0.1.
    for (const std::int32_t level : {-9999, -6000, -2000, -600, -1}) {
        EXPECT_EQ(movie_volume_level(level), level);
        EXPECT_NEAR(20.0 * std::log10(movie_volume_gain(level)), level / 100.0, 1e-9) << level;
    }
    EXPECT_NEAR(movie_volume_gain(-600), 0.501, 1e-3);
}

TEST(MovieVolume, SilenceBelowTheRangeAndZeroDecibelsAboveIt) {
    // -10000 already counts as silent. The formula would still give 0.00001 there, but the gain
    // must be exactly 0.
    for (const std::int32_t silent : {-10000, -10001, -32768, INT32_MIN}) {
        EXPECT_EQ(movie_volume_level(silent), kVolumeSilent) << silent;
        EXPECT_EQ(movie_volume_gain(silent), 0.0) << silent;
    }
    // There is no amplification: a level above 0 is held at 0 dB, a gain of 1.
    for (const std::int32_t loud : {0, 1, 600, INT32_MAX}) {
        EXPECT_EQ(movie_volume_level(loud), kVolumeLoudest) << loud;
        EXPECT_EQ(movie_volume_gain(loud), 1.0) << loud;
    }
}

TEST(BgmCommands, TheOpenCommandQuotesThePathOrRefusesAQuoteInIt) {
    EXPECT_EQ(bgm::open_command("C:\\My Music\\a b.wav"), "open \"C:\\My Music\\a b.wav\" alias bgm");
    EXPECT_EQ(bgm::open_command("/home/u/音楽/曲.mid"), "open \"/home/u/音楽/曲.mid\" alias bgm");
    // No escape exists for a quote inside the quoted path: no command at all.
    EXPECT_EQ(bgm::open_command("C:\\a\" alias x"), std::nullopt);
    EXPECT_EQ(bgm::open_command("\""), std::nullopt);
}

TEST(BgmCommands, OnlyAReplyStartingWithPlayingMeansPlaying) {
    // The length is passed because the text has a NUL inside; built from the pointer alone, the
    // string would end after "playing" and the padding would go untested.
    EXPECT_TRUE(bgm::is_playing(std::string("playing\0   ", 11)));
    EXPECT_TRUE(bgm::is_playing("playing something"));
    // The match is case-sensitive and needs the whole word, so "Playing" and "play" both fail.
    for (const char* reply : {"stopped", "play", "Playing", ""}) EXPECT_FALSE(bgm::is_playing(reply)) << reply;
}
