#include "startup/standard_options.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

TEST(StandardOptions, OnlyTheFirstArgumentAsksForHelpOrTheVersion) {
    const std::string version = "Glimmerfen 1.02\n";
    struct Case {
        std::vector<std::string> args;
        const char* answer;  // "usage", "version" or nothing
    } cases[] = {
        {{"--help"}, "usage"},
        {{"-h", "/s"}, "usage"},
        {{"--version"}, "version"},
        {{"-V"}, "version"},
        {{"/s", "--help"}, nullptr},  // whatever follows "/s" is ignored: the saver runs
        {{"--root", "-h"}, nullptr},  // a host switch stays a host request
        {{"/h"}, nullptr},            // an unknown screen-saver switch: no window, no output
        {{"-H"}, nullptr},
        {{"-v"}, nullptr},
        {{"--helps"}, nullptr},
        {{" --help"}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        const auto answer = standard_option_answer(c.args);
        if (!c.answer) {
            EXPECT_FALSE(answer) << what;
        } else if (std::string(c.answer) == "version") {
            EXPECT_EQ(answer, version) << what;
        } else {
            ASSERT_TRUE(answer) << what;
            for (const char* piece : {"/s", "/p", "/c", "--root", "--window-id", "--help", "--version"})
                EXPECT_NE(answer->find(piece), std::string::npos) << piece;
        }
    }
}
