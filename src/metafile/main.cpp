// quolmir-metafile: measures and draws one WMF or EMF picture per run, for the program that starts it.
// The parsers behind it have crashed and hung on damaged files, and libwmf and libemf2svg cannot share a
// process; a run of its own per picture keeps all of that away from the program. See protocol.h. A WMF
// drawing is first tried by ImageMagick in a child process of its own (see drawWithMagick).

#include "imaging/read/dataend.h"
#include "metafile/emf.h"
#include "metafile/protocol.h"
#include "metafile/wmf.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quolmir::metafile;

namespace {

constexpr off_t kMaxFileBytes = off_t(256) << 20;

// The answer and the error line go to copies of stdout and stderr taken at start; the standard streams
// themselves lead nowhere, so whatever the libraries print cannot mix into the pixels.
int answerFd = -1;
int errorFd = -1;

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

int fail(int code, const std::string& why) {
    const std::string line = kErrorPrefix + why + '\n';
    writeAll(errorFd, line.data(), line.size());
    return code;
}

void silenceStandardStreams() {
    answerFd = ::dup(STDOUT_FILENO);
    errorFd = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
}

void ignoreLibraryLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Only the two loaders the metafiles need; nothing in a metafile can lead libvips to any other.
void startVips(const char* argv0) {
    // One picture per process: the program runs several processes at once, and threads inside each one
    // (ImageMagick's OpenMP team, libvips's workers) only fight over the same cores.
    ::setenv("MAGICK_THREAD_LIMIT", "1", 1);
    ::setenv("VIPS_CONCURRENCY", "1", 1);
    if (VIPS_INIT(argv0))
        throw Failure("libvips could not start");
    g_log_set_default_handler(ignoreLibraryLog, nullptr);
    vips_cache_set_max(0);
    vips_operation_block_set("VipsForeignLoad", TRUE);
    vips_operation_block_set("VipsForeignLoadMagickFile", FALSE);
    vips_operation_block_set("VipsForeignLoadSvgBuffer", FALSE);
}

bool parseSide(const char* text, double* value) {
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(*value) && *value >= 1 && *value <= kMaxSide;
}

// The bytes the picture has: its file's length, less a trailing hole (quolmir::DataEnd).
off_t pictureBytes = 0;

// "-": the program hands over the file it opened as the standard input, to be read from its start.
int openPicture(const char* path) {
    const bool given = std::string_view(path) == "-";
    const int fd = given ? STDIN_FILENO : ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw Failure(std::string("cannot open the file: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw Failure("not a regular file");
    pictureBytes = off_t(quolmir::DataEnd(fd, int64_t(st.st_size)));
    if (pictureBytes > kMaxFileBytes)
        throw Failure("the file is too large for a metafile");
    if (::lseek(fd, 0, SEEK_SET) != 0)
        throw Failure(std::string("cannot read the file: ") + std::strerror(errno));
    return fd;
}

std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(std::string("cannot read the file: ") + std::strerror(errno));
        if (n == 0 || off_t(bytes.size()) + n > kMaxFileBytes)
            break;
        bytes.append(buffer, size_t(std::min<off_t>(n, pictureBytes - off_t(bytes.size()))));
        if (off_t(bytes.size()) >= pictureBytes)
            break;
    }
    return bytes;
}

bool writePixels(const vips::VImage& image, int fd = answerFd) {
    size_t size = 0;
    void* pixels = image.write_to_memory(&size);
    const std::string head = "P6\n" + std::to_string(image.width()) + ' ' + std::to_string(image.height()) + "\n255\n";
    const bool ok = writeAll(fd, head.data(), head.size()) && writeAll(fd, static_cast<const char*>(pixels), size);
    g_free(pixels);
    return ok;
}

int answerSize(const NaturalSize& size) {
    const std::string line = std::to_string(size.width) + ' ' + std::to_string(size.height) + '\n';
    return writeAll(answerFd, line.data(), line.size()) ? kExitOk : kExitFailed;
}

// The processor time ImageMagick may spend on one WMF: as much as the program gives the helper itself. Sound
// pictures of the sizes it is given take it a few seconds at most (five, for a page of text drawn at 27
// megapixels); the pictures known to take it longer are drawn through SVG from the start. One that runs out
// all the same is drawn through SVG then, from the helper's own budget: every picture libwmf can read is
// drawn. It is processor time, so how busy the machine is does not decide which engine draws a picture.
constexpr rlim_t kMagickCpuSeconds = 10;
// ImageMagick's time grows with the pixels it draws, libwmf's SVG device's far less: outputs larger than
// this are drawn through SVG, decided by the size asked for, never by how long a drawing took.
constexpr double kMaxMagickPixels = 24e6;

// ImageMagick's drawing (the answer to send), made in a child process with its own processor-time budget so
// that it can be given up on. Nothing when ImageMagick cannot read or draw the picture, or used up its
// budget (past the soft limit the system sends SIGXCPU; past the hard one, SIGKILL): then the SVG device
// draws it. How long it waits for a processor does not count: the program's own clock limit for the helper
// covers that. Called before this process starts libvips, so the child is forked from a single thread.
std::optional<std::string> drawWithMagick(const WmfPicture& picture, double width, double height,
                                          const char* argv0) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // The child goes with this process, whatever ends it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1)
            ::_exit(1);
        // Within the limits the helper was started with: a smaller budget given to the helper holds here too.
        rlimit cpu{};
        ::getrlimit(RLIMIT_CPU, &cpu);
        cpu.rlim_cur = std::min(cpu.rlim_max, kMagickCpuSeconds);
        ::setrlimit(RLIMIT_CPU, &cpu);
        int code = 1;
        try {
            startVips(argv0);
            code = writePixels(picture.RenderWithMagick(width, height), pipeFds[1]) ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer.empty())
        return answer;
    return std::nullopt;
}

int runWmf(const WmfPicture& picture, bool render, double width, double height, const char* argv0) {
    if (!render)
        return answerSize(picture.Measure());
    if (!picture.SlowForMagick(width, height) && width * height <= kMaxMagickPixels) {
        if (const auto drawn = drawWithMagick(picture, width, height, argv0))
            return writeAll(answerFd, drawn->data(), drawn->size()) ? kExitOk : kExitFailed;
    }
    startVips(argv0);
    return writePixels(picture.RenderSvg(width, height)) ? kExitOk : kExitFailed;
}

int run(const EmfPicture& picture, bool render, double width, double height) {
    if (!render)
        return answerSize(picture.Measure());
    return writePixels(picture.Render(width, height)) ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    silenceStandardStreams();
    const std::string_view verb = argc > 1 ? argv[1] : "";
    const std::string_view kind = argc > 2 ? argv[2] : "";
    const bool render = verb == "render";
    double width = 0;
    double height = 0;
    const bool argsOk = (kind == "wmf" || kind == "emf") &&
                        ((verb == "measure" && argc == 4) ||
                         (render && argc == 6 && parseSide(argv[4], &width) && parseSide(argv[5], &height) &&
                          (long long)width * (long long)height <= kMaxPixels));
    if (!argsOk)
        return fail(kExitUsage, "usage: quolmir-metafile measure wmf|emf <path>|- | render wmf|emf <path>|- <width> <height>");
    try {
        const int fd = openPicture(argv[3]);
        if (kind == "wmf")
            return runWmf(WmfPicture(fd, readAll(fd)), render, width, height, argv[0]);
        startVips(argv[0]);
        return run(EmfPicture(readAll(fd)), render, width, height);
    } catch (const EmfPlusOnly& e) {
        return fail(kExitEmfPlusOnly, e.what());
    } catch (const Failure& e) {
        return fail(kExitFailed, e.what());
    } catch (const vips::VError& e) {
        return fail(kExitFailed, VipsErrorText(e));
    } catch (const std::bad_alloc&) {
        return fail(kExitFailed, "out of memory");
    }
}
