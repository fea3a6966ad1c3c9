#pragma once
// The preview window: borderless, black, shown inside the host's pane, with one control,
// the image `prev`, stretching the preview picture over the whole window.
#include <QWidget>

#include "rules/win_types.h"
#include "window_twips.h"

namespace glimmerfen {

class ImageControl;
class WindowApi;

class frmPrev final : public QWidget {
    Q_OBJECT
public:
    // Loads the form: its window exists from here on, hidden. `win` is where show_prev
    // puts it; the window api serves the unload handler.
    frmPrev(const WindowTwips& win, TwipsScale scale, WindowApi& api);
    ~frmPrev() override;

    HWND hWnd() const { return hwnd_; }
    ImageControl& prev() const { return *prev_; }

    // Lays the window over its pane, the picture over the window, and shows it.
    void show_prev();
    // Unloads the form: its unload handler runs, the window goes, `unloaded` follows.
    // Only the first call counts.
    void unload();

signals:
    void unloaded();

protected:
    // Closing the window from outside unloads the form.
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();
    // The form is moved and sized in twips; its contents are laid out in pixels.
    void set_Left(double twips);
    void set_Top(double twips);
    void set_Width(double twips);
    void set_Height(double twips);

    WindowTwips win_;
    TwipsScale scale_;
    WindowApi& api_;
    ImageControl* prev_;
    HWND hwnd_ = 0;
    bool unloaded_ = false;
};

}  // namespace glimmerfen
