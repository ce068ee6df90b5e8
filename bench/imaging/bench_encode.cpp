// Processor time of one photo's JPEG encodings as size mode makes them: the whole encoding at a few levels, and
// the same given up on as soon as it is known to be too large. Prints figures; never fails on time.
//   bench_encode PHOTO [BOX]   (BOX: the photo is fitted inside BOX x BOX first, as a batch would; default 1920)

#include "imaging/codec.h"
#include "imaging/scale/resize.h"
#include "imaging/write/compress.h"
#include "imaging/write/jpegwriter.h"
#include "program/allocator.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace quolmir;

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename F>
double medianMs(F&& work) {
    double times[7];
    for (double& t : times) {
        const double start = cpuMs();
        work();
        t = cpuMs() - start;
    }
    std::sort(std::begin(times), std::end(times));
    return times[3];
}

} // namespace

int main(int argc, char** argv) {
    TuneAllocatorForBatches(); // as the batch programs do
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_encode PHOTO [BOX]\n");
        return 2;
    }
    ImageCodec::Initialise();
    const int box = argc > 2 ? std::atoi(argv[2]) : 1920;
    ResizeSettings settings;
    settings.mode = ResizeMode::ByValue;
    settings.width = box;
    settings.height = box;
    const auto resized = ResizePicture(QString::fromLocal8Bit(argv[1]), settings);
    if (!resized) {
        std::fprintf(stderr, "%s\n", qPrintable(resized.error()));
        return 1;
    }
    const vips::VImage pixels = resized->pixels.copy_memory();
    std::printf("%d x %d, counting by %s\n", pixels.width(), pixels.height(),
                JpegCountingIsOurs() ? "Quolmir" : "libjpeg");
    for (const int level : {100, 85, 50}) {
        const qint64 size = WriteJpeg(pixels, level).size();
        const double whole = medianMs([&] { WriteJpeg(pixels, level); });
        const double givenUp = medianMs([&] { WriteJpeg(pixels, level, 1); });
        std::printf("level %3d: %8lld bytes, whole %6.1f ms, given up %6.1f ms\n", level, size, whole, givenUp);
    }
    for (const int targetKb : {300, 100}) {
        QString steps;
        const auto timed = [&](int level, qint64 enough) {
            const double start = cpuMs();
            auto bytes = ImageCodec::EncodeJpeg(pixels, level, enough);
            steps += QStringLiteral(" %1%2:%3").arg(level).arg(bytes->isEmpty() ? "-" : "").arg(cpuMs() - start, 0, 'f', 1);
            return bytes;
        };
        int probes = 0;
        const double search = medianMs([&] {
            steps.clear();
            probes = int(CompressToSize(timed, targetKb)->probes.size());
        });
        std::printf("under %d KB: %d probes, %6.1f ms (level:ms, - given up:%s)\n", targetKb, probes, search,
                    qPrintable(steps));
    }
    return 0;
}
