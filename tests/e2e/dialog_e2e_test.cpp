// The settings dialog as the user meets it: the real program on a private X server,
// checked by screenshot pixels and driven by real clicks and keys.
// clang-format off
// The order matters: the X headers define None, Bool and Status as macros, which the test
// framework and the toolkit's headers must not see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "x_harness.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

using namespace glimmerfen::test;

namespace {

// The toolkit's colour chooser, whose title comes in the toolkit's Japanese translation.
const std::string kColourChooserTitle = "色を選択";

constexpr int kTwipsPerPixel = 15;  // the harness's X server runs at 96 DPI

struct TwipsRect {
    int left, top, width, height;
};

// A control's place on the dialog's client area, in twips, as the layout gives it.
struct Placed {
    const char* name;
    TwipsRect frame;  // the frame that holds it (0, 0, 0, 0: the dialog itself)
    TwipsRect at;
};

const TwipsRect kDialog{0, 0, 0, 0};
const TwipsRect kFrame1{0, 0, 1815, 1695};
const TwipsRect kFrame4{1920, 0, 3255, 975};
const TwipsRect kFrame5{0, 1800, 5175, 2295};
const TwipsRect kFrame2{0, 4200, 5175, 615};
const TwipsRect kFrame3{0, 4920, 5175, 615};

// Controls drawn with a border at the edges of their rectangle.
const Placed kBoxed[] = {
    {"Colorbox(0)", kDialog, {2640, 1080, 255, 255}}, {"Command1", kDialog, {3120, 1080, 2055, 255}},
    {"Command2", kDialog, {3120, 1440, 2055, 255}},   {"Colorbox(1)", kFrame5, {2280, 240, 255, 255}},
    {"Colorbox(2)", kFrame5, {2280, 480, 255, 255}},  {"Combo2", kFrame5, {3240, 240, 1815, 300}},
    {"Combo1", kFrame5, {4200, 600, 855, 300}},       {"boxLabel", kFrame5, {120, 1440, 4935, 270}},
    {"boxMov", kFrame2, {120, 240, 4575, 270}},       {"Command4", kFrame2, {4800, 240, 255, 255}},
    {"boxBgm", kFrame3, {120, 240, 4575, 270}},       {"Command3", kFrame3, {4800, 240, 255, 255}},
};

// Frames: a line at the left, right and bottom edges (the caption sits on the top).
const Placed kFrames[] = {
    {"Frame1", kDialog, kFrame1}, {"Frame4", kDialog, kFrame4}, {"Frame5", kDialog, kFrame5},
    {"Frame2", kDialog, kFrame2}, {"Frame3", kDialog, kFrame3},
};

// Controls that show a caption, drawn from the left edge of their rectangle.
const Placed kCaptioned[] = {
    {"Label1", kDialog, {1920, 1080, 615, 255}},   {"Opt(0)", kFrame1, {120, 240, 795, 315}},
    {"Opt(1)", kFrame1, {120, 600, 795, 315}},     {"Opt(2)", kFrame1, {120, 960, 795, 315}},
    {"Opt(3)", kFrame1, {120, 1320, 1515, 315}},   {"Label2", kFrame4, {120, 240, 375, 255}},
    {"Label3", kFrame4, {2760, 240, 375, 255}},    {"Check1", kFrame4, {120, 600, 855, 255}},
    {"Option1(0)", kFrame5, {120, 240, 735, 255}}, {"Option1(1)", kFrame5, {840, 240, 735, 255}},
    {"Option1(2)", kFrame5, {120, 480, 735, 255}}, {"Option1(3)", kFrame5, {840, 480, 735, 255}},
    {"Label4", kFrame5, {1680, 240, 615, 255}},    {"Label6", kFrame5, {1680, 480, 615, 255}},
    {"Label7", kFrame5, {2640, 240, 570, 180}},    {"Label5", kFrame5, {3240, 600, 975, 255}},
    {"Check2", kFrame5, {120, 960, 735, 255}},     {"Check3", kFrame5, {960, 960, 735, 255}},
    {"Check5", kFrame5, {2760, 960, 1095, 255}},   {"Check6", kFrame5, {3960, 960, 1095, 255}},
    {"Check4", kFrame5, {120, 1200, 1215, 255}},
};

const Placed kScrollBar{"HScroll1", kFrame4, {600, 240, 2055, 255}};

QRect pixels(const Placed& p) {
    return QRect((p.frame.left + p.at.left) / kTwipsPerPixel, (p.frame.top + p.at.top) / kTwipsPerPixel,
                 p.at.width / kTwipsPerPixel, p.at.height / kTwipsPerPixel);
}

int grey(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }
bool is_ink(QRgb c) { return grey(c) < 150; }
// Anything the style draws on the plain background: ink, indicator rims, anti-aliasing;
// not the faint lines of the frames around.
bool is_drawn(QRgb c) { return grey(c) < 205; }

// The dialog's window: its client area's rectangle on the screen.
struct DialogWindow {
    Window id = 0;
    QRect client;
};

class DialogE2E : public ::testing::Test {
protected:
    Xvfb x;
    TempDir config;
    std::optional<Child> program;

    std::map<std::string, std::string> env() const {
        auto e = x.env();
        e["XDG_CONFIG_HOME"] = config.path();
        return e;
    }

    // Starts the program and waits until its dialog is on the screen and painted.
    DialogWindow start(const std::vector<std::string>& args = {"/c"}) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        program.emplace(argv, env());
        return wait_for_dialog();
    }

    DialogWindow wait_for_dialog() {
        DialogWindow d;
        d.id = x.find_window("Glimmerfen Setting", 10s);
        if (!d.id) {
            ADD_FAILURE() << "no dialog; stderr: " << (program ? program->err() : "");
            return d;
        }
        Display* dpy = x.connection();
        EXPECT_TRUE(eventually([&] { return x.viewable(d.id); }, 5s));
        XWindowAttributes a;
        XGetWindowAttributes(dpy, d.id, &a);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(dpy, d.id, x.root(), 0, 0, &rx, &ry, &child);
        d.client = QRect(rx, ry, a.width, a.height);
        settle();
        return d;
    }

    void settle() { EXPECT_TRUE(glimmerfen::test::settle(x)) << "the screen never stopped changing"; }

    void click_at(const DialogWindow& d, QPoint client_point) {
        const QPoint p = d.client.topLeft() + client_point;
        x.xdotool({"mousemove", std::to_string(p.x()), std::to_string(p.y()), "click", "1"});
    }
    void click(const DialogWindow& d, const Placed& control) { click_at(d, pixels(control).center()); }
    // A check box or an option button: on its indicator at the left end.
    void tick(const DialogWindow& d, const Placed& control) {
        const QRect r = pixels(control);
        click_at(d, QPoint(r.left() + 6, r.center().y()));
    }

    bool ends(Ms timeout = 5s) { return program->wait_exit(timeout) && program->exit_code() == 0; }

    // A change, then OK, which the store refuses: a message box tells the user, and once it
    // is answered the dialog is still open.
    void expect_refused_ok(const DialogWindow& d);

    std::map<std::string, std::string> stored() const { return stored_settings(config.path()); }
};

const Placed& named(const char* name) {
    for (const Placed& p : kBoxed)
        if (std::string(p.name) == name) return p;
    for (const Placed& p : kCaptioned)
        if (std::string(p.name) == name) return p;
    throw std::runtime_error(std::string("no control ") + name);
}

const Placed kOk{"Command1", kDialog, {3120, 1080, 2055, 255}};
const Placed kCancel{"Command2", kDialog, {3120, 1440, 2055, 255}};

void DialogE2E::expect_refused_ok(const DialogWindow& d) {
    tick(d, named("Check2"));
    click(d, kOk);
    const Window box = x.find_window("設定の保存", 5s);
    ASSERT_NE(box, 0u) << "a message box tells the user";
    // A key typed before the box has the focus would go to the dialog underneath.
    ASSERT_TRUE(eventually([&] { return x.viewable(box) && x.has_focus(box); }, 10s)) << "the box takes the keyboard";
    x.xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return x.find_window("設定の保存") == 0; }, 5s));
    EXPECT_TRUE(program->running());
    EXPECT_EQ(x.find_window("Glimmerfen Setting"), d.id) << "the dialog stays open";
}

// A user's settings with every field away from its default.
const std::map<std::string, std::string> kUserSettings = {
    {"PlaySize", "2"},       {"BgmName", "/m/a.wav"},
    {"MovName", "/v/b.mp4"}, {"BGColor", "255"},
    {"MovVol", "-400"},      {"Muteflg", "1"},
    {"Dateflg", "0"},        {"Timeflg", "0"},
    {"Strflg", "1"},         {"LblStr", "Sample"},
    {"LblColor", "65280"},   {"LblBColor", "16711680"},
    {"LblFontSize", "16"},   {"LblFontName", "IPAGothic"},
    {"LblFontBold", "1"},    {"LblFontItalic", "0"},
    {"LblPos", "3"},
};

// The ink of a captioned control, cut to its own bounding box.
QImage ink_of(const QImage& shot, QRect r) {
    int l = r.right(), t = r.bottom(), rt = r.left(), b = r.top();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int xx = r.left(); xx <= r.right(); ++xx)
            if (is_ink(shot.pixel(xx, y))) {
                l = std::min(l, xx), rt = std::max(rt, xx), t = std::min(t, y), b = std::max(b, y);
            }
    if (l > rt) return {};
    QImage cut = shot.copy(QRect(QPoint(l, t), QPoint(rt, b)));
    for (int y = 0; y < cut.height(); ++y)
        for (int xx = 0; xx < cut.width(); ++xx)
            cut.setPixel(xx, y, is_ink(cut.pixel(xx, y)) ? 0xff000000 : 0xffffffff);
    return cut;
}

}  // namespace

TEST_F(DialogE2E, ShowsEveryControlAtItsPlaceWithTheJapaneseTextsDrawn) {
    write_settings(config.path(), kUserSettings);
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);
    EXPECT_EQ(d.client.size(), QSize(5190 / kTwipsPerPixel, 5535 / kTwipsPerPixel));
    // Centred on the 1024 x 768 screen (no window manager: the outer size is the client's).
    EXPECT_NEAR(d.client.x(), (1024 - 346) / 2.0, 0.5);
    EXPECT_NEAR(d.client.y(), (768 - 369) / 2.0, 0.5);

    const QImage shot = x.grab().copy(d.client);
    if (const char* keep = std::getenv("GLIMMERFEN_SHOT_DIR")) shot.save(QString(keep) + "/dialog.png");
    auto edge = [&](const char* name, QPoint on, QPoint out, int contrast = 15) {
        const QRgb a = shot.pixel(on), b = shot.pixel(out);
        EXPECT_GE(std::abs(grey(a) - grey(b)), contrast) << name << ": no edge between (" << on.x() << "," << on.y()
                                                         << ") and (" << out.x() << "," << out.y() << ")";
    };
    auto outside = [&](QPoint p) { return shot.rect().contains(p) ? p : QPoint(-1, -1); };
    for (const Placed& p : kBoxed) {
        const QRect r = pixels(p);
        const int mx = r.center().x(), my = r.center().y();
        edge(p.name, {r.left(), my}, {r.left() - 1, my});
        edge(p.name, {r.right(), my}, {r.right() + 1, my});
        edge(p.name, {mx, r.top()}, {mx, r.top() - 1});
        edge(p.name, {mx, r.bottom()}, {mx, r.bottom() + 1});
    }
    for (const Placed& p : kFrames) {
        const QRect r = pixels(p);
        const int my = r.center().y();
        // The style draws a frame's left line one pixel in from the frame's edge.
        if (outside({r.left() - 1, my}).x() >= 0) edge(p.name, {r.left() + 1, my}, {r.left(), my});
        if (outside({r.right() + 1, my}).x() >= 0) edge(p.name, {r.right(), my}, {r.right() + 1, my});
        if (outside({r.center().x(), r.bottom() + 1}).x() >= 0)
            edge(p.name, {r.center().x(), r.bottom()}, {r.center().x(), r.bottom() + 1});
    }
    {
        // Drawn edge to edge, with a line at the top; looked at away from the arrows.
        const QRect r = pixels(kScrollBar);
        const int gx = r.left() + 24;
        edge("HScroll1", {gx, r.top()}, {gx, r.top() - 1});
        edge("HScroll1", {gx, r.bottom()}, {gx, r.bottom() + 1}, 8);  // the groove's faint lower rim
    }
    for (const Placed& p : kCaptioned) {
        const QRect r = pixels(p);
        int first = -1;
        for (int xx = r.left() - 2; xx <= r.right() && first < 0; ++xx)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (is_drawn(shot.pixel(xx, y))) {
                    first = xx;
                    break;
                }
        EXPECT_GE(first, r.left()) << p.name << " starts left of its place";
        EXPECT_LE(first, r.left() + 3) << p.name << " does not start at its place";
    }

    // Glyphs, not boxes: a missing font draws every character as the same box, so texts of
    // the same length would look alike. Equal texts must look alike, different ones not.
    // Two pixels short of the right end: a colour box's border can stand there.
    auto looks = [&](const char* name) { return ink_of(shot, pixels(named(name)).adjusted(0, 0, -2, 0)); };
    EXPECT_EQ(looks("Label1"), looks("Label6")) << "背景色 twice";
    EXPECT_NE(looks("Label1"), looks("Label4")) << "背景色 and 文字色";
    EXPECT_NE(looks("Option1(0)"), looks("Option1(1)")) << "左上 and 右上";
    EXPECT_NE(looks("Check2"), looks("Check3")) << "日付 and 時刻";
    EXPECT_NE(looks("Check5"), looks("Check6")) << "イタリック and ボールド";

    // The colour boxes show the stored colours (0x00BBGGRR), the sample its stored colours.
    EXPECT_TRUE(near_colour(shot.pixel(pixels(named("Colorbox(0)")).center()), qRgb(255, 0, 0), 2));
    EXPECT_TRUE(near_colour(shot.pixel(pixels(named("Colorbox(1)")).center()), qRgb(0, 255, 0), 2));
    EXPECT_TRUE(near_colour(shot.pixel(pixels(named("Colorbox(2)")).center()), qRgb(0, 0, 255), 2));
    const QPoint sample((kFrame5.left + 120) / kTwipsPerPixel, (kFrame5.top + 1800) / kTwipsPerPixel);
    EXPECT_TRUE(near_colour(shot.pixel(sample + QPoint(1, 1)), qRgb(0, 0, 255), 2)) << "the sample's back colour";
    int green = 0;
    for (int y = sample.y(); y < sample.y() + 24; ++y)
        for (int xx = sample.x(); xx < sample.x() + 80; ++xx)
            green += near_colour(shot.pixel(xx, y), qRgb(0, 255, 0), 60);
    EXPECT_GT(green, 20) << "the sample's text colour";

    click(d, kCancel);
    EXPECT_TRUE(ends());
}

TEST_F(DialogE2E, ANewUsersFontBoxShowsTheDesktopsJapaneseFaceAndOkKeepsItsStoredName) {
    // No settings file: the stored default font "System", which no installed family is called.
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);
    const QImage shot = x.grab().copy(d.client);
    // The family's name in the box, left of the arrow and inside the border.
    const QRect text = pixels(named("Combo2")).adjusted(3, 3, -22, -3);
    int ink = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int xx = text.left(); xx <= text.right(); ++xx) ink += is_ink(shot.pixel(xx, y));
    EXPECT_GT(ink, 20) << "the font box is empty";
    click(d, kOk);
    ASSERT_TRUE(ends());
    EXPECT_EQ(stored()["LblFontName"], "System");
}

TEST_F(DialogE2E, HasATitleOnlyAFixedSizeAndTheProgramsIcon) {
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);
    Display* dpy = x.connection();
    // Motif hints (flags, functions, decorations, ...): the window manager is asked for no
    // close, minimise or maximise function.
    Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(dpy, d.id, motif, 0, 5, False, AnyPropertyType, &type, &format, &n, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    ASSERT_GE(n, 3u);
    const long* hints = reinterpret_cast<const long*>(data);
    const long kFunctionsGiven = 1, kMinimize = 8, kMaximize = 16, kClose = 32;
    EXPECT_TRUE(hints[0] & kFunctionsGiven);
    EXPECT_EQ(hints[1] & (kMinimize | kMaximize | kClose), 0);
    XFree(data);

    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dpy, d.id, &size, &supplied));
    ASSERT_TRUE(size.flags & PMinSize);
    ASSERT_TRUE(size.flags & PMaxSize);
    EXPECT_EQ(size.min_width, 346);
    EXPECT_EQ(size.max_width, 346);
    EXPECT_EQ(size.min_height, 369);
    EXPECT_EQ(size.max_height, 369);

    Atom icon = XInternAtom(dpy, "_NET_WM_ICON", False);
    data = nullptr;
    ASSERT_EQ(XGetWindowProperty(dpy, d.id, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &n, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    const long* words = reinterpret_cast<const long*>(data);
    ASSERT_GT(n, 2u + 16 * 16);
    EXPECT_EQ(words[0], 16);  // the smallest picture first, then the larger ones
    EXPECT_EQ(words[1], 16);
    XFree(data);

    click(d, kCancel);
    EXPECT_TRUE(ends());
}

TEST_F(DialogE2E, NoArgumentOpensTheDialogToo) {
    const DialogWindow d = start({});
    ASSERT_NE(d.id, 0u);
    click(d, kCancel);
    EXPECT_TRUE(ends());
    EXPECT_FALSE(std::filesystem::exists(settings_file(config.path()))) << "CANCEL writes nothing";
}

TEST_F(DialogE2E, RealClicksAndOkSaveAllSeventeenValuesAsChosen) {
    write_settings(config.path(), kUserSettings);
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);
    tick(d, named("Check2"));      // the date on
    tick(d, named("Option1(2)"));  // bottom left
    tick(d, named("Opt(3)"));      // full screen
    {
        const QRect bar = pixels(kScrollBar);  // the right arrow: one step of 200 up
        click_at(d, QPoint(bar.right() - 4, bar.center().y()));
    }
    settle();
    click(d, kOk);
    ASSERT_TRUE(ends());
    auto expected = kUserSettings;
    expected["Dateflg"] = "1";
    expected["LblPos"] = "2";
    expected["PlaySize"] = "3";
    expected["MovVol"] = "-200";
    EXPECT_EQ(stored(), expected);
}

TEST_F(DialogE2E, CancelLeavesTheFileAsItWasAfterAColourChoice) {
    write_settings(config.path(), kUserSettings);
    const std::string before = read_file(settings_file(config.path()));
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);
    tick(d, named("Check1"));
    click(d, named("Colorbox(0)"));
    ASSERT_NE(x.find_window(kColourChooserTitle, 5s), 0u);
    settle();  // drawn and focused before keys go to it
    x.xdotool({"key", "Return"});  // black, the colour it opens on
    ASSERT_TRUE(eventually([&] { return x.find_window(kColourChooserTitle) == 0; }, 5s));
    settle();
    click(d, kCancel);
    ASSERT_TRUE(ends());
    EXPECT_EQ(read_file(settings_file(config.path())), before);
}

TEST_F(DialogE2E, TheChoosersPutTheirChoiceIntoTheSettings) {
    write_settings(config.path(), kUserSettings);
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);

    // A colour typed into the chooser; it opened on black, whatever the box showed.
    click(d, named("Colorbox(1)"));
    ASSERT_NE(x.find_window(kColourChooserTitle, 5s), 0u);
    settle();  // drawn and focused before keys go to it
    x.xdotool({"key", "alt+h", "ctrl+a"});
    x.xdotool({"type", "#ff8000"});
    x.xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return x.find_window(kColourChooserTitle) == 0; }, 5s));
    // Opened again on Colorbox(2) and taken as it opens: black.
    click(d, named("Colorbox(2)"));
    ASSERT_NE(x.find_window(kColourChooserTitle, 5s), 0u);
    settle();  // drawn and focused before keys go to it
    x.xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return x.find_window(kColourChooserTitle) == 0; }, 5s));
    settle();
    const QImage shot = x.grab().copy(d.client);
    EXPECT_TRUE(near_colour(shot.pixel(pixels(named("Colorbox(1)")).center()), qRgb(255, 128, 0), 2));

    // The music chooser opens in the program's folder (the program itself, which its launcher
    // became): a bare name there gives its full path.
    click(d, named("Command3"));
    ASSERT_NE(x.find_window("BGMの選択", 5s), 0u);
    settle();  // drawn and focused before keys go to it
    const std::string program_name = std::filesystem::path(program_itself_path()).filename().string();
    x.xdotool({"type", program_name});
    x.xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return x.find_window("BGMの選択") == 0; }, 5s));
    // The movie chooser, cancelled: the text stays.
    click(d, named("Command4"));
    ASSERT_NE(x.find_window("動画の選択", 5s), 0u);
    settle();  // drawn and focused before keys go to it
    x.xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return x.find_window("動画の選択") == 0; }, 5s));

    settle();
    click(d, kOk);
    ASSERT_TRUE(ends());
    const auto saved = stored();
    EXPECT_EQ(saved.at("LblColor"), std::to_string(0x000080ff));
    EXPECT_EQ(saved.at("LblBColor"), "0");
    EXPECT_EQ(saved.at("BgmName"), std::filesystem::canonical(program_itself_path()).string());
    EXPECT_EQ(saved.at("MovName"), "/v/b.mp4");
}

TEST_F(DialogE2E, ASecondCopyEndsAtOnceWhileTheDialogIsOpen) {
    const DialogWindow d = start();
    ASSERT_NE(d.id, 0u);
    for (std::vector<std::string> args : {std::vector<std::string>{"/c"}, {"/s"}, {"/p", "1234"}, {}}) {
        std::vector<std::string> argv{program_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        Child second(argv, env());
        ASSERT_TRUE(second.wait_exit(3s)) << (args.empty() ? "no argument" : args[0]);
        EXPECT_EQ(second.exit_code(), 0);
    }
    EXPECT_EQ(x.find_window("Glimmerfen Setting"), d.id) << "the only dialog is the first copy's";
    EXPECT_TRUE(program->running());
    click(d, kCancel);
    EXPECT_TRUE(ends());
}

TEST_F(DialogE2E, ARefusedSaveIsToldAndTheDialogStaysOpen) {
    write_settings(config.path(), kUserSettings);
    const std::string folder = config.path() + "/Glimmerfen";
    const std::string before = read_file(settings_file(config.path()));
    // Readable, not writable. Folder rights bind root only through another user: run the
    // program as "nobody" then.
    ASSERT_EQ(chmod(config.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(settings_file(config.path()).c_str(), 0644), 0);
    std::vector<std::string> argv;
    if (geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.push_back(program_path());
    argv.push_back("/c");
    program.emplace(argv, env());
    const DialogWindow d = wait_for_dialog();
    ASSERT_NE(d.id, 0u);

    expect_refused_ok(d);
    EXPECT_EQ(read_file(settings_file(config.path())), before);

    // The folder becomes writable, then the user cancels: what the refused OK meant to
    // write must not reach the file now.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    settle();
    click(d, kCancel);
    EXPECT_TRUE(ends());
    EXPECT_EQ(read_file(settings_file(config.path())), before);
}

TEST_F(DialogE2E, AFileSizeLimitRefusesTheSaveAsAFullDiskWould) {
    write_settings(config.path(), kUserSettings);
    const std::string before = read_file(settings_file(config.path()));
    ASSERT_GT(before.size(), 200u);
    // Writes past 200 bytes fail (SIGXFSZ would end the program at the first one).
    program.emplace(std::vector<std::string>{"prlimit", "--fsize=200", program_path(), "/c"}, env());
    const DialogWindow d = wait_for_dialog();
    ASSERT_NE(d.id, 0u);
    expect_refused_ok(d);
    EXPECT_EQ(read_file(settings_file(config.path())), before);
    EXPECT_FALSE(std::filesystem::exists(settings_file(config.path()) + ".lock"));
    click(d, kCancel);
    EXPECT_TRUE(ends());
}
