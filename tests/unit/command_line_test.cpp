#include "startup/command_line.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

TEST(CommandLine, SwitchAndPaneHandleOfEveryArgumentForm) {
    struct Case {
        const char* text;
        const char* mode;
        std::int32_t handle;
    } cases[] = {
        {"", "", 0},
        {"/c", "/c", 0},
        {"/C", "/C", 0},
        {"/c:1234", "/c", 1234},
        {"/s", "/s", 0},
        {"/S", "/S", 0},
        {" /s", "/s", 0},
        {"/S junk", "/S", 0},
        {"/sx", "/s", 0},
        {"/p 1234", "/p", 1234},
        {"/p:1234", "/p", 1234},
        {" /p 1234", "/p", 1234},   // fourth character of the untrimmed text: " 1234"
        {"  /p 1234", "/p", 0},     // from the fourth character on: "p 1234", no number
        {"/p1234", "/p", 234},      // the number always starts at the fourth character
        {"/p", "/p", 0},
        {"/x", "/x", 0},
        {"-s", "-s", 0},
        {"/", "/", 0},
        {"/p 4294967296", "/p", 0},   // beyond 32 bits: handle 0
        {"/p 2147483647", "/p", 2147483647},
        {"/p -5", "/p", -5},
        {"/p 12.5", "/p", 12},        // a fraction rounds, a half to even
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_switch(c.text), c.mode) << "'" << c.text << "'";
        EXPECT_EQ(decode_pane_handle(c.text), c.handle) << "'" << c.text << "'";
    }
}

TEST(CommandLine, ScreenPixelsRoundBeforeTheyDivide) {
    struct Case {
        double pixels, factor;
        int out;
    } cases[] = {
        {1024, 15, 1024}, {1920, 12, 1920}, {2560, 10, 2560},
        {1920, 7.5, 1800},  // 14400 twips / 8: the factor rounds to 8 first
        {3840, 15, 3840},   // 57600 twips: more than 16 bits of twips is fine
    };
    for (const Case& c : cases) EXPECT_EQ(screen_pixels(c.pixels * c.factor, c.factor), c.out) << c.factor;
}
