#include "rules/command_line.h"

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
        {" /p 1234", "/p", 1234},  // fourth character of the untrimmed text: " 1234"
        {"  /p 1234", "/p", 0},    // from the fourth character on: "p 1234", no number
        {"/p1234", "/p", 234},     // the number always starts at the fourth character
        {"/p", "/p", 0},
        {"/x", "/x", 0},
        {"-s", "-s", 0},
        {"/", "/", 0},
        {"/p 4294967296", "/p", 0},  // beyond 32 bits: handle 0
        {"/p 2147483647", "/p", 2147483647},
        {"/p -5", "/p", -5},
        {"/p 12.5", "/p", 12},  // a fraction rounds, a half to even
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_switch(c.text), c.mode) << "'" << c.text << "'";
        EXPECT_EQ(decode_pane_handle(c.text), c.handle) << "'" << c.text << "'";
    }
}
