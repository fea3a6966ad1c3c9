/*
 * Holds termination signals before anything else; a negative status from the idle starter leads on
 * to run_program.
 */
#include "idle/idle_command.h"
#include "platform/termination_signals.h"
#include "program.h"

int main(int argc, char** argv) {
    glimmerfen::hold_termination_signals();
    if (const int status = glimmerfen::run_idle_starter_if_asked(argc, argv); status >= 0) return status;
    return glimmerfen::run_program(argc, argv);
}
