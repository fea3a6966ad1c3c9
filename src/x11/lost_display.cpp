#include "lost_display.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>

// Xlib after Qt: its macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>

namespace glimmerfen {
namespace {

QtMessageHandler g_toolkit_messages = nullptr;

// _exit() ends every thread at once and runs no teardown, so a second thread arriving here
// meanwhile changes nothing.
[[noreturn]] void end_now() { ::_exit(1); }

int on_io_error(Display*) { end_now(); }

// The toolkit's X thread says this just before it calls exit(): its message is the only
// hook before that call.
void on_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_toolkit_messages) g_toolkit_messages(type, context, text);
    if (text.contains(QLatin1String("X11 connection broke"))) end_now();
}

}  // namespace

void end_process_when_display_is_lost() {
    XSetIOErrorHandler(on_io_error);
    g_toolkit_messages = qInstallMessageHandler(on_message);
}

}  // namespace glimmerfen
