#include "stderrfilter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace quolmir {

namespace {

// What every line of libjxl's trace starts with: the place in its sources.
constexpr char kTrace[] = "./lib/jxl/";
constexpr size_t kTraceLength = sizeof kTrace - 1;

pid_t g_filter = -1;
int g_stderr = -1; // the real standard error, kept for the exit

// False when the bytes could not all be written.
bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

// The filter's exit status when something could not be passed on.
constexpr int kFilterWriteFailed = 1;

// The filter process: only read, write and fixed buffers, as the child of a fork. It reads on after a write
// failed, so that the program is never held up by a full pipe, and says so by its exit status.
[[noreturn]] void passOn(int in, int out) {
    bool failed = false;
    static char input[1 << 16];
    static char output[sizeof input + kTraceLength];
    char start[kTraceLength]; // the start of a line, held until it tells whether the line is trace
    size_t held = 0;
    enum { LineStart, Passing, Dropping } state = LineStart;
    for (;;) {
        const ssize_t n = ::read(in, input, sizeof input);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size_t written = 0;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = input[i];
            if (state == LineStart) {
                start[held++] = c;
                if (c == '\n' || c != kTrace[held - 1]) {
                    std::memcpy(output + written, start, held);
                    written += held;
                    held = 0;
                    state = c == '\n' ? LineStart : Passing;
                } else if (held == kTraceLength) {
                    held = 0;
                    state = Dropping;
                }
            } else if (state == Passing) {
                output[written++] = c;
                if (c == '\n')
                    state = LineStart;
            } else if (c == '\n') {
                state = LineStart;
            }
        }
        failed |= !writeAll(out, output, written);
    }
    failed |= !writeAll(out, start, held);
    ::_exit(failed ? kFilterWriteFailed : 0);
}

// True when everything went through (or nothing can tell otherwise).
bool finish() {
    if (g_filter < 0)
        return true;
    const bool flushed = std::fflush(stderr) == 0 && !std::ferror(stderr);
    // The program's own end of the pipe closes; the filter passes on what is left and ends.
    ::dup2(g_stderr, STDERR_FILENO);
    ::close(g_stderr);
    g_stderr = -1;
    // A helper process the batch started and that still runs (none should) would keep the pipe open: the
    // exit waits a few seconds at most, and the filter goes on alone after it.
    bool passedOn = true;
    for (int waited = 0; waited < 500; ++waited) {
        int status = 0;
        const pid_t done = ::waitpid(g_filter, &status, WNOHANG);
        if (done == g_filter)
            passedOn = !(WIFEXITED(status) && WEXITSTATUS(status) == kFilterWriteFailed);
        if (done == g_filter || (done < 0 && errno != EINTR))
            break;
        const timespec tick{0, 10 * 1000 * 1000};
        ::nanosleep(&tick, nullptr);
    }
    g_filter = -1;
    return flushed && passedOn;
}

void finishAtExit() {
    finish();
}

} // namespace

bool EndStderrFilter() {
    if (g_filter < 0)
        return std::fflush(stderr) == 0 && !std::ferror(stderr);
    return finish();
}

bool StderrIsTerminal() {
    return ::isatty(g_stderr >= 0 ? g_stderr : STDERR_FILENO) == 1;
}

void FilterLibraryTraceFromStderr() {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    const int realStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (realStderr < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::close(realStderr);
        return;
    }
    if (pid == 0) {
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGQUIT, SIG_IGN);
        ::close(pipeEnds[1]);
        // Nothing else of the program's is held open: a reader of its output sees the end when it ends.
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        passOn(pipeEnds[0], realStderr);
    }
    ::close(pipeEnds[0]);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    g_filter = pid;
    g_stderr = realStderr;
    std::atexit(finishAtExit);
}

} // namespace quolmir
