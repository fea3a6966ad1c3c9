#pragma once
// The X connection of the idle watch, on its own thread: opened at the first reading, and
// closed with the reader.
#include <QObject>
#include <QString>
#include <memory>

namespace glimmerfen {

class X11IdleReader final : public QObject {
    Q_OBJECT
public:
    X11IdleReader();
    ~X11IdleReader() override;

    // Opens the display DISPLAY names if it is not open yet, and reads the idle time.
    void read();

signals:
    void idle_time(qulonglong idle_ms);
    // No display, no extension, or no answer to the query; a Japanese text.
    void unavailable(const QString& why);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace glimmerfen
