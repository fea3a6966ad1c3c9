#include "form1.h"

#include <QDateTime>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "caption_label.h"
#include "caption_text.h"
#include "cursor_count.h"
#include "focus_box.h"
#include "mci/mci.h"
#include "move_ctl.h"
#include "platform/colour_value.h"
#include "platform/toolkit.h"
#include "play_layout.h"
#include "player/media_player.h"
#include "saver_window.h"
#include "x11/cursor_api.h"

namespace glimmerfen {
namespace {

// A control's size as the 16-bit pixel count of the layout. Widget sizes never leave that
// range on X11 (a window is at most 32767 pixels wide), so this only guards the type.
std::int16_t size16(int pixels) { return static_cast<std::int16_t>(std::clamp(pixels, -32768, 32767)); }

// Design sizes are in twips; controls on Form1 are placed in pixels.
QSize design_size(int w_twips, int h_twips) {
    return {static_cast<int>(std::lround(w_twips / twips_per_pixel_x())),
            static_cast<int>(std::lround(h_twips / twips_per_pixel_y()))};
}

}  // namespace

Form1::Form1(const SaverOption& option, const SaverRun& run, std::unique_ptr<CursorApi> cursor,
             std::unique_ptr<MciService> mci)
    : option_(option),
      run_(run),
      cursor_(std::move(cursor)),
      mci_(std::move(mci)),
      music_(*mci_, option.BgmName),
      watch_(*cursor_, music_, [this] { unload(); }) {
    prepare_saver_window(*this);
    QFont design_font(QStringLiteral("System"));
    design_font.setPointSizeF(13.5);
    setFont(design_font);

    Timer3.setInterval(500);
    connect(&Timer3, &QTimer::timeout, this, [this] { set_caption(); });
    Timer2.setInterval(100);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        if (!option_.BgmName.isEmpty()) music_.bgm_ctl(BgmPlayer::loop_check);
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

    lbl_Show = new CaptionLabel(this);
    lbl_Show->setText(QStringLiteral("Label1"));
    lbl_Show->hide();

    // The player's design settings: it starts by itself, takes the movie's natural size,
    // repeats without end and fills its own rectangle (its defaults); silent until init_dat
    // gives it the stored volume.
    MediaPlayer1 = new MediaPlayer(this);
    MediaPlayer1->setGeometry(QRect(QPoint(0, 0), design_size(3585, 2685)));
    MediaPlayer1->setAutoSize(true);
    MediaPlayer1->setVolume(-10000);
    connect(MediaPlayer1, &MediaPlayer::naturalSizeArrived, this, &Form1::place_late_movie);

    Timer2.start();
    Timer1.start();
}

Form1::~Form1() {
    // Ended from outside (a host's SIGTERM leaves the event loop): the music still goes
    // through its stop, as on every exit.
    if (!unloaded_) music_.bgm_ctl(BgmPlayer::stop);
}

void Form1::set_form1() {
    setWindowState(Qt::WindowNoState);
    // Twips beyond 16 bits (screens wider than 2184 pixels at 15 twips a pixel) are kept in
    // 32 bits instead of failing the conversion.
    const auto width = static_cast<std::int32_t>(std::lround(run_.win_width * twips_per_pixel_x()));
    const auto height = static_cast<std::int32_t>(std::lround(run_.win_height * twips_per_pixel_y()));
    // Parked at the bottom-right corner, wholly off the screen, so the window is never seen
    // before it covers the screen.
    move_ctl(*this, width, height, width, height);
    move_ctl(*picfocus, 30, 30, -50, 0);
    show();
    picfocus->setFocus();
    hide();
    move(twips_to_pixels_x(run_.win_left), twips_to_pixels_y(run_.win_top));

    hide_cursor_for_run(*cursor_);
    watch_.take_first_positions();

    init_dat();
    // The player may have handled events while it opened the movie: an input in that time
    // has already ended the saver.
    if (unloaded_) return;

    show();  // the toolkit gives the focus back to picfocus
    cursor_->SetWindowPos(static_cast<HWND>(winId()), HWND_TOPMOST, 0, 0, 0, 0,
                          SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    take_keyboard(*picfocus);
}

void Form1::init_dat() {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour_from_value(option_.BGColor));
    setPalette(p);

    if (option_.Muteflg != 0) MediaPlayer1->setMute(true);
    MediaPlayer1->setVolume(option_.MovVol);
    MediaPlayer1->setFileName(option_.MovName);
    place_movie();

    if (caption_shown()) setup_caption();

    if (!option_.BgmName.isEmpty()) music_.bgm_ctl(BgmPlayer::start);
}

bool Form1::caption_shown() const { return (option_.Dateflg | option_.Timeflg | option_.Strflg) != 0; }

void Form1::place_movie() {
    const std::int16_t nat_w = size16(MediaPlayer1->width());
    const std::int16_t nat_h = size16(MediaPlayer1->height());
    MediaPlayer1->setAutoSize(false);

    const PlayerPlacement place = play_size_placement(option_.PlaySize, nat_w, nat_h, run_.scr_w, run_.scr_h);
    if (place.width) MediaPlayer1->resize(*place.width, MediaPlayer1->height());
    if (place.height) MediaPlayer1->resize(MediaPlayer1->width(), *place.height);
    if (place.left) MediaPlayer1->move(*place.left, MediaPlayer1->y());
    if (place.top) MediaPlayer1->move(MediaPlayer1->x(), *place.top);
}

void Form1::place_late_movie(const QSize& natural) {
    // The movie took longer to open than the player waits (a slow share, a disk spinning
    // up): the layout was made with the player's design size. Made again from the player
    // as it would have been (its design place, the natural size taken), the screen ends
    // as if the size had come in time; the caption keeps its corner.
    MediaPlayer1->setGeometry(QRect(QPoint(0, 0), natural));
    place_movie();
    if (caption_shown()) make_caption_room();
}

void Form1::make_caption_room() {
    if (option_.PlaySize != 3) return;
    const FullScreenRoom room = full_screen_room(option_.LblPos, MediaPlayer1->height(), lbl_Show->height());
    MediaPlayer1->resize(MediaPlayer1->width(), static_cast<int>(std::lround(room.height)));
    if (room.top) MediaPlayer1->move(MediaPlayer1->x(), static_cast<int>(std::lround(*room.top)));
}

void Form1::setup_caption() {
    set_caption();
    QFont f = lbl_Show->font();
    f.setFamily(option_.LblFontName);
    lbl_Show->setFont(f);
    // A size the toolkit cannot take (0 or less) leaves the label's size as it was.
    if (option_.LblFontSize > 0) f.setPointSizeF(option_.LblFontSize);
    lbl_Show->setFont(f);
    // Bold and italic are only ever switched on: the label starts plain.
    if (option_.LblFontBold != 0) f.setBold(true);
    if (option_.LblFontItalic != 0) f.setItalic(true);
    lbl_Show->setFont(f);

    const LabelPlacement corner =
        caption_corner(option_.LblPos, lbl_Show->width(), lbl_Show->height(), run_.scr_w, run_.scr_h);
    if (corner.left) lbl_Show->move(static_cast<int>(std::lround(*corner.left)), lbl_Show->y());
    if (corner.top) lbl_Show->move(lbl_Show->x(), static_cast<int>(std::lround(*corner.top)));
    lbl_Show->setColours(colour_from_value(option_.LblColor), colour_from_value(option_.LblBColor));
    lbl_Show->show();
    // The caption is a window of its own above the movie's where they overlap.
    lbl_Show->raise();
    if (option_.Timeflg != 0) Timer3.start();

    make_caption_room();
}

void Form1::set_caption() {
    // Built whole before the label takes it: the caption is never seen half-built, and the
    // label is not taken off the screen between two texts.
    const QString text = caption_text(option_, [] { return QDateTime::currentDateTime(); });
    lbl_Show->setText(text);
    lbl_Show->show();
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
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    picfocus->releaseKeyboard();
    hide();
    emit unloading();
    // The caller is one of this form's own handlers: the object goes once it has returned.
    deleteLater();
}

}  // namespace glimmerfen
