// Processor time of the perceptual scorer on one thread: a whole comparison, preparing the original alone,
// and scoring one more distorted picture against the prepared original (what each probe of a search over
// quality levels costs). Prints milliseconds and milliseconds per megapixel; never fails on time.
//   bench_ssimulacra2 [PHOTO] [LEVEL]   (default: a 1800 x 1200 photo of the shared test pictures; the
//                                         distorted picture is the project's JPEG of it at LEVEL, default 75)

#include "imaging/codec.h"
#include "imaging/scale/srgb.h"
#include "imaging/score/ssimulacra2.h"
#include "imaging/write/jpegwriter.h"
#include "program/allocator.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace quolmir;
using vips::VImage;

namespace {

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename F> double medianMs(F&& work) {
    double times[7];
    for (double& t : times) {
        const double start = threadMs();
        work();
        t = threadMs() - start;
    }
    std::sort(std::begin(times), std::end(times));
    return times[3];
}

} // namespace

int main(int argc, char** argv) {
    TuneAllocatorForBatches(); // as the batch programs do
    QCoreApplication app(argc, argv);
    ImageCodec::Initialise();
    const char* path = argc > 1 ? argv[1] : QUOLMIR_BENCH_PHOTO;
    const int level = argc > 2 ? std::atoi(argv[2]) : 75;
    VImage original;
    try {
        original = ToSrgb8(VImage::new_from_file(path)).copy_memory();
    } catch (const vips::VError& e) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, e.what());
        return 1;
    }
    const QByteArray jpeg = WriteJpeg(original, level);
    const VImage distorted =
        VImage::new_from_buffer(jpeg.constData(), std::size_t(jpeg.size()), "").copy_memory();
    const RgbView a = *RgbViewOf(original);
    const RgbView b = *RgbViewOf(distorted);
    const double megapixels = double(a.width) * a.height / 1e6;

    std::optional<double> score;
    const double whole = medianMs([&] { score = Ssimulacra2Score(a, b); });
    std::optional<Ssimulacra2Reference> reference;
    const double prepare = medianMs([&] { reference = Ssimulacra2Reference::Prepare(a); });
    const double probe = medianMs([&] { score = reference->Score(b); });
    if (!score) {
        std::fprintf(stderr, "no score\n");
        return 1;
    }
    std::printf("%s: %d x %d (%.2f MP), JPEG quality %d scores %.3f\n", path, a.width, a.height, megapixels,
                level, *score);
    std::printf("whole comparison        %7.1f ms  %6.1f ms/MP\n", whole, whole / megapixels);
    std::printf("prepare the original    %7.1f ms  %6.1f ms/MP\n", prepare, prepare / megapixels);
    std::printf("one more probe          %7.1f ms  %6.1f ms/MP\n", probe, probe / megapixels);
    return 0;
}
