#pragma once
// Form1: the screen saver's window. It covers the screen, plays the movie through
// MediaPlayer1, shows the caption in lbl_Show, holds the keyboard in picfocus and runs the
// three timers: Timer1 the activity watch, Timer2 the music's loop check, Timer3 the clock.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "activity_watch.h"
#include "music/bgm_player.h"
#include "platform/win_types.h"
#include "saver_run.h"
#include "settings/saver_option.h"

namespace glimmerfen {

class CaptionLabel;
class CursorApi;
class FocusBox;
class MciService;
class MediaPlayer;
class WindowApi;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // Loading the form: the controls with their design settings, Timer1 and Timer2 running.
    // `option` is the process's settings record; it outlives the form.
    Form1(const SaverOption& option, const SaverRun& run, std::unique_ptr<CursorApi> cursor,
          std::unique_ptr<MciService> mci);
    ~Form1() override;

    // The start sequence: sized and parked off the screen, focus, the pointer hidden, the
    // first positions, init_dat, then shown full screen above the other windows.
    void set_form1();
    // The movie, the caption and the music, laid out once while the window is hidden.
    void init_dat();

    // Under a screen-saver host of the desktop (XScreenSaver and the like): the same picture,
    // drawn inside the host's window and following its size. Input, the pointer and the end
    // are the host's: no activity watch (the run is not in saver mode), no cursor change, no
    // keyboard grab, nothing raised. `windows` must outlive the form.
    void show_in_host(HWND host, WindowApi& windows);

    bool unloaded() const { return unloaded_; }

signals:
    // The form is gone: its window is closed and its object is about to be deleted.
    void unloading();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void set_caption();
    // The steps of init_dat that depend on the movie's natural size: the player placed by
    // PlaySize, and at full screen the room made for a caption.
    void place_movie();
    void make_caption_room();
    bool caption_shown() const;
    void place_late_movie(const QSize& natural);
    void setup_caption();
    void unload();
    bool on_bare_window(const QPointF& pos) const;

    const SaverOption& option_;
    const SaverRun run_;
    std::unique_ptr<CursorApi> cursor_;
    std::unique_ptr<MciService> mci_;
    BgmPlayer music_;
    ActivityWatch watch_;

    QTimer Timer3;
    QTimer Timer2;
    QTimer Timer1;
    FocusBox* picfocus;
    CaptionLabel* lbl_Show;
    MediaPlayer* MediaPlayer1;

    QTimer follow_host_;  // keeps the form the size of the host's window
    bool pressed_on_bare_window_ = false;
    bool unloaded_ = false;
};

}  // namespace glimmerfen
