#include "idle/idle_command.h"
#include "program.h"

int main(int argc, char** argv) {
    if (const int status = glimmerfen::run_idle_starter_if_asked(argc, argv); status >= 0) return status;
    return glimmerfen::run_program(argc, argv);
}
