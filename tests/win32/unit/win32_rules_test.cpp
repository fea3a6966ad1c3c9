// The Windows front end's toolkit-free rules, built natively: the settings' text rules,
// the caption rule, the music's command texts and the movie's volume curve.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "player/mpv_volume.h"
#include "win32/bgm_commands.h"
#include "win32/caption_rule.h"
#include "win32/movie_volume.h"
#include "win32/saver_option.h"

namespace glimmerfen::win32 {
namespace {

using Store = std::map<std::string, std::string>;

// Hands load_option a lookup into the map. A missing key yields nullopt, which is different from a
// key that is present with an empty text.
SaverOption load(const Store& store) {
    SaverOption o;
    load_option(o, [&](const char* key) -> std::optional<std::string> {
        const auto it = store.find(key);
        if (it == store.end()) return std::nullopt;
        return it->second;
    });
    return o;
}

Store save(const SaverOption& o) {
    Store s;
    for (const auto& [k, v] : option_texts(o)) s[k] = v;
    return s;
}

TEST(Win32OptionRules, AnEmptyStoreGivesTheDefaults) {
    const SaverOption o = load({});
    EXPECT_EQ(o.PlaySize, 1);
    EXPECT_EQ(o.MovVol, -600);
    EXPECT_EQ(o.LblColor, 16777215);
    EXPECT_EQ(o.LblFontSize, 12);
    EXPECT_EQ(o.LblFontName, "System");
    EXPECT_EQ(o.LblPos, 3);
    EXPECT_EQ(o.BGColor, 0);
    // The flags are joined bitwise, so the result is 0 only if every one of them is 0.
    EXPECT_EQ(o.Muteflg | o.Dateflg | o.Timeflg | o.Strflg | o.LblFontBold | o.LblFontItalic, 0);
    EXPECT_TRUE(o.BgmName.empty() && o.MovName.empty() && o.LblStr.empty());
}

TEST(Win32OptionRules, StoredTextsConvertOrFallBackToTheirDefault) {
    struct Case {
        const char* key;
        const char* text;
        std::int32_t want;
    };
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Spaces around a number are
    // ignored. Text that is no number gives the default, and so does one out of range: 3000000000
    // does not fit 32 bits, so MovVol stays at -600.
    const Case cases[] = {
        {"MovVol", "-1000", -1000},  {"PlaySize", "7", 7},       {"LblFontSize", "2.5", 2},
        {"LblFontSize", "3.5", 4},   {"PlaySize", "abc", 1},     {"LblPos", "40000", 3},
        {"MovVol", "3000000000", -600}, {"LblColor", " 255 ", 255},
    };
    for (const Case& c : cases) {
        const SaverOption o = load({{c.key, c.text}});
        // A key not named in this chain is read from LblColor, so a case for another field needs
        // its own branch here.
        const std::int32_t got = std::string(c.key) == "MovVol"       ? o.MovVol
                                 : std::string(c.key) == "PlaySize"    ? o.PlaySize
                                 : std::string(c.key) == "LblFontSize" ? o.LblFontSize
                                 : std::string(c.key) == "LblPos"      ? o.LblPos
                                                                       : o.LblColor;
        EXPECT_EQ(got, c.want) << c.key << "=" << c.text;
    }
}

TEST(Win32OptionRules, APresentEmptyFontNameStaysEmpty) {
    // Only a missing key gives "System".
    EXPECT_EQ(load({{"LblFontName", ""}}).LblFontName, "");
}

TEST(Win32OptionRules, SavingAndLoadingGivesEveryFieldBack) {
    // Each field whose default the first test checks gets a different value here, so one that is
    // not saved or not loaded shows up in the comparison.
    SaverOption o;
    o.PlaySize = 3;
    o.BgmName = "C:\\音楽\\曲 1.wav";
    o.MovName = "Z:\\動画.mp4";
    o.BGColor = 0x123456;
    o.MovVol = -1000;
    o.Muteflg = 1;
    o.Dateflg = 1;
    o.Timeflg = 1;
    o.Strflg = 1;
    o.LblStr = " あ&い ";
    o.LblColor = 0;
    o.LblBColor = 16777215;
    o.LblFontSize = -12;
    o.LblFontName = "";
    o.LblFontBold = 1;
    o.LblFontItalic = 1;
    o.LblPos = -1;
    const Store s = save(o);
    ASSERT_EQ(s.size(), 17u);
    EXPECT_EQ(s.at("MovVol"), "-1000");
    EXPECT_EQ(s.at("LblFontName"), "");
    EXPECT_EQ(load(s), o);
    // The map sorts by key, so the order of the texts can only be checked on the list itself.
    const auto texts = option_texts(o);
    EXPECT_STREQ(texts.front().first, "PlaySize");
    EXPECT_STREQ(texts.back().first, "LblPos");
}

TEST(Win32CaptionRule, PiecesJoinWithSingleSpaces) {
    struct Case {
        bool date, time, text;
        std::wstring fixed, want;
    };
    // "D" and "T" stand for the date and time texts. The joining space depends on which pieces are
    // chosen, not on their contents: an empty text after the date leaves "D ", and " y" keeps its
    // own space after the joining one.
    const Case cases[] = {
        {false, false, false, L"x", L""},          {true, false, false, L"x", L"D"},
        {false, true, false, L"x", L"T"},          {false, false, true, L"x", L"x"},
        {true, true, false, L"x", L"D T"},         {true, false, true, L"x", L"D x"},
        {false, true, true, L"x", L"T x"},         {true, true, true, L"x", L"D T x"},
        {true, false, true, L"", L"D "},           {false, false, true, L"", L""},
        {true, false, true, L" y", L"D  y"},
    };
    for (const Case& c : cases) {
        int clock_reads = 0;
        const std::wstring got = build_caption(
            CaptionPieces{c.date, c.time, c.text}, [&] { ++clock_reads; return std::wstring(L"D"); },
            [&] { ++clock_reads; return std::wstring(L"T"); }, c.fixed);
        EXPECT_EQ(got, c.want);
        // A clock function is called once if its piece is wanted and not at all otherwise.
        EXPECT_EQ(clock_reads, int(c.date) + int(c.time));
    }
}

TEST(Win32MusicCommands, TheOpenCommandQuotesThePath) {
    EXPECT_EQ(bgm::open_command(L"C:\\My Music\\a b.wav"), L"open \"C:\\My Music\\a b.wav\" alias bgm");
    // No escape exists for a quote inside the quoted path: no command at all.
    EXPECT_EQ(bgm::open_command(L"C:\\a\" alias x"), std::nullopt);
}

TEST(Win32MusicCommands, OnlyAReplyStartingWithPlayingMeansPlaying) {
    // The explicit length keeps the embedded null and the padding in the string: 7 letters, 1 null
    // and 3 spaces make 11. Without it the string would end at the null.
    EXPECT_TRUE(bgm::is_playing(std::wstring(L"playing\0   ", 11)));
    EXPECT_FALSE(bgm::is_playing(L"stopped"));
    EXPECT_FALSE(bgm::is_playing(L"play"));
    EXPECT_FALSE(bgm::is_playing(L"Playing"));
    EXPECT_FALSE(bgm::is_playing(L""));
}

TEST(Win32MovieVolume, TheSameGainAsTheLinuxPlayer) {
    for (const std::int32_t h : {-20000, -10000, -6000, -1000, -600, -1, 0, 500}) {
        // The player's gain is the cube of its volume as a fraction of 100: a volume of 50 gives
        // 0.125.
        const double linux_gain = std::pow(mpv_volume_for(h) / 100.0, 3);
        const std::int32_t d = directshow_volume(h);
        // In hundredths of a decibel, -1000 gives 10^-0.5, about 0.316. The power never reaches
        // zero: even -10000 leaves 0.00001, more than the tolerance of 1e-9, so silence is set to
        // 0 separately.
        const double windows_gain = d <= kSilent ? 0.0 : std::pow(10.0, d / 2000.0);
        EXPECT_NEAR(windows_gain, linux_gain, 1e-9) << h;
    }
}

}  // namespace
}  // namespace glimmerfen::win32
