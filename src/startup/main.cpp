#include "platform/termination_signals.h"
#include "program.h"

int main(int argc, char** argv) {
    glimmerfen::hold_termination_signals();
    return glimmerfen::run_program(argc, argv);
}
