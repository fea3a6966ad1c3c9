// Form1's start and exit sequences on the offscreen toolkit, with the cursor calls and the
// music service recorded.
#include "saver/form1.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "fake_cursor_api.h"
#include "mci/mci.h"
#include "player/media_player.h"
#include "saver/focus_box.h"

using namespace glimmerfen;
using glimmerfen::test::FakeCursorApi;

namespace {

struct CountingMci : MciService {
    std::vector<std::string>* sent;
    explicit CountingMci(std::vector<std::string>* log) : sent(log) {}
    MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND) override {
        sent->push_back(command);
        if (reply && capacity) reply[0] = '\0';
        return 0;
    }
    bool mciExecute(const char* command) override {
        sent->push_back(command);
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
    std::vector<std::string> mci_log;
    QPointer<Form1> form = new Form1(option, screen_run(), std::move(cursor), std::make_unique<CountingMci>(&mci_log));
    form->set_form1();

    EXPECT_EQ(api->count, -1);
    EXPECT_EQ(api->calls, (std::vector<std::string>{"hide", "hide", "hide", "caret", "cursor", "setwindowpos"}));
    EXPECT_EQ(api->raised, static_cast<HWND>(form->winId()));
    EXPECT_EQ(api->insert_after, HWND_TOPMOST);
    EXPECT_EQ(api->flags, 0x53u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(form->windowTitle(), "SAVER Screen");
    ASSERT_EQ(mci_log.size(), 2u);
    EXPECT_EQ(mci_log[1], "play bgm notify");

    bool unloading = false;
    QObject::connect(form, &Form1::unloading, [&] { unloading = true; });
    press_key_on(form->findChild<FocusBox*>());
    EXPECT_TRUE(unloading);
    EXPECT_EQ(api->count, 0) << "the pointer is shown again";
    EXPECT_EQ(mci_log.back(), "close bgm");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the form is gone";
}

TEST(Form1, HandlersDoNothingOutsideSaverMode) {
    SaverOption option;
    SaverRun run = screen_run();
    run.saver_mode = false;
    auto cursor = std::make_unique<FakeCursorApi>();
    FakeCursorApi* api = cursor.get();
    std::vector<std::string> mci_log;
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
    std::vector<std::string> mci_log;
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
