#include "startup/host_request.h"

#include <gtest/gtest.h>

using namespace glimmerfen;

TEST(HostRequest, WindowsTheHostsHandOver) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        bool request;
        std::optional<unsigned long> window;
    } cases[] = {
        {{"--root"}, "0x400008", true, 0x400008},
        {{"-root"}, "4194312", true, 4194312},        // decimal, as xsecurelock sets it
        {{"--root"}, nullptr, true, 0},               // no window given: the root window
        {{"--root"}, "garbage", true, 0},
        {{"--root"}, "0x1ffffffff", true, 0},         // beyond an X id
        {{"--window-id", "0x2a00003"}, nullptr, true, 0x2a00003},
        {{"-window-id", "1234"}, "0x400008", true, 1234},  // the explicit id wins
        {{"--window-id=77"}, nullptr, true, 77},
        {{"--window-id"}, nullptr, true, std::nullopt},
        {{"--window-id", "12ab"}, nullptr, true, std::nullopt},
        {{"--window-id", "-5"}, nullptr, true, std::nullopt},
        {{"/s"}, "0x400008", false, std::nullopt},    // the program's own switches stay as they are
        {{"/p", "1234"}, nullptr, false, std::nullopt},
        {{"/s", "--root"}, "0x400008", false, std::nullopt},  // whatever follows the switch
        {{"/S", "-window-id", "77"}, nullptr, false, std::nullopt},
        {{"/c", "--window-id=77"}, nullptr, false, std::nullopt},
        {{"/x", "--root"}, nullptr, false, std::nullopt},  // ends without a window, as /x does
        {{}, "0x400008", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string what = (c.args.empty() ? std::string("(none)") : c.args[0]) + " env=" + (c.env ? c.env : "-");
        EXPECT_EQ(is_host_request(c.args), c.request) << what;
        const auto w = host_window(c.args, c.env);
        ASSERT_EQ(w.has_value(), c.window.has_value()) << what;
        if (w) {
            EXPECT_EQ(w->window, *c.window) << what;
        }
    }
}
