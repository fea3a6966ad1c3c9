#include "rules/cursor_count.h"

#include <gtest/gtest.h>

#include "fake_cursor_api.h"

using namespace glimmerfen;
using glimmerfen::test::FakeCursorApi;

TEST(CursorCount, HidingForTheRun) {
    struct Case {
        std::int32_t before, after;
        std::size_t calls;
    } cases[] = {
        {0, -1, 1},   // the first call returns -1: done
        {2, -1, 3},   // returns 1, then two more
        {-2, -3, 1},  // already hidden: lowered once only
    };
    for (const Case& c : cases) {
        FakeCursorApi api;
        api.count = c.before;
        hide_cursor_for_run(api);
        EXPECT_EQ(api.count, c.after) << c.before;
        EXPECT_EQ(api.calls.size(), c.calls) << c.before;
    }
}

TEST(CursorCount, ShowingAfterTheRun) {
    struct Case {
        std::int32_t before, after;
        std::size_t calls;
    } cases[] = {
        {-4, 0, 4},  // the first call returns -3: three more
        {-1, 0, 1},  // returns 0
        {0, 1, 1},   // returns 1: no further call
    };
    for (const Case& c : cases) {
        FakeCursorApi api;
        api.count = c.before;
        show_cursor_after_run(api);
        EXPECT_EQ(api.count, c.after) << c.before;
        EXPECT_EQ(api.calls.size(), c.calls) << c.before;
    }
}
