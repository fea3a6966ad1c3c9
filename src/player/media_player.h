#pragma once
// MediaPlayer1: the movie player control, a widget over libmpv drawing into a native
// child window (on X11), or on Wayland onto a surface of its own: frames mpv renders into
// shared memory (or, where a GPU draws, onto a GL surface). It
// starts by itself when a file is set, takes the movie's natural size while AutoSize is on,
// repeats without end, stretches the picture to its own size and has no controls, menus,
// keyboard or mouse handling of its own. Only the part of its rectangle that its window
// shows is drawn.
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

#include "mpv_options.h"

namespace glimmerfen {

class MediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayer(QWidget* parent = nullptr);
    // For tests of what the control does when mpv does not take an option: `more_options`
    // are set after the control's own.
    MediaPlayer(QWidget* parent, std::span<const MpvOption> more_options);
    ~MediaPlayer() override;

    bool Mute() const;
    void setMute(bool mute);

    // Hundredths of a decibel: 0 is the loudest, -10000 silent.
    std::int32_t Volume() const;
    void setVolume(std::int32_t hundredths_of_db);

    bool AutoSize() const;
    void setAutoSize(bool on);

    // Moves and sizes the control, its own window at once also while it is hidden: the toolkit
    // would put a hidden native window's size off, and mpv reads the size of the window it
    // draws in from the X server; a movie still opening shows the control's black there.
    void place(const QRect& geometry);

    QString FileName() const;
    // Opens the file and starts it, never waiting for it: the file is opened and checked on
    // a thread of its own, and mpv plays exactly the file that was checked. The natural
    // size comes later (naturalSizeArrived; with AutoSize on the widget takes it), and the
    // end of the start with openSettled.
    void setFileName(const QString& path);

    // Paused, the last picture stays and nothing is decoded; unpaused, the movie plays on
    // from where it stopped.
    bool Paused() const;
    void setPaused(bool paused);

signals:
    // The natural size of the file set last, once it is known: 25-160 ms after setFileName
    // for a local file, seconds later from a slow share. First the size the container
    // announces, again only should the picture turn out to differ. Sent from the event
    // loop; with AutoSize on the widget has taken the size already.
    void naturalSizeArrived(const QSize& size);
    // The start of the file set last is over: its natural size came, or it turned out to
    // have no picture or not to play, or it has kept the player waiting longer than a time
    // bound (its size may still come). Sent once per setFileName, from the event loop.
    void openSettled();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace glimmerfen
