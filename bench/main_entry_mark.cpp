// Loaded into the program measured (LD_PRELOAD), it marks the moment the program's own code
// begins: right before main is called, it creates the file GLIMMERFEN_MAIN_MARK names. What
// runs before that (the dynamic loader, the libraries' initialisers) is the system's. A file,
// not a pipe: writing to a pipe would wake the benchmark at once, and it could act before main has
// run one instruction.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using Main = int (*)(int, char**, char**);
Main program_main = nullptr;

int marked_main(int argc, char** argv, char** envp) {
    if (const char* path = std::getenv("GLIMMERFEN_MAIN_MARK")) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    return program_main(argc, argv, envp);
}

}  // namespace

// The C library's start calls main; this one hands it marked_main instead.
extern "C" int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
                                 void* stack_end) {
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    return start(marked_main, argc, argv, init, fini, rtld_fini, stack_end);
}
