#include "lost_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <atomic>

// Xlib after Qt: its macros (None, Bool, Status) break Qt's headers.
#include <X11/Xlib.h>

namespace glimmerfen {
namespace {

QtMessageHandler g_toolkit_messages = nullptr;
std::atomic<bool> g_toolkit_started{false};
int g_own_socket = -1;

// _exit() ends every thread at once and runs no teardown, so a second thread arriving here
// meanwhile changes nothing.
[[noreturn]] void end_now() { ::_exit(1); }

int on_io_error(Display*) { end_now(); }

// The program's own connection asks nothing of the server while the toolkit starts: its
// socket has something to read only once the server has closed it.
bool server_gone() {
    if (g_own_socket < 0) return false;
    pollfd p{g_own_socket, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char byte;
    return (p.revents & (POLLHUP | POLLERR)) || ::recv(g_own_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Some of the platform plugin's start reads a reply without checking for one, and a server
// gone by then gives none: the plugin faults with no message first. A fault while the
// toolkit starts is taken as that only if the server is gone; any other fault is left to
// crash as it would have (the handler is reset on entry, so the fault repeats unhandled).
struct sigaction g_fault_before[2];
constexpr int kFaults[2] = {SIGSEGV, SIGBUS};

void on_fault_while_toolkit_starts(int) {
    if (server_gone()) end_now();  // poll, recv and _exit may be called from a handler
}

void catch_faults_while_toolkit_starts() {
    struct sigaction a {};
    a.sa_handler = on_fault_while_toolkit_starts;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int i = 0; i < 2; ++i) ::sigaction(kFaults[i], &a, &g_fault_before[i]);
}

void stop_catching_faults() {
    for (int i = 0; i < 2; ++i) ::sigaction(kFaults[i], &g_fault_before[i], nullptr);
}

void on_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_toolkit_messages) g_toolkit_messages(type, context, text);
    // The toolkit's X thread says this just before it calls exit(): its message is the only
    // hook before that call.
    if (text.contains(QLatin1String("X11 connection broke"))) end_now();
    if (g_toolkit_started) return;
    // While the toolkit starts, a server that goes away makes its platform plugin warn of
    // what it could not get, and then crash on what is missing or give up with a fatal
    // message and abort.
    if (type == QtFatalMsg || server_gone()) end_now();
}

}  // namespace

void end_process_when_toolkit_loses_display(Display* own_connection) {
    g_own_socket = own_connection ? ConnectionNumber(own_connection) : -1;
    g_toolkit_messages = qInstallMessageHandler(on_message);
    if (g_own_socket >= 0) catch_faults_while_toolkit_starts();
    XSetIOErrorHandler(on_io_error);
}

void end_process_when_display_is_lost() {
    g_toolkit_started = true;
    if (g_own_socket >= 0) stop_catching_faults();
    XSetIOErrorHandler(on_io_error);
}

}  // namespace glimmerfen
