// Glimmerfen.scr as hosts, activators and shells start it: it holds SIGTERM, SIGINT and
// SIGHUP and becomes the program (GLIMMERFEN_PROGRAM_FROM_LAUNCHER, relative to this file's
// folder) with the same arguments and environment. A signal mask is kept across exec, so a
// signal sent while the program's libraries are still being loaded waits for the program
// to take it, instead of killing the process. Linked statically: nothing is loaded before
// these first instructions run.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    (void)argc;
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, NULL);

    // The file the kernel started, never a name that the environment could point elsewhere.
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    char program[PATH_MAX];
    if (n > 0) {
        self[n] = '\0';
        *strrchr(self, '/') = '\0';
        if (snprintf(program, sizeof program, "%s/%s", self, GLIMMERFEN_PROGRAM_FROM_LAUNCHER) < (int)sizeof program) {
            execv(program, argv);
        } else {
            errno = ENAMETOOLONG;
        }
    } else {
        snprintf(program, sizeof program, "%s", GLIMMERFEN_PROGRAM_FROM_LAUNCHER);
    }
    fprintf(stderr,
            "Glimmerfen.scr: プログラム本体「%s」を起動できません（%s）。Glimmerfen をインストールし直してください。\n",
            program, strerror(errno));
    return 1;
}
