#pragma once
// The saver's window as the start-up routine drives it. Form1 is built in the module that
// plays (saver_module.h): the program sees it only through these calls, so that the modes
// that never play need none of the player's and the music's libraries.
#include <QWidget>
#include <functional>
#include <memory>

#include "rules/win_types.h"

namespace glimmerfen {

class DisplayApi;
class WindowApi;

class SaverForm : public QWidget {
public:
    using QWidget::QWidget;

    // The calls of Form1 (form1.h), in the order the modes make them.
    virtual void use_display(std::unique_ptr<DisplayApi> display) = 0;
    virtual void set_form1() = 0;
    virtual void show_in_host(HWND host, WindowApi& windows) = 0;
    virtual bool unloaded() const = 0;
    // `then` runs when the form is gone: its window closed, its object about to be deleted.
    virtual void when_unloading(std::function<void()> then) = 0;
};

}  // namespace glimmerfen
