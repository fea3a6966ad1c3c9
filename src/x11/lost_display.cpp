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

// The toolkit's X thread says the first just before it calls exit(), its platform plugin
// the second just before the toolkit's start gives up and aborts: the messages are the only
// hooks before those calls.
void on_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_toolkit_messages) g_toolkit_messages(type, context, text);
    if (text.contains(QLatin1String("X11 connection broke")) ||
        text.contains(QLatin1String("could not connect to display")))
        end_now();
}

}  // namespace

void end_process_when_toolkit_loses_display() { g_toolkit_messages = qInstallMessageHandler(on_message); }

void end_process_when_display_is_lost() { XSetIOErrorHandler(on_io_error); }

}  // namespace glimmerfen
