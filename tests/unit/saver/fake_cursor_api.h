#pragma once
// A recording stand-in for the cursor calls: a display count that starts where the test
// says, positions the test moves, and a log of the calls.
#include <string>
#include <vector>

#include "desktop/cursor_api.h"

namespace glimmerfen::test {

struct FakeCursorApi : CursorApi {
    std::int32_t count = 0;
    POINT caret;
    POINT cursor;
    bool cursor_fails = false;
    std::vector<std::string> calls;
    HWND raised = 0, insert_after = 0;
    std::uint32_t flags = 0;

    std::int32_t ShowCursor(bool show) override {
        calls.push_back(show ? "show" : "hide");
        count += show ? 1 : -1;
        return count;
    }
    bool GetCursorPos(POINT& p) override {
        calls.push_back("cursor");
        if (cursor_fails) return false;
        p = cursor;
        return true;
    }
    bool GetCaretPos(POINT& p) override {
        calls.push_back("caret");
        p = caret;
        return true;
    }
    bool SetWindowPos(HWND window, HWND after, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::uint32_t f) override {
        calls.push_back("setwindowpos");
        raised = window;
        insert_after = after;
        flags = f;
        return true;
    }
};

}  // namespace glimmerfen::test
