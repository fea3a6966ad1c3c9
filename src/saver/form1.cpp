#include "form1.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "caption_label.h"
#include "caption_text.h"
#include "desktop/cursor_api.h"
#include "desktop/display_api.h"
#include "focus_box.h"
#include "mci/mci.h"
#include "move_ctl.h"
#include "output_covers.h"
#include "platform/colour_value.h"
#include "platform/toolkit.h"
#include "platform/windowing_system.h"
#include "player/media_player.h"
#include "rules/cursor_count.h"
#include "rules/pixels16.h"
#include "rules/play_layout.h"
#include "rules/twips.h"
#include "saver_window.h"

namespace glimmerfen {
namespace {

// Design sizes are in twips; controls on Form1 are placed in pixels.
QSize design_size(int w_twips, int h_twips) {
    return {twips_to_pixels(w_twips, twips_per_pixel_x()), twips_to_pixels(h_twips, twips_per_pixel_y())};
}

}  // namespace

Form1::Form1(const SaverOption& option, const SaverRun& run, std::unique_ptr<CursorApi> cursor,
             std::unique_ptr<MciService> mci)
    : option_(option),
      run_(run),
      cursor_(std::move(cursor)),
      music_(std::move(mci), QString::fromStdString(option.BgmName)),
      watch_(*cursor_, music_, [this] { unload(); }) {
    prepare_saver_window(*this);
    QFont design_font(QStringLiteral("System"));
    design_font.setPointSizeF(13.5);
    setFont(design_font);

    Timer3.setInterval(500);
    connect(&Timer3, &QTimer::timeout, this, [this] { set_caption(); });
    Timer2.setInterval(100);
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setParent(this);  // a member still: it goes before the children are deleted
    connect(&Timer2, &QTimer::timeout, this, [this] {
        if (!option_.BgmName.empty()) music_.bgm_ctl(BgmControl::loop_check);
    });
    // Told on the music's thread, posted here: Form1 outlives every notice, since the music
    // tells nobody once its destructor (a member's, before the form's own) has begun.
    music_.on_music_state([this](bool playing) {
        QMetaObject::invokeMethod(
            this,
            [this, playing] {
                if (playing && !unloaded_)
                    Timer2.start();
                else
                    Timer2.stop();
            },
            Qt::QueuedConnection);
    });
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (run_.saver_mode) watch_.check_exit(0);
    });

    picfocus = new FocusBox(this);
    picfocus->setGeometry(QRect(QPoint(0, 0), design_size(15, 165)));
    connect(picfocus, &FocusBox::keyDown, this, [this] {
        if (run_.saver_mode) watch_.check_exit(1);
    });

    lbl_Show = new CaptionLabel(this, QStringLiteral("Label1"), design_size(645, 270));
    lbl_Show->hide();

    // The player's design settings: it starts by itself, takes the movie's natural size,
    // repeats without end and fills its own rectangle (its defaults); silent until init_dat
    // gives it the stored volume.
    MediaPlayer1 = new MediaPlayer(this);
    MediaPlayer1->setGeometry(QRect(QPoint(0, 0), design_size(3585, 2685)));
    MediaPlayer1->setAutoSize(true);
    MediaPlayer1->setVolume(-10000);
    connect(MediaPlayer1, &MediaPlayer::naturalSizeArrived, this, &Form1::place_late_movie);
    connect(MediaPlayer1, &MediaPlayer::openSettled, this, &Form1::movie_settled);
    // The first size told, the container's, is the picture's but for a file that misstates
    // it: the window is shown with it. Shown before mpv sets its output up, the window takes
    // the first frame as it is drawn; shown after, it waits for mpv to draw it again.
    connect(MediaPlayer1, &MediaPlayer::naturalSizeArrived, this, &Form1::movie_settled);

    // Pointer motion over any of the saver's windows, the movie's and the caption's among
    // them, is checked as it comes rather than at the next tick. The tick stays: it also
    // sees the caret, and motion over another client's window.
    qApp->installEventFilter(this);

    Timer1.start();
}

Form1::~Form1() {
    // Ended from outside (a host's SIGTERM leaves the event loop): the screen is given back
    // before anything that may be held up (a player's or the music's thread stuck in a
    // file system), and the music still goes through its stop, as on every exit.
    if (unloaded_) return;
    unloaded_ = true;
    give_back_screen();
    emit unloading();
    music_.bgm_ctl(BgmControl::stop);
}

void Form1::use_display(std::unique_ptr<DisplayApi> display) { display_ = std::move(display); }

void Form1::when_unloading(std::function<void()> then) { connect(this, &Form1::unloading, this, std::move(then)); }

void Form1::set_form1() {
    if (on_wayland()) {
        set_form1_on_wayland();
        return;
    }
    setWindowState(Qt::WindowNoState);
    // The cover is the X screen's size in pixels, exactly: twips per pixel is not a whole
    // number at every DPI, and a size in twips would leave strips of the desktop uncovered
    // or spill over its edges.
    stage_ = display_ ? cover_stage(display_->desktop())
                      : Stage{QRect(0, 0, run_.win_width, run_.win_height), QRect(0, 0, run_.scr_w, run_.scr_h), 1};
    const QRect cover = stage_.window;
    // Parked at the bottom-right corner, wholly off the screen, so the window is never seen
    // before it covers the screen.
    setGeometry(QRect(cover.bottomRight() + QPoint(1, 1), cover.size()));
    move_ctl(*picfocus, 30, 30, -50, 0);
    show();
    picfocus->setFocus();
    hide();
    move(cover.topLeft());

    hide_cursor_for_run(*cursor_);
    watch_.take_first_positions();

    init_dat();
    if (movie_settled_)
        show_saver();
    else
        show_pending_ = true;
}

void Form1::movie_settled() {
    movie_settled_ = true;
    // An input while the movie was opening has ended the saver already.
    if (!show_pending_ || unloaded_) return;
    show_pending_ = false;
    show_saver();
}

void Form1::show_saver() {
    // Started by the server's own saver (xss-lock), the saver would stay behind its blanking.
    // Once only: later, the server's timer and the power settings blank the display again.
    if (display_) display_->reset_server_saver();
    show();  // the toolkit gives the focus back to picfocus
    cursor_->SetWindowPos(static_cast<HWND>(winId()), HWND_TOPMOST, 0, 0, 0, 0,
                          SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    take_keyboard(*picfocus);
    give_program_icon(*this);
    start_following(0, nullptr);
}

void Form1::init_dat() {
    give_background(*this, colour_from_value(option_.BGColor));

    if (option_.Muteflg != 0 || silent_) MediaPlayer1->setMute(true);
    MediaPlayer1->setVolume(option_.MovVol);
    // Returns at once; the natural size comes to place_late_movie.
    MediaPlayer1->setFileName(QString::fromStdString(option_.MovName));
    nat_w_ = pixels16(MediaPlayer1->width());
    nat_h_ = pixels16(MediaPlayer1->height());
    MediaPlayer1->setAutoSize(false);

    caption_on_ = (option_.Dateflg | option_.Timeflg | option_.Strflg) != 0;
    if (caption_on_) setup_caption();
    place_controls();
    laid_out_ = true;

    // The loop check runs while the music plays (the music's thread tells when it starts
    // and stops); the exit sequence stops the music and then the timer.
    if (!option_.BgmName.empty() && !silent_) music_.bgm_ctl(BgmControl::start);
}

void Form1::place_late_movie(const QSize& natural) {
    // The layout was made with the player's design size while the movie opened (25-160 ms
    // from a local disk, seconds from a slow share). Made again with the natural size,
    // caption room included, the screen is as if the size had been known from the start.
    nat_w_ = pixels16(natural.width());
    nat_h_ = pixels16(natural.height());
    if (laid_out_) place_controls();
}

void Form1::setup_caption() {
    set_caption();
    lbl_Show->setColours(colour_from_value(option_.LblColor), colour_from_value(option_.LblBColor));
    lbl_Show->show();
    // The caption is a window of its own above the movie's where they overlap.
    lbl_Show->raise();
    if (option_.Timeflg != 0) Timer3.start();
}

void Form1::apply_caption_font() {
    QFont f = lbl_Show->font();
    f.setFamily(QString::fromStdString(option_.LblFontName));
    // A size the toolkit cannot take (0 or less) leaves the label at the window's own size.
    f.setPointSizeF((option_.LblFontSize > 0 ? option_.LblFontSize : font().pointSizeF()) * stage_.scale);
    // Bold and italic are only ever switched on: the label starts plain.
    if (option_.LblFontBold != 0) f.setBold(true);
    if (option_.LblFontItalic != 0) f.setItalic(true);
    lbl_Show->setFont(f);
}

void Form1::place_controls() {
    const QPoint origin = stage_.screen.topLeft();
    const double scale = stage_.scale;
    auto scaled = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    const std::int16_t scr_w = pixels16(stage_.screen.width()), scr_h = pixels16(stage_.screen.height());

    // Unset values keep the natural size and the screen's top-left corner.
    const PlayerPlacement place = play_size_placement(option_.PlaySize, nat_w_, nat_h_, scr_w, scr_h);
    QRect movie(origin, QSize(scaled(nat_w_), scaled(nat_h_)));
    if (place.width) movie.setWidth(scaled(*place.width));
    if (place.height) movie.setHeight(scaled(*place.height));
    if (place.left) movie.moveLeft(origin.x() + scaled(*place.left));
    if (place.top) movie.moveTop(origin.y() + scaled(*place.top));

    if (caption_on_) {
        apply_caption_font();
        // The corner of the screen as drawn: the label's size is already the drawn one.
        const LabelPlacement corner = caption_corner(option_.LblPos, lbl_Show->width(), lbl_Show->height(),
                                                     pixels16(scaled(scr_w)), pixels16(scaled(scr_h)));
        lbl_Show->place_at({origin.x() + (corner.left ? static_cast<int>(std::lround(*corner.left)) : 0),
                            origin.y() + (corner.top ? static_cast<int>(std::lround(*corner.top)) : 0)});
        if (option_.PlaySize == 3) {
            const FullScreenRoom room = full_screen_room(option_.LblPos, movie.height(), lbl_Show->height());
            movie.setHeight(static_cast<int>(std::lround(room.height)));
            if (room.top) movie.moveTop(origin.y() + static_cast<int>(std::lround(*room.top)));
        }
    }
    MediaPlayer1->place(movie);
}

void Form1::set_caption() {
    // Built whole before the label takes it: the caption is never seen half-built, and the
    // label is not taken off the screen between two texts.
    const QString text = caption_text(option_, [] { return QDateTime::currentDateTime(); });
    lbl_Show->setText(text);
    lbl_Show->show();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // A window that maps under a still pointer makes a motion event too: the positions are
    // compared as at a tick, so only a real movement ends the saver.
    if (event->type() == QEvent::MouseMove && run_.saver_mode && !unloaded_) watch_.check_exit(0);
    return QWidget::eventFilter(watched, event);
}

bool Form1::on_bare_window(const QPointF& pos) const { return childAt(pos.toPoint()) == nullptr; }

void Form1::mousePressEvent(QMouseEvent* event) {
    // Clicks on the movie or the caption belong to those controls, even when they are passed
    // on to the window.
    pressed_on_bare_window_ = on_bare_window(event->position());
    event->accept();
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click = pressed_on_bare_window_ && on_bare_window(event->position());
    pressed_on_bare_window_ = false;
    if (click && run_.saver_mode) watch_.check_exit(1);
}

void Form1::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    give_back_screen();
    emit unloading();
    // The caller is one of this form's own handlers: the object goes once it has returned.
    deleteLater();
}

void Form1::give_back_screen() {
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    picfocus->releaseKeyboard();
    if (covers_) covers_->close_all();
    hide();
}

}  // namespace glimmerfen
