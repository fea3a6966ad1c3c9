/*
 * Drives app_start with in-memory fakes and checks which mode it launches, what state that mode is
 * handed and which steps are skipped when another window already exists. Harness wires the fakes
 * into a StartupServices, and the fakes log the calls they receive, so a test prepares them, calls
 * start and then reads the logs. Screen measurement and pending-event processing write to one
 * shared events list, which makes their order checkable. Loops build a fresh Harness for each case
 * so that no log carries over.
 */
#include "startup/app_start.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "desktop/window_finder.h"
#include "rules/settings_store.h"

using namespace glimmerfen;

namespace {

struct FakeWindows : WindowFinder {
    std::vector<std::string> asked;
    std::string existing;
    // The class name must be null because the search goes by caption alone. The caption is logged
    // before the answer is worked out, so searches that find nothing show up too; 77 is an
    // arbitrary non-zero handle and 0 means not found.
    HWND FindWindowA(const char* cls, const char* name) override {
        EXPECT_EQ(cls, nullptr);
        asked.push_back(name);
        return existing == name ? 77 : 0;
    }
    std::vector<HWND> brought;
    void bring_to_front(HWND w) override { brought.push_back(w); }
};

struct FakeStore : SettingsStore {
    std::map<std::string, std::string> values;
    int reads = 0;
    // Keys in the map have the form section/key, such as "Option/PlaySize". A key that is absent
    // yields the caller's fallback, and it still counts as a read because the counter rises first.
    std::string read(const std::string& s, const std::string& k, const std::string& fallback) override {
        ++reads;
        const auto it = values.find(s + "/" + k);
        return it == values.end() ? fallback : it->second;
    }
    void save(const std::string&, const std::string&, const std::string&) override {
        ADD_FAILURE() << "start-up never saves";
    }
    bool flush() override { return false; }
};

// Records which mode was chosen, with the state it was handed.
struct RecordingModes : ModeLauncher {
    std::string chosen;
    // Stays empty until run_preview is called, so a handle of 0 can be told from no preview at
    // all.
    std::optional<std::int32_t> handle;
    RunState run;
    SaverOption option;
    bool loads_window = true;
    bool run_saver(AppState& s) override { return record("saver", s); }
    bool run_preview(AppState& s, std::int32_t h) override {
        handle = h;
        return record("preview", s);
    }
    bool run_settings(AppState& s) override { return record("settings", s); }
    // Copies the state at the moment of the call, so the checks see what the mode was handed even
    // if app_start changes it afterwards.
    bool record(const char* mode, AppState& s) {
        chosen = mode;
        run = s.run;
        option = s.option;
        return loads_window;
    }
};

struct Harness {
    FakeWindows windows;
    FakeStore store;
    RecordingModes modes;
    std::vector<std::string> events;
    ScreenMetrics metrics{1280, 1024};

    StartResult start(const std::string& text, AppState& state) {
        // The braces fill the members in declaration order. The lambdas refer back to this
        // Harness, which therefore has to outlive the call.
        StartupServices services{windows,
                                 [&] {
                                     events.push_back("screen");
                                     return metrics;
                                 },
                                 store,
                                 text,
                                 [&] { events.push_back("pending events"); },
                                 modes};
        return app_start(state, services);
    }
};

}  // namespace

TEST(AppStart, DispatchesByTheSwitch) {
    struct Case {
        const char* text;
        const char* mode;
    } cases[] = {{"", "settings"},       {"/c", "settings"},  {"/C", "settings"}, {"/c:1234", "settings"},
                 {"/s", "saver"},        {"/S", "saver"},     {" /s", "saver"},   {"/S junk", "saver"},
                 {"/sx", "saver"},       {"/p 1234", "preview"}, {"/P:1234", "preview"},
                 {"/x", ""},             {"-s", ""},          {"/", ""},          {"c", ""}};
    for (const Case& c : cases) {
        Harness h;
        AppState state;
        const StartResult r = h.start(c.text, state);
        EXPECT_EQ(h.modes.chosen, c.mode) << "'" << c.text << "'";
        // An empty mode string marks a switch that launches nothing, so its first character is the
        // terminator and the expected result is no_window.
        EXPECT_EQ(r, *c.mode ? StartResult::window_loaded : StartResult::no_window) << c.text;
        // Holds for unknown switches such as "/x" as well, so the reads do not depend on the
        // dispatch. Adding or removing a stored setting changes this number.
        EXPECT_EQ(h.store.reads, 17) << "all settings are read in every mode: " << c.text;
    }
}

TEST(AppStart, EachModeGetsItsRunState) {
    {
        Harness h;
        AppState state;
        h.start("/s", state);
        EXPECT_TRUE(h.modes.run.saver_mode);
        EXPECT_EQ(h.modes.run.scr_w, 1280);
        EXPECT_EQ(h.modes.run.scr_h, 1024);
        EXPECT_EQ(h.modes.run.win_left, 0);
        EXPECT_EQ(h.modes.run.win_top, 0);
        EXPECT_EQ(h.modes.run.win_width, 1280);
        EXPECT_EQ(h.modes.run.win_height, 1024);
    }
    {
        Harness h;
        AppState state;
        h.start(" /p 1234", state);
        EXPECT_FALSE(h.modes.run.saver_mode);
        EXPECT_EQ(h.modes.handle, 1234);
    }
    {
        Harness h;
        AppState state;
        h.start("/c", state);
        EXPECT_FALSE(h.modes.run.saver_mode);
        // The screen was measured here too, as the events below show, yet the window size stays 0
        // outside saver mode.
        EXPECT_EQ(h.modes.run.win_width, 0);
        EXPECT_EQ(h.modes.run.win_height, 0);
        // Pending events are processed before the dialog is handed over.
        EXPECT_EQ(h.events, (std::vector<std::string>{"screen", "pending events"}));
    }
}

TEST(AppStart, PassesTheStoredSettingsToTheMode) {
    Harness h;
    h.store.values["Option/PlaySize"] = "3";
    h.store.values["Option/LblStr"] = "hello";
    AppState state;
    h.start("/s", state);
    EXPECT_EQ(h.modes.option.PlaySize, 3);
    EXPECT_EQ(h.modes.option.LblStr, "hello");
    // No value is stored for this key, so -600 has to come from the fallback passed to the store,
    // while the stored text "3" above arrives as a number.
    EXPECT_EQ(h.modes.option.MovVol, -600);
}

TEST(AppStart, AnotherCopysWindowEndsAtOnceBeforeAnythingElse) {
    for (const char* caption : {"SAVER Screen", "Glimmerfen Setting"}) {
        for (const char* text : {"/s", "/p 1", "/c", ""}) {
            Harness h;
            h.windows.existing = caption;
            AppState state;
            EXPECT_EQ(h.start(text, state), StartResult::immediate_end);
            // Both captions are looked up even when the first one matches, so the list is the same
            // for either window.
            EXPECT_EQ(h.windows.asked, (std::vector<std::string>{"SAVER Screen", "Glimmerfen Setting"}));
            EXPECT_TRUE(h.events.empty()) << "the screen is not measured";
            EXPECT_EQ(h.store.reads, 0) << "the settings are not read";
            EXPECT_EQ(h.modes.chosen, "");
            // The open dialog comes back to the user who asked again; a running saver stays as it is.
            EXPECT_EQ(h.windows.brought,
                      std::string(caption) == "Glimmerfen Setting" ? std::vector<HWND>{77} : std::vector<HWND>{});
        }
    }
}

TEST(AppStart, AModeThatLoadsNoWindowLetsTheProcessEnd) {
    Harness h;
    h.modes.loads_window = false;
    AppState state;
    // The mode's own false becomes no_window, the same result as for a switch that launches
    // nothing.
    EXPECT_EQ(h.start("/p 0", state), StartResult::no_window);
}
