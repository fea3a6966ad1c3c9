/*
 * Checks how the command line's request for an idle delay is read. A line that does not begin with
 * "--idle" leaves `asked` false. One that does sets it, and then the result holds either a delay
 * in milliseconds with an empty `problem`, or a `problem` with a delay of zero. The last two tests
 * cover these two outcomes.
 */
#include "idle/idle_request.h"

#include <gtest/gtest.h>

using glimmerfen::idle_request;
using namespace std::chrono_literals;

// Only the first argument decides: "/c" followed by "--idle" is not a request. The joined form
// "--idle=5" and the single dash are not taken for the switch either.
TEST(IdleRequest, OtherCommandLinesAreNotAsked) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"/s"}, {"--idle=5"}, {"-idle", "5"}, {"/c", "--idle", "5"}})
        EXPECT_FALSE(idle_request(args).asked) << (args.empty() ? "" : args[0]);
}

TEST(IdleRequest, MinutesBecomeMillisecondsRoundedUp) {
    const struct {
        const char* text;
        std::chrono::milliseconds after;
    } cases[] = {
        {"10", 600000ms},  {"0.05", 3000ms},   {".5", 30000ms},         {"5.", 300000ms},
        {"007", 420000ms}, {"0.0000001", 1ms}, {"71000", 4260000000ms},
    };
    for (const auto& c : cases) {
        const auto r = idle_request({"--idle", c.text});
        EXPECT_TRUE(r.asked);
        EXPECT_EQ(r.problem, "") << c.text;
        EXPECT_EQ(r.after, c.after) << c.text;
    }
}

// `asked` stays true for a bad value, which tells it apart from a command line without the switch.
TEST(IdleRequest, EverythingElseIsAProblemToTell) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--idle"},
                                               {"--idle", ""},
                                               {"--idle", "0"},
                                               {"--idle", "0.000"},
                                               {"--idle", "."},
                                               {"--idle", "-1"},
                                               {"--idle", "+1"},
                                               {"--idle", "1e2"},
                                               {"--idle", "0x10"},
                                               {"--idle", "inf"},
                                               {"--idle", "nan"},
                                               {"--idle", "1,5"},
                                               {"--idle", "1.2.3"},
                                               {"--idle", " 5"},
                                               {"--idle", "71000.001"},
                                               {"--idle", "99999999999999999999999"},
                                               {"--idle", "5", "6"}}) {
        const auto r = idle_request(args);
        EXPECT_TRUE(r.asked);
        EXPECT_NE(r.problem, "") << (args.size() > 1 ? args[1] : "(none)");
        EXPECT_EQ(r.after, 0ms);
    }
}
