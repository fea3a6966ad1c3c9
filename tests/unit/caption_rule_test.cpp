/*
 * Checks build_caption with fixed date and time callbacks: which pieces appear, in what order, and
 * how they are joined. The flags are passed in the order date, time, fixed text. Using callbacks
 * instead of ready strings lets the second test count how often the clock is read.
 */
#include "settings/caption_rule.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

TEST(CaptionRule, PiecesInOrderJoinedBySingleSpaces) {
    auto date = [] { return QStringLiteral("2026/12/18"); };
    auto time = [] { return QStringLiteral("15:04:05"); };
    struct Case {
        bool d, t, s;
        const char* fixed;
        const char* out;
    } cases[] = {
        {true, false, false, "hi", "2026/12/18"},
        {false, true, false, "hi", "15:04:05"},
        {false, false, true, "hi", "hi"},
        {true, true, false, "hi", "2026/12/18 15:04:05"},
        {true, false, true, "hi", "2026/12/18 hi"},
        {false, true, true, "hi", "15:04:05 hi"},
        {true, true, true, "hi", "2026/12/18 15:04:05 hi"},
        {false, false, false, "hi", ""},
        {true, false, true, "", "2026/12/18 "},       // empty fixed text still gets its space
        {false, false, true, "", ""},
        {true, false, true, " lead", "2026/12/18  lead"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_caption({c.d, c.t, c.s}, date, time, QString::fromUtf8(c.fixed)), QString::fromUtf8(c.out))
            << c.d << c.t << c.s << " '" << c.fixed << "'";
}

TEST(CaptionRule, ClockIsReadOnlyForShownPieces) {
    // Both callbacks share this counter. The fixed text alone leaves it at 0, then date and time
    // add one each, giving 2.
    int reads = 0;
    auto counting = [&] {
        ++reads;
        return QStringLiteral("x");
    };
    build_caption({false, false, true}, counting, counting, "t");
    EXPECT_EQ(reads, 0);
    build_caption({true, true, false}, counting, counting, "t");
    EXPECT_EQ(reads, 2);
}
