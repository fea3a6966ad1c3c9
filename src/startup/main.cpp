#include "program.h"

int main(int argc, char** argv) { return glimmerfen::run_program(argc, argv); }
