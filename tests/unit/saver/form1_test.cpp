// Form1's start and exit sequences on the offscreen toolkit, with the cursor calls and the
// music service recorded.
#include "saver/form1.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "fake_cursor_api.h"
#include "mci/mci.h"
#include "player/media_player.h"
#include "saver/caption_label.h"
#include "saver/focus_box.h"
#include "desktop/display_api.h"
#include "desktop/window_api.h"

using namespace glimmerfen;
using glimmerfen::test::FakeCursorApi;

namespace {

// The music's commands come on the music's own thread.
struct MciLog {
    std::mutex m;
    std::vector<std::string> lines;
    void add(const char* line) {
        std::lock_guard lock(m);
        lines.push_back(line);
    }
    std::vector<std::string> now() {
        std::lock_guard lock(m);
        return lines;
    }
};

// Every command succeeds, but an open when `open_fails`; a status reply is empty (not
// "playing"), so each loop check plays the music again.
struct CountingMci : MciService {
    MciLog* sent;
    bool open_fails = false;
    explicit CountingMci(MciLog* log, bool fail_open = false) : sent(log), open_fails(fail_open) {}
    MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND) override {
        sent->add(command);
        if (reply && capacity) reply[0] = '\0';
        return open_fails && std::string(command).rfind("open ", 0) == 0 ? 263 : 0;
    }
    bool mciExecute(const char* command) override {
        sent->add(command);
        return true;
    }
};

SaverRun screen_run() {
    SaverRun run;
    run.scr_w = 640;
    run.scr_h = 480;
    run.saver_mode = true;
    run.win_width = 640;
    run.win_height = 480;
    return run;
}

// Two monitors, the primary one on the right, until the test changes them; the display
// asleep when the test says. Every question is counted, and what the form asks to be told
// is kept for the test to tell.
struct FakeDisplay : DisplayApi {
    Desktop now{
        QRect(0, 0, 3200, 1080), QRect(1280, 0, 1920, 1080), {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}};
    bool asleep_now = false;
    int resets = 0;
    int questions = 0;
    int follows = 0;
    DisplayChanges tell;
    Desktop desktop() override {
        ++questions;
        return now;
    }
    bool asleep() override {
        ++questions;
        return asleep_now;
    }
    void reset_server_saver() override { ++resets; }
    void follow(DisplayChanges changes, HWND) override {
        ++follows;
        tell = std::move(changes);
    }
};

// Host windows at fixed rectangles; the form's own window is put into them, nothing else.
struct HostWindows : WindowApi {
    std::map<HWND, QRect> windows;
    BOOL GetWindowRect(HWND window, RECT* rect) override {
        const auto it = windows.find(window);
        if (it == windows.end()) return 0;
        const QRect& r = it->second;
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return 1;
    }
    LONG GetWindowLongA(HWND, int) override { return 0; }
    LONG SetWindowLongA(HWND, int, LONG) override { return 0; }
    HWND SetParent(HWND, HWND) override { return 0; }
    BOOL PostMessageA(HWND, UINT, WPARAM, LPARAM) override { return 1; }
};

bool within_seconds(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents();
    return condition();
}

void press_key_on(FocusBox* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

}  // namespace

TEST(Form1, StartHidesThePointerTakesPositionsThenRaisesTheWindowTopmost) {
    SaverOption option;
    option.BgmName = "song.wav";
    auto cursor = std::make_unique<FakeCursorApi>();
    FakeCursorApi* api = cursor.get();
    api->count = 2;
    MciLog mci_log;
    QPointer<Form1> form = new Form1(option, screen_run(), std::move(cursor), std::make_unique<CountingMci>(&mci_log));
    form->set_form1();
    EXPECT_FALSE(form->isVisible()) << "shown only once the movie's start is over";
    ASSERT_TRUE(within_seconds([&] { return form->isVisible(); }));

    EXPECT_EQ(api->count, -1);
    EXPECT_EQ(api->calls, (std::vector<std::string>{"hide", "hide", "hide", "caret", "cursor", "setwindowpos"}));
    EXPECT_EQ(api->raised, static_cast<HWND>(form->winId()));
    EXPECT_EQ(api->insert_after, HWND_TOPMOST);
    EXPECT_EQ(api->flags, 0x53u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(form->windowTitle(), "SAVER Screen");
    ASSERT_TRUE(within_seconds([&] { return mci_log.now().size() >= 2; }));
    EXPECT_EQ(mci_log.now()[1], "play bgm notify");

    bool unloading = false;
    QObject::connect(form, &Form1::unloading, [&] { unloading = true; });
    press_key_on(form->findChild<FocusBox*>());
    EXPECT_TRUE(unloading);
    EXPECT_EQ(api->count, 0) << "the pointer is shown again";
    EXPECT_TRUE(within_seconds([&] { return mci_log.now().back() == "close bgm"; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the form is gone";
}

TEST(Form1, HandlersDoNothingOutsideSaverMode) {
    SaverOption option;
    SaverRun run = screen_run();
    run.saver_mode = false;
    auto cursor = std::make_unique<FakeCursorApi>();
    FakeCursorApi* api = cursor.get();
    MciLog mci_log;
    Form1 form(option, run, std::move(cursor), std::make_unique<CountingMci>(&mci_log));
    form.set_form1();
    press_key_on(form.findChild<FocusBox*>());
    EXPECT_FALSE(form.unloaded());
    EXPECT_EQ(api->count, -1);
}

TEST(Form1, PointerMotionIsComparedAsItComesOverAnyOfItsWindows) {
    SaverOption option;
    auto cursor = std::make_unique<FakeCursorApi>();
    FakeCursorApi* api = cursor.get();
    api->cursor = {200, 100};
    MciLog mci_log;
    QPointer<Form1> form = new Form1(option, screen_run(), std::move(cursor), std::make_unique<CountingMci>(&mci_log));
    form->set_form1();
    QWidget* movie = form->findChild<MediaPlayer*>();
    ASSERT_NE(movie, nullptr);
    auto motion_on = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(205, 105), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    };

    // What a window mapping under a still pointer makes: the position has not changed.
    motion_on(movie);
    motion_on(form);
    EXPECT_FALSE(form->unloaded());
    EXPECT_EQ(api->count, -1);

    api->cursor.x += 1;
    motion_on(movie);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->unloaded()) << "one pixel, seen without waiting for the tick";
    EXPECT_EQ(api->count, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Form1, CoversEveryMonitorLaysOutOnThePrimaryAndFollowsWhatTheDisplayTells) {
    SaverOption option;
    option.PlaySize = 3;
    option.Strflg = 1;
    option.LblStr = "caption";
    option.LblPos = 0;
    MciLog mci_log;
    QPointer<Form1> form =
        new Form1(option, screen_run(), std::make_unique<FakeCursorApi>(), std::make_unique<CountingMci>(&mci_log));
    auto display = std::make_unique<FakeDisplay>();
    FakeDisplay* api = display.get();
    form->use_display(std::move(display));
    form->set_form1();
    ASSERT_TRUE(within_seconds([&] { return form->isVisible(); }));

    EXPECT_EQ(form->geometry(), QRect(0, 0, 3200, 1080));
    const auto* label = form->findChild<CaptionLabel*>();
    auto* movie = form->findChild<MediaPlayer*>();
    ASSERT_GT(label->height(), 0);
    EXPECT_EQ(label->pos(), QPoint(1280, 0)) << "the caption in the primary's top-left corner";
    EXPECT_EQ(movie->geometry(), QRect(1280, label->height(), 1920, 1080 - label->height()))
        << "full screen is the primary monitor, below the caption";
    EXPECT_EQ(api->resets, 1) << "the server's saver turned off at the start";
    ASSERT_EQ(api->follows, 1);
    ASSERT_TRUE(api->tell.desktop && api->tell.asleep);

    // Nothing told, nothing asked: the form does not look at the display on a timer.
    const int asked = api->questions;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(api->questions, asked);

    api->asleep_now = true;
    api->tell.asleep();
    EXPECT_TRUE(movie->Paused());
    api->asleep_now = false;
    api->tell.asleep();
    EXPECT_FALSE(movie->Paused());

    // The primary monitor moved to the left and grew: the cover and the layout follow.
    api->now = {
        QRect(0, 0, 3840, 1200), QRect(0, 0, 2560, 1200), {QRect(0, 0, 2560, 1200), QRect(2560, 0, 1280, 1024)}};
    api->tell.desktop();
    EXPECT_EQ(form->geometry(), QRect(0, 0, 3840, 1200));
    EXPECT_EQ(label->pos(), QPoint(0, 0));
    EXPECT_EQ(movie->geometry(), QRect(0, label->height(), 2560, 1200 - label->height()));
    EXPECT_EQ(api->resets, 1) << "and never again";

    // Told after the end (the display's calls are queued), the form does nothing more.
    press_key_on(form->findChild<FocusBox*>());
    ASSERT_TRUE(form->unloaded());
    const int at_end = api->questions;
    api->tell.desktop();
    api->tell.asleep();
    EXPECT_EQ(api->questions, at_end);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// The loop check wakes the program only while music plays: from a successful start to the
// exit sequence's stop, and there it plays an ended file again.
TEST(Form1, TheMusicsLoopCheckRunsOnlyWhileMusicPlays) {
    struct Case {
        const char* music;
        bool open_fails;
        bool checked;
    } cases[] = {{"", false, false}, {"song.wav", true, false}, {"song.wav", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music + std::string(c.open_fails ? " that fails to open" : ""));
        SaverOption option;
        option.BgmName = c.music;
        MciLog mci_log;
        QPointer<Form1> form = new Form1(option, screen_run(), std::make_unique<FakeCursorApi>(),
                                         std::make_unique<CountingMci>(&mci_log, c.open_fails));
        auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer2"));
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->isActive()) << "not before the music starts";
        form->set_form1();
        ASSERT_TRUE(within_seconds([&] { return form->isVisible(); }));
        // The music starts on its own thread, which tells the form what it did.
        if (c.checked) {
            EXPECT_TRUE(within_seconds([&] { return timer->isActive(); })) << "on once the music plays";
            EXPECT_EQ(timer->interval(), 100);
            EXPECT_TRUE(within_seconds([&] {
                const auto log = mci_log.now();
                return log.back() == "play bgm notify" && log.size() > 4;
            })) << "an ended file is played again";
            const auto log = mci_log.now();
            EXPECT_NE(std::find(log.begin(), log.end(), "seek bgm to start"), log.end());
        }
        if (!c.checked) {
            // The open is the music's first command; what came of it is told right after.
            if (c.music[0]) {
                ASSERT_TRUE(within_seconds([&] { return !mci_log.now().empty(); }));
            }
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_FALSE(timer->isActive()) << "never on without music";
        }
        press_key_on(form->findChild<FocusBox*>());
        ASSERT_TRUE(form->unloaded());
        EXPECT_FALSE(timer->isActive()) << "stopped with the music";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
}

// A movie whose natural size the player learns only after its wait (here no file at all,
// so the layout is made with the player's design size): when the size arrives, the
// layout is the one it would have had, caption room included.
TEST(Form1, ANaturalSizeThatComesLateIsLaidOutAsIfInTime) {
    struct Case {
        std::int16_t play_size;
        std::int16_t caption;
        QRect (*movie)(int label_h);
    } cases[] = {
        {1, 0, [](int) { return QRect(160, 120, 320, 240); }},
        {0, 0, [](int) { return QRect(240, 180, 160, 120); }},
        {3, 1, [](int label_h) { return QRect(0, label_h, 640, 480 - label_h); }},  // caption at the top right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play_size);
        SaverOption option;
        option.PlaySize = c.play_size;
        option.Strflg = c.caption;
        option.LblStr = "caption";
        option.LblPos = 1;
        MciLog mci_log;
        Form1 form(option, screen_run(), std::make_unique<FakeCursorApi>(), std::make_unique<CountingMci>(&mci_log));
        form.set_form1();
        auto* movie = form.findChild<MediaPlayer*>();
        emit movie->naturalSizeArrived(QSize(320, 240));
        EXPECT_EQ(movie->geometry(), c.movie(form.findChild<CaptionLabel*>()->height()));
    }
}

// A host runs one saver per monitor: only the one over the primary monitor's centre plays
// the music and the movie's sound; the others open no music and mute the movie.
TEST(Form1, OfAHostsSaversOnlyTheOneOnThePrimaryMonitorIsHeard) {
    struct Case {
        const char* what;
        QRect host;
        bool heard;
    } cases[] = {
        {"the primary monitor's window", QRect(1280, 0, 1920, 1080), true},
        {"the other monitor's window", QRect(0, 0, 1280, 1024), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaverOption option;
        option.BgmName = "song.wav";
        SaverRun run = screen_run();
        run.saver_mode = false;
        HostWindows hosts;
        const HWND host = 0x400008;
        hosts.windows[host] = c.host;
        MciLog mci_log;
        Form1 form(option, run, std::make_unique<FakeCursorApi>(), std::make_unique<CountingMci>(&mci_log));
        form.use_display(std::make_unique<FakeDisplay>());
        form.show_in_host(host, hosts);
        // The music opens on its own thread: heard once its first command arrives there.
        if (c.heard) {
            EXPECT_TRUE(within_seconds([&] { return !mci_log.now().empty(); })) << "music";
        } else {
            for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_TRUE(mci_log.now().empty()) << "music";
        }
        EXPECT_EQ(form.findChild<MediaPlayer*>()->Mute(), !c.heard) << "the movie's sound";
        EXPECT_EQ(form.windowTitle(), "SAVER Screen (hosted)");
    }
}
