// quolmir-metafile: measures and draws one WMF or EMF picture per run, for the program that starts it.
// The parsers behind it have crashed and hung on damaged files, and libwmf and libemf2svg cannot share a
// process; a run of its own per picture keeps all of that away from the program. See protocol.h.

#include "metafile/emf.h"
#include "metafile/protocol.h"
#include "metafile/wmf.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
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

int openPicture(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw Failure(std::string("cannot open the file: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw Failure("not a regular file");
    if (st.st_size > kMaxFileBytes)
        throw Failure("the file is too large for a metafile");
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
        bytes.append(buffer, size_t(n));
    }
    return bytes;
}

bool writePixels(const vips::VImage& image) {
    size_t size = 0;
    void* pixels = image.write_to_memory(&size);
    const std::string head = "P6\n" + std::to_string(image.width()) + ' ' + std::to_string(image.height()) + "\n255\n";
    const bool ok = writeAll(answerFd, head.data(), head.size()) &&
                    writeAll(answerFd, static_cast<const char*>(pixels), size);
    g_free(pixels);
    return ok;
}

template <class Picture>
int run(const Picture& picture, bool render, double width, double height) {
    if (!render) {
        const NaturalSize size = picture.Measure();
        const std::string line = std::to_string(size.width) + ' ' + std::to_string(size.height) + '\n';
        return writeAll(answerFd, line.data(), line.size()) ? kExitOk : kExitFailed;
    }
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
        return fail(kExitUsage, "usage: quolmir-metafile measure wmf|emf <path> | render wmf|emf <path> <width> <height>");
    try {
        const int fd = openPicture(argv[3]);
        startVips(argv[0]);
        if (kind == "wmf")
            return run(WmfPicture(fd), render, width, height);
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
