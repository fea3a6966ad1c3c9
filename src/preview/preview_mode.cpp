#include "preview_mode.h"

#include <QCoreApplication>
#include <memory>

#include "platform/toolkit.h"
#include "x11/x11_window_api.h"
#include "x11/x11_window_watch.h"
#include "preview_setup.h"

namespace glimmerfen {
namespace {

// Everything the running preview holds. Members go in reverse order: the form first, as
// the api's wrapper of the pane must outlive the window inside it.
struct PreviewSession {
    explicit PreviewSession(XConnection& x) : api(x), watch(x) {}
    X11WindowApi api;
    X11WindowWatch watch;
    std::unique_ptr<frmPrev> form;
};

}  // namespace

bool start_preview(XConnection& x, std::int32_t pane_handle, WindowTwips& win) {
    auto session = std::make_unique<PreviewSession>(x);
    PreviewStart start = preview_setup(pane_handle, session->api, TwipsScale{twips_per_pixel_x(), twips_per_pixel_y()});
    win = start.win;
    if (!start.form) return false;

    frmPrev* form = start.form.get();
    session->form = std::move(start.form);
    // The last window gone ends the process. Inside a foreign window the toolkit's quit()
    // was seen doing nothing; exit() ends the event loop.
    QObject::connect(form, &frmPrev::unloaded, [] { QCoreApplication::exit(0); });
    // The host ends a preview by destroying its pane: the window inside goes with it.
    session->watch.watch_destruction(pane_window(pane_handle), form->hWnd(), [form] { form->unload(); });

    PreviewSession* running = session.release();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [running] { delete running; });
    return true;
}

}  // namespace glimmerfen
