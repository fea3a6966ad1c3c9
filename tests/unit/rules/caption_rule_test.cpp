/*
 * Checks how the caption is put together from date, time and fixed text: first with plain
 * callables that supply the pieces, then with clock readings turned into text by patterns. The
 * callables count their calls or advance a clock, so the results show how often and at what point
 * each piece reads it. Case tables keep each input next to the exact text expected for it.
 */
#include "rules/caption_rule.h"

#include <gtest/gtest.h>

#include "caption_cases.h"

using namespace glimmerfen;
using glimmerfen::test::expected_caption;
using glimmerfen::test::kCaptionCases;

TEST(CaptionRule, PiecesInOrderJoinedBySingleSpaces) {
    auto date = [] { return std::string("2026/12/18"); };
    auto time = [] { return std::string("15:04:05"); };
    for (const auto& c : kCaptionCases)
        EXPECT_EQ(build_caption({c.date != 0, c.time != 0, c.text != 0}, date, time, c.fixed),
                  expected_caption(c, date(), time()))
            << c.date << c.time << c.text << " '" << c.fixed << "'";
}

TEST(CaptionRule, ClockIsReadOnlyForShownPieces) {
    int reads = 0;
    auto counting = [&] {
        ++reads;
        return std::string("x");
    };
    build_caption({false, false, true}, counting, counting, "t");
    EXPECT_EQ(reads, 0);
    // Both pieces are given the same callable, so two shown pieces mean two calls; one reading
    // shared between them would leave the count at 1.
    build_caption({true, true, false}, counting, counting, "t");
    EXPECT_EQ(reads, 2);
}

TEST(CaptionRule, StoredFlagsAreOnWhenNotZero) {
    SaverOption o;
    // Any value but zero switches a piece on, so -1 and 2 both count, while Timeflg keeps its
    // default and reads as off.
    o.Dateflg = -1;
    o.Strflg = 2;
    const CaptionPieces on = caption_pieces(o);
    EXPECT_TRUE(on.date);
    EXPECT_FALSE(on.time);
    EXPECT_TRUE(on.text);
}

TEST(ClockPattern, PiecesPaddedAndSeparatorsOfTheLocale) {
    struct Case {
        ClockReading when;
        const char* pattern;
        // The first text replaces "/" and the second ":"; left as {} the pattern's own signs stay.
        ClockSeparators separators;
        const char* out;
    } cases[] = {
        {{2026, 3, 4, 5, 6, 7}, "yyyy/mm/dd", {}, "2026/03/04"},
        {{2026, 3, 4, 5, 6, 7}, "hh:mm:ss", {}, "05:06:07"},  // "mm" after "hh" is the minute
        {{987, 12, 31, 23, 59, 58}, "YYYY/MM/DD HH:NN:SS", {".", "."}, "0987.12.31 23.59.58"},
        {{2026, 1, 2, 3, 4, 5}, "dd/mm/yyyy", {"／", "時"}, "02／01／2026"},  // UTF-8 separators
        {{2026, 1, 2, 3, 4, 5}, "ss 日 x", {}, "05 日 x"},                    // other text stands
    };
    for (const Case& c : cases) EXPECT_EQ(format_by_pattern(c.when, c.pattern, c.separators), c.out) << c.pattern;
}

TEST(ClockCaption, DateAndTimeByTheirPatternsEachReadWhenAppended) {
    // The clock ticks a second between the reads: the time shows the later moment.
    ClockReading clock{2026, 12, 31, 23, 59, 50};
    int reads = 0;
    auto now = [&] {
        ++reads;
        // The copy is taken before the tick, so the first call returns second 50, the next 51 and
        // the third 52.
        ClockReading r = clock;
        ++clock.second;
        return r;
    };
    EXPECT_EQ(clock_caption({true, true, true}, now, {"-", "."}, "あ"), "2026-12-31 23.59.51 あ");
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(clock_caption({false, true, false}, now, {}, "x"), "23:59:52");
    // The fixed text alone takes no reading, which is why the count below is 3 and not 4.
    EXPECT_EQ(clock_caption({false, false, true}, now, {}, "x"), "x");
    EXPECT_EQ(reads, 3);
}

TEST(CaptionRule, TheFixedTextShowsAtMostItsFirstCharacters) {
    const std::size_t n = kShownTextChars;
    auto repeat = [](const std::string& piece, std::size_t times) {
        std::string s;
        for (std::size_t i = 0; i < times; ++i) s += piece;
        return s;
    };
    // The limit counts characters, not bytes: n times "日" is 3n bytes and still fits. In the mixed
    // row "x" uses up one of the n places, which leaves n - 1 for "日".
    struct Case {
        const char* what;
        std::string fixed, shown;
    } cases[] = {
        {"short", "abc", "abc"},
        {"exactly the most", repeat("a", n), repeat("a", n)},
        {"one more", repeat("a", n) + "b", repeat("a", n)},
        {"megabytes", repeat("a", 16 << 20), repeat("a", n)},
        {"three bytes a character, never cut inside one", repeat("日", n + 1), repeat("日", n)},
        {"mixed widths", "x" + repeat("日", n), "x" + repeat("日", n - 1)},
    };
    auto now = [] { return ClockReading{2026, 3, 4, 5, 6, 7}; };
    for (const Case& c : cases) {
        const std::string caption = clock_caption({true, false, true}, now, {}, c.fixed);
        // Compared inside EXPECT_TRUE so that a failure prints the byte count instead of texts
        // that can be megabytes long.
        EXPECT_TRUE(caption == "2026/03/04 " + c.shown) << c.what << ": " << caption.size() << " bytes";
    }
}
