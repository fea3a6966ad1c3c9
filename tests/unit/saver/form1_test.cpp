// Form1's start and exit sequences on the offscreen toolkit, with the cursor calls and the
// music service recorded.
#include "saver/form1.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <chrono>
#include <mutex>

#include "fake_cursor_api.h"
#include "mci/mci.h"
#include "player/media_player.h"
#include "saver/caption_label.h"
#include "saver/focus_box.h"
#include "desktop/display_api.h"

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

struct CountingMci : MciService {
    MciLog* sent;
    explicit CountingMci(MciLog* log) : sent(log) {}
    MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND) override {
        sent->add(command);
        if (reply && capacity) reply[0] = '\0';
        return 0;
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

// Two monitors, the primary one on the right; the display asleep when the test says.
struct FakeDisplay : DisplayApi {
    bool* asleep_now;
    int* resets;
    FakeDisplay(bool* asleep, int* reset_count) : asleep_now(asleep), resets(reset_count) {}
    Desktop desktop() override {
        return {
            QRect(0, 0, 3200, 1080), QRect(1280, 0, 1920, 1080), {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}};
    }
    bool asleep() override { return *asleep_now; }
    void reset_server_saver() override { ++*resets; }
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

TEST(Form1, CoversEveryMonitorLaysOutOnThePrimaryAndRestsWhileTheDisplaySleeps) {
    SaverOption option;
    option.PlaySize = 3;
    option.Strflg = 1;
    option.LblStr = "caption";
    option.LblPos = 0;
    bool asleep = false;
    int resets = 0;
    MciLog mci_log;
    QPointer<Form1> form =
        new Form1(option, screen_run(), std::make_unique<FakeCursorApi>(), std::make_unique<CountingMci>(&mci_log));
    form->use_display(std::make_unique<FakeDisplay>(&asleep, &resets));
    form->set_form1();
    ASSERT_TRUE(within_seconds([&] { return form->isVisible(); }));

    EXPECT_EQ(form->geometry(), QRect(0, 0, 3200, 1080));
    const auto* label = form->findChild<CaptionLabel*>();
    auto* movie = form->findChild<MediaPlayer*>();
    ASSERT_GT(label->height(), 0);
    EXPECT_EQ(label->pos(), QPoint(1280, 0)) << "the caption in the primary's top-left corner";
    EXPECT_EQ(movie->geometry(), QRect(1280, label->height(), 1920, 1080 - label->height()))
        << "full screen is the primary monitor, below the caption";
    EXPECT_EQ(resets, 1) << "the server's saver turned off at the start";

    asleep = true;
    EXPECT_TRUE(within_seconds([&] { return movie->Paused(); }));
    asleep = false;
    EXPECT_TRUE(within_seconds([&] { return !movie->Paused(); }));
    EXPECT_EQ(resets, 1) << "and never again";
    delete form.data();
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
