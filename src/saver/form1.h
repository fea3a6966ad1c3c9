#pragma once
// Form1: the screen saver's window. It covers the screen, plays the movie through
// MediaPlayer1, shows the caption in lbl_Show, holds the keyboard in picfocus and runs the
// three timers: Timer1 the activity watch, Timer2 the music's loop check (only while music
// plays: without it the program would wake ten times a second for nothing), Timer3 the clock.
#include <QTimer>
#include <functional>
#include <memory>

#include "activity_watch.h"
#include "music/bgm_thread.h"
#include "rules/saver_option.h"
#include "rules/win_types.h"
#include "saver_form.h"
#include "saver_run.h"
#include "stage.h"

namespace glimmerfen {

class CaptionLabel;
class CursorApi;
class DisplayApi;
class FocusBox;
class MciService;
class MediaPlayer;
class OutputCovers;
class WindowApi;

class Form1 : public SaverForm {
    Q_OBJECT
public:
    // Loading the form: the controls with their design settings, Timer1 running.
    // `option` is the process's settings record; it outlives the form.
    Form1(const SaverOption& option, const SaverRun& run, std::unique_ptr<CursorApi> cursor,
          std::unique_ptr<MciService> mci);
    ~Form1() override;

    // The X screen's monitors and its sleep, given before the form is shown. Without it the
    // form covers the run's window, follows no change and never pauses the movie.
    void use_display(std::unique_ptr<DisplayApi> display) override;

    // The start sequence: sized and parked off the screen, focus, the pointer hidden, the
    // first positions, init_dat, then shown full screen above the other windows.
    void set_form1() override;
    // The movie, the caption and the music, laid out once while the window is hidden.
    void init_dat();

    // Under a screen-saver host of the desktop (XScreenSaver and the like): the same picture,
    // drawn inside the host's window and following its size (scaled down in a window
    // smaller than its monitor). Input, the pointer and the end
    // are the host's: no activity watch (the run is not in saver mode), no cursor change, no
    // keyboard grab, nothing raised; not captioned as the saver screen, so the single-copy
    // check lets the dialog open beside a host's preview. `windows` must outlive the form.
    void show_in_host(HWND host, WindowApi& windows) override;

    bool unloaded() const override { return unloaded_; }
    void when_unloading(std::function<void()> then) override;

signals:
    // The form is gone: its window is closed and its object is about to be deleted.
    void unloading();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // On a Wayland desktop: no window can be placed or span outputs; one window per output.
    void set_form1_on_wayland();
    void show_on_primary_output();
    // The rest of the start sequence, once the movie's start is over: shown full screen,
    // raised, the keyboard taken.
    void show_saver();
    void movie_settled();
    // The windows hidden, the keyboard let go, the timers stopped: the screen is the user's.
    void give_back_screen();
    void set_caption();
    // The natural size came only after the player's wait: the layout is made again with it.
    void place_late_movie(const QSize& natural);
    void setup_caption();
    // Places the movie and the caption on the stage, from scratch: at the start and
    // whenever the stage changes.
    void place_controls();
    void apply_caption_font();
    // Follows the monitors (or the host's window) and the display's sleep as they change.
    void start_following(HWND host, WindowApi* windows);
    void follow_stage(HWND host, WindowApi* windows);
    void follow_sleep();
    void unload();
    bool on_bare_window(const QPointF& pos) const;

    const SaverOption& option_;
    const SaverRun run_;
    std::unique_ptr<CursorApi> cursor_;
    std::unique_ptr<DisplayApi> display_;
    BgmThread music_;
    ActivityWatch watch_;

    QTimer Timer3;
    QTimer Timer2;
    QTimer Timer1;
    FocusBox* picfocus;
    CaptionLabel* lbl_Show;
    MediaPlayer* MediaPlayer1;

    OutputCovers* covers_ = nullptr;  // the other outputs, on a Wayland desktop
    Stage stage_;
    std::int16_t nat_w_ = 0, nat_h_ = 0;  // the movie's natural size
    bool silent_ = false;  // another saver of the same host plays the sound (stage.h)
    bool caption_on_ = false;
    bool laid_out_ = false;
    // The window is shown once the movie has its size, or has given up waiting for it, as
    // the layout would otherwise change under the viewer's eyes.
    bool movie_settled_ = false;
    bool show_pending_ = false;
    bool paused_ = false;
    bool pressed_on_bare_window_ = false;
    bool unloaded_ = false;
};

}  // namespace glimmerfen
