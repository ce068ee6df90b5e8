#include "program/exitprogram.h"

#include <QCoreApplication>

#include <atomic>

namespace quolmir {

namespace {
// Atomic so that a worker may read it, although only the user-interface thread sets it.
std::atomic<bool> g_exiting{false};
} // namespace

void ExitProgram() {
    g_exiting = true;
    // exit(), not quit(): quit() would first close the windows, running their close handlers, which save.
    QCoreApplication::exit(0);
}

bool ProgramExiting() {
    return g_exiting;
}

} // namespace quolmir
