// The settings dialog on a desktop with a window manager (openbox), driven by real keys and
// clicks: its frame, the keyboard's way through it, a second start while it is open, and
// what the choosers leave behind.
// clang-format off
// The X headers define None, Bool and Status as macros, which the test framework and the
// toolkit's headers must not see: they come last.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/time.h>

#include "x_harness.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

using namespace glimmerfen::test;

namespace {

constexpr int kTwipsPerPixel = 15;  // the harness's X server runs at 96 DPI

// Points of the dialog's client area, in twips, as its layout places the controls.
const QPoint kOk(3120 + 1027, 1080 + 127);
const QPoint kCancel(3120 + 1027, 1440 + 127);
const QPoint kColorbox0(2640 + 127, 1080 + 127);
const QPoint kCommand4(4800 + 127, 4200 + 240 + 127);  // "..." of the movie
const QPoint kCombo1(4200 + 427, 1800 + 600 + 150);    // the font sizes
const QRect kSample(120, 1800 + 1800, 3000, 400);      // where the caption sample shows

std::vector<unsigned long> property(Display* d, Window w, const char* name, Atom type) {
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &n, &after,
                           &data) == Success &&
        data) {
        const long* v = reinterpret_cast<const long*>(data);
        out.assign(v, v + n);
        XFree(data);
    }
    return out;
}

std::string atom_name(Display* d, unsigned long atom) {
    char* name = XGetAtomName(d, atom);
    std::string s = name ? name : "";
    if (name) XFree(name);
    return s;
}

class DialogDesktopE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir config;
    std::optional<Child> wm;
    std::optional<Child> program;
    Window dialog = 0;

    void SetUp() override {
        wm.emplace(std::vector<std::string>{"openbox"}, x.env());
        // The manager runs once it names its check window on the root.
        ASSERT_TRUE(
            eventually([&] { return !property(dpy(), x.root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }, 10s))
            << wm->err();
    }

    Display* dpy() const { return x.connection(); }

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = config.path();
        return e;
    }

    std::vector<std::string> atoms(Window w, const char* name) {
        std::vector<std::string> out;
        for (unsigned long a : property(dpy(), w, name, XA_ATOM)) out.push_back(atom_name(dpy(), a));
        return out;
    }

    bool active(Window w) {
        const auto a = property(dpy(), x.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return !a.empty() && a[0] == w;
    }

    // Starts the program and waits until its dialog is framed, shown and has the keyboard.
    Window start(const std::vector<std::string>& args = {"/c"}, std::string exe = program_path(),
                 const std::map<std::string, std::string>& more_env = {}) {
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        auto e = env();
        for (const auto& [k, v] : more_env) e[k] = v;
        program.emplace(argv, e);
        dialog = x.find_window("Glimmerfen Setting", 15s);
        if (!dialog) {
            ADD_FAILURE() << "no dialog; stderr: " << program->err();
            return 0;
        }
        EXPECT_TRUE(eventually([&] { return x.viewable(dialog) && active(dialog); }, 10s)) << "shown with the focus";
        settle();
        return dialog;
    }

    void settle() { EXPECT_TRUE(glimmerfen::test::settle(x)) << "the screen never stopped changing"; }

    QRect client(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy(), w, &a);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(dpy(), w, x.root(), 0, 0, &rx, &ry, &child);
        return QRect(rx, ry, a.width, a.height);
    }

    void click_twips(QPoint twips) {
        const QPoint p = client(dialog).topLeft() + twips / kTwipsPerPixel;
        x.xdotool({"mousemove", std::to_string(p.x()), std::to_string(p.y()), "click", "1"});
    }
    void keys(const std::vector<std::string>& names) {
        if (names.empty()) return;
        std::vector<std::string> args{"key", "--delay", "60"};
        args.insert(args.end(), names.begin(), names.end());
        x.xdotool(args);
    }

    bool ends() { return program->wait_exit(10s) && program->exit_code() == 0; }

    std::map<std::string, std::string> stored() const { return stored_settings(config.path()); }

    // Keys pressed on a dialog opened with `settings`, then OK: what is stored.
    std::map<std::string, std::string> after_keys(const std::map<std::string, std::string>& settings,
                                                  const std::vector<std::string>& names) {
        write_settings(config.path(), settings);
        if (!start()) return {};
        keys(names);
        settle();
        click_twips(kOk);
        EXPECT_TRUE(ends());
        return stored();
    }
};

// A user's settings with every field away from its default.
const std::map<std::string, std::string> kUserSettings = {
    {"PlaySize", "2"},       {"BgmName", "/m/a.wav"},
    {"MovName", "/v/b.mp4"}, {"BGColor", "255"},
    {"MovVol", "-600"},      {"Muteflg", "1"},
    {"Dateflg", "0"},        {"Timeflg", "0"},
    {"Strflg", "1"},         {"LblStr", "Sample"},
    {"LblColor", "65280"},   {"LblBColor", "16711680"},
    {"LblFontSize", "16"},   {"LblFontName", "IPAGothic"},
    {"LblFontBold", "1"},    {"LblFontItalic", "0"},
    {"LblPos", "1"},
};

}  // namespace

TEST_F(DialogDesktopE2E, IsCentredByItsOuterFrameAndAsksForNoMinimiseOrMaximise) {
    ASSERT_TRUE(start());
    const auto extents = property(dpy(), dialog, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    ASSERT_GT(extents[2], 0u) << "openbox draws a title bar";
    const QRect inner = client(dialog);
    const QRect outer = inner.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    EXPECT_NEAR(outer.x(), (1024 - outer.width()) / 2.0, 0.5);
    EXPECT_NEAR(outer.y(), (768 - outer.height()) / 2.0, 0.5) << "outer top " << outer.y();

    // What the dialog asks for: a title and a border only, as a dialog.
    const auto motif = property(dpy(), dialog, "_MOTIF_WM_HINTS", AnyPropertyType);
    ASSERT_GE(motif.size(), 3u);
    const unsigned long kFunctions = 1, kDecorations = 2, kMove = 4, kBorder = 2, kTitle = 8;
    EXPECT_EQ(motif[0], kFunctions | kDecorations);
    EXPECT_EQ(motif[1], kMove) << "no resize, minimise, maximise or close function";
    EXPECT_EQ(motif[2], kBorder | kTitle) << "no menu, minimise or maximise button";
    const auto type = atoms(dialog, "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(type.empty());
    EXPECT_EQ(type[0], "_NET_WM_WINDOW_TYPE_DIALOG");
    // What openbox grants: no maximising and no resizing. It keeps offering to minimise
    // (it does not let these hints take that away), which is why a second start brings
    // the dialog back.
    const auto allowed = atoms(dialog, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_FALSE(allowed.empty());
    for (const char* refused :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_EQ(std::count(allowed.begin(), allowed.end(), refused), 0) << refused;

    click_twips(kCancel);
    EXPECT_TRUE(ends());
}

TEST_F(DialogDesktopE2E, AMinimisedOrCoveredDialogIsBroughtBackByASecondStart) {
    ASSERT_TRUE(start());
    ForeignWindow cover(x, "other program", 1000, 740);
    for (const std::vector<std::string>& second : {std::vector<std::string>{"/c"}, {"/s"}, {"/p", "1234"}, {}}) {
        const std::string name = second.empty() ? "no argument" : second[0];
        for (const bool minimise : {true, false}) {
            SCOPED_TRACE(name + (minimise ? ", minimised" : ", covered"));
            if (minimise) {
                x.xdotool({"windowminimize", std::to_string(dialog)});
                ASSERT_TRUE(eventually([&] { return !x.viewable(dialog); }, 5s));
            } else {
                x.xdotool({"windowactivate", std::to_string(cover.id())});
                ASSERT_TRUE(eventually([&] { return active(cover.id()); }, 5s));
            }
            std::vector<std::string> argv{program_path()};
            argv.insert(argv.end(), second.begin(), second.end());
            Child again(argv, env());
            ASSERT_TRUE(again.wait_exit(5s));
            EXPECT_EQ(again.exit_code(), 0);
            EXPECT_TRUE(eventually([&] { return x.viewable(dialog) && active(dialog); }, 5s));
            const auto stacking = property(dpy(), x.root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
            ASSERT_FALSE(stacking.empty());
            EXPECT_EQ(stacking.back(), dialog) << "on top of the other window";
        }
    }
    EXPECT_EQ(x.find_window("SAVER Screen"), 0u) << "the second starts showed nothing of their own";
    settle();
    click_twips(kCancel);
    EXPECT_TRUE(ends());
}

TEST_F(DialogDesktopE2E, TheVolumeBarsArrowKeysGoTheWayTheyPoint) {
    // From the initial focus (the size group), seven stops on: the volume bar.
    const std::vector<std::string> to_the_bar(7, "Tab");
    for (const auto& [key, expected] : {std::pair<const char*, const char*>{"Right", "-400"}, {"Left", "-800"}}) {
        SCOPED_TRACE(key);
        auto names = to_the_bar;
        names.push_back(key);
        auto want = kUserSettings;
        want["MovVol"] = expected;
        EXPECT_EQ(after_keys(kUserSettings, names), want);
    }
}

TEST_F(DialogDesktopE2E, EachOptionGroupIsOneTabStopOnItsSelectedButtonAndArrowsMoveTheSelection) {
    struct Row {
        const char* what;
        std::vector<std::string> keys;
        const char* play_size;
        const char* lbl_pos;
    };
    const Row rows[] = {
        // The initial focus is on the selected 200 %: Space changes nothing.
        {"Space", {"space"}, "2", "1"},
        // Down to full screen; back into the caption group at its selected top right, on to
        // bottom left; Tab round into the size group at full screen, up twice to 100 %.
        {"arrows and Tab", {"Down", "shift+Tab", "Right", "Tab", "Up", "Up"}, "1", "2"},
        // Round the group from its last member to its first.
        {"round", {"Down", "Down"}, "0", "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto want = kUserSettings;
        want["PlaySize"] = r.play_size;
        want["LblPos"] = r.lbl_pos;
        EXPECT_EQ(after_keys(kUserSettings, r.keys), want);
    }
}

TEST_F(DialogDesktopE2E, AFontStoredUnderItsJapaneseNameIsKeptByOk) {
    auto settings = kUserSettings;
    settings["LblFontName"] = "IPAゴシック";
    EXPECT_EQ(after_keys(settings, {}), settings);
}

TEST_F(DialogDesktopE2E, PickingTheSelectedEntryOfAListAgainRefreshesTheSample) {
    auto settings = kUserSettings;
    settings["Timeflg"] = "1";  // the sample shows the time, with its seconds
    write_settings(config.path(), settings);
    ASSERT_TRUE(start());
    const QRect on_screen(client(dialog).topLeft() + kSample.topLeft() / kTwipsPerPixel,
                          kSample.size() / kTwipsPerPixel);
    auto sample = [&] { return x.grab(on_screen.x(), on_screen.y(), on_screen.width(), on_screen.height()); };
    const QImage before = sample();
    // The clock moves on; nothing refreshes the sample by itself.
    const std::time_t shown = std::time(nullptr);
    ASSERT_TRUE(eventually([&] { return std::time(nullptr) > shown + 1; }, 5s));
    settle();
    ASSERT_EQ(sample(), before);
    click_twips(kCombo1);  // drops the list down on "16", the selected entry
    settle();
    keys({"Return"});
    EXPECT_TRUE(eventually([&] { return sample() != before; }, 5s)) << "the time in the sample is new";
    settle();
    click_twips(kOk);
    ASSERT_TRUE(ends());
    EXPECT_EQ(stored(), settings) << "the same entry, the same size";
}

TEST_F(DialogDesktopE2E, TheChoosersLeaveNoSettingsOfTheirOwn) {
    ASSERT_TRUE(start());
    // The colour chooser: a colour typed in, then cancelled.
    click_twips(kColorbox0);
    ASSERT_NE(x.find_window("色を選択", 10s), 0u);
    settle();
    x.xdotool({"key", "alt+h", "ctrl+a"});
    x.xdotool({"type", "#ff8000"});
    keys({"Escape"});
    ASSERT_TRUE(eventually([&] { return x.find_window("色を選択") == 0; }, 5s));
    // The file chooser: into a folder of the program's (the chooser's history), cancelled.
    settle();
    click_twips(kCommand4);
    ASSERT_NE(x.find_window("動画の選択", 10s), 0u);
    settle();
    x.xdotool({"type", "CMakeFiles"});
    keys({"Return"});
    settle();
    // The first Escape may only close the name field's completion list.
    ASSERT_TRUE(eventually(
        [&] {
            keys({"Escape"});
            return eventually([&] { return x.find_window("動画の選択") == 0; }, 2s);
        },
        10s));
    settle();
    click_twips(kCancel);
    ASSERT_TRUE(ends());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(config.path()))
        left.push_back(entry.path().lexically_relative(config.path()).string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "nothing stored: no QtProject.conf, and CANCEL saves nothing";
}

namespace {

// Marks where a row of text is cut short: the toolkit's ellipsis, three dots side by side
// on one base line with nothing else between them.
bool shows_an_ellipsis(const QImage& shot) {
    auto ink = [&](int px, int py) { return qGray(shot.pixel(px, py)) < 110; };
    for (int y = 1; y + 1 < shot.height(); ++y) {
        // Dots that end on this line: ink here, none below, at most two pixels wide and tall.
        std::vector<int> dots;
        for (int px = 1; px + 2 < shot.width(); ++px) {
            if (!ink(px, y) || ink(px, y + 1) || ink(px - 1, y)) continue;
            int w = 1;
            while (w <= 2 && ink(px + w, y)) ++w;
            const bool small = w <= 2 && !ink(px + w, y) && !ink(px, y - 2) && !ink(px, y - 3) && !ink(px - 1, y - 1) &&
                               !ink(px + w, y - 1);
            if (small) dots.push_back(px);
        }
        for (std::size_t i = 2; i < dots.size(); ++i) {
            const int a = dots[i - 1] - dots[i - 2], b = dots[i] - dots[i - 1];
            if (a >= 2 && a <= 5 && b == a) return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(DialogDesktopE2E, TheFileChooserShowsItsColumnsWholeAndInJapaneseWhateverTheLocale) {
    // A program folder of the test's own, with a movie and a folder in it. The dialog needs
    // only the program itself, which is started there.
    TempDir folder;
    const std::string exe = folder.file("Glimmerfen.scr");
    std::filesystem::copy_file(program_itself_path(), exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(folder.file("素材"));
    {
        std::ofstream movie(folder.file("movie.mp4"), std::ios::binary);
        movie << std::string(100000, '\0');
    }
    const timeval when[2] = {{1767322800, 0}, {1767322800, 0}};  // 2026-01-02 03:00 UTC
    for (const char* name : {"movie.mp4", "素材", "Glimmerfen.scr"})
        ASSERT_EQ(utimes(folder.file(name).c_str(), when), 0);

    QImage shots[2];
    const char* locales[2] = {"en_US.UTF-8", "ja_JP.UTF-8"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(locales[i]);
        // The fonts are chosen by one language in both runs, so that the texts alone differ.
        ASSERT_TRUE(
            start({"/c"}, exe, {{"LC_ALL", locales[i]}, {"LANG", locales[i]}, {"FC_LANG", "ja"}, {"TZ", "UTC"}}));
        click_twips(kCommand4);
        const Window chooser = x.find_window("動画の選択", 10s);
        ASSERT_NE(chooser, 0u);
        x.xdotool({"mousemove", "0", "0"});
        ASSERT_TRUE(eventually([&] { return x.viewable(chooser); }, 10s));
        settle();  // framed and placed by the window manager
        const QRect r = client(chooser);
        // The folder's list, without the name field below it (its caret blinks), once it
        // has stayed the same for a second: the chooser reads the folder and the file
        // types in the background and sizes its columns to them as they come. A list with
        // a column cut short may still be waiting for them (a loaded machine takes its
        // time): it must stay the same for four seconds before it counts.
        auto list = [&] { return x.grab(r.x(), r.y(), r.width(), r.height() * 3 / 4); };
        shots[i] = list();
        auto quiet_since = std::chrono::steady_clock::now();
        ASSERT_TRUE(eventually(
            [&] {
                const QImage now = list();
                if (now != shots[i]) shots[i] = now, quiet_since = std::chrono::steady_clock::now();
                const bool cut = shows_an_ellipsis(shots[i]);
                if (i == 1 && shots[1] == shots[0] && !cut) return true;
                return std::chrono::steady_clock::now() - quiet_since > (cut ? 4s : 1s);
            },
            30s));
        if (const char* keep = std::getenv("GLIMMERFEN_SHOT_DIR"))
            shots[i].save(QString(keep) + "/file_chooser_" + QString::number(i) + ".png");
        EXPECT_GE(r.width(), 700) << "room for the size, type and date columns";
        EXPECT_FALSE(shows_an_ellipsis(shots[i])) << "a column is cut short";
        keys({"Escape"});
        ASSERT_TRUE(eventually([&] { return x.find_window("動画の選択") == 0; }, 5s));
        settle();
        click_twips(kCancel);
        ASSERT_TRUE(ends());
    }
    EXPECT_EQ(shots[0], shots[1]) << "the same Japanese texts under either locale";
}
