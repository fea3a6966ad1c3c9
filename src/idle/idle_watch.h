#pragma once
// What tells the idle starter that the user has left and come back: the desktop's own idle
// notification. Every implementation reports through the event loop; none of them blocks it.
#include <QObject>
#include <QString>
#include <chrono>

namespace glimmerfen {

class IdleWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts watching for `after` without input. May be called once.
    virtual void start(std::chrono::milliseconds after) = 0;

signals:
    // The user has given no input for the whole time. Sent once per idle period: the next
    // comes only after input. (The saver sees the input that ends it for itself.)
    void idle();
    // The watch cannot go on (the desktop went away, or never offered it); a Japanese text.
    void failed(const QString& why);
};

}  // namespace glimmerfen
