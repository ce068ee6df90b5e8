// Processor time of one photo's encodings, on one thread as a batch's workers run them. Prints figures; never
// fails on time.
//   bench_encode PHOTO [BOX]
//     (BOX: the photo is fitted inside BOX x BOX first, as a batch would; default 1920.) JPEG as size mode
//     makes its encodings: the whole encoding at a few levels, and the same given up on as soon as it is
//     known to be too large. Then every format at each effort: time, bytes and SSIMULACRA 2 score of an
//     encoding at level 75, and the time of a search under 100 KB.
//     With SWEEP=1 in the environment, also each encoder's own effort setting, one by one, at level 75.
//   bench_encode --levels BOX PHOTO...
//     For the levels 0, 10, ... 100: the SSIMULACRA 2 score of the JPEG at that level, and the quality of
//     WebP, AVIF and JPEG XL whose encoding scores the same, for each photo and their mean (the tables behind
//     the level's mapping in encode.cpp).
//   bench_encode --batch FORMAT EFFORT LEVEL WxH PHOTO...
//     A batch worker's run in one format: each photo decoded, fitted inside W x H and encoded at LEVEL,
//     one after the other on one thread. Prints the wall time, the bytes, and the peak memory of the process
//     (run one format a process to compare them). With SCORE=1 in the environment, also the mean SSIMULACRA 2
//     score of the encodings, computed after the timed run.
//   bench_encode --vips-saver FORMAT EFFORT LEVEL
//     The file ending and the options of libvips's own saver ("webp[Q=..,effort=..,strip]") for the encoder
//     settings Quolmir uses at LEVEL and EFFORT, for the scripts that time libvips's command line against it.

#include "imaging/codec.h"
#include "imaging/scale/resize.h"
#include "imaging/scale/srgb.h"
#include "imaging/score/ssimulacra2.h"
#include "imaging/write/compress.h"
#include "imaging/write/encode.h"
#include "imaging/write/jpegwriter.h"
#include "imaging/write/writers.h"
#include "program/allocator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

using namespace quolmir;

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename F>
double medianMs(F&& work, int runs = 7) {
    double times[7];
    runs = std::clamp(runs, 1, 7);
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        work();
        times[i] = cpuMs() - start;
    }
    std::sort(times, times + runs);
    return times[runs / 2];
}

Result<ResizedPicture> fitted(const char* path, int box) {
    ResizeSettings settings;
    settings.mode = ResizeMode::ByValue;
    settings.width = box;
    settings.height = box;
    return ResizePicture(QString::fromLocal8Bit(path), settings);
}

// The encoding decoded again by the program's own reader, as 8-bit sRGB in memory.
std::optional<vips::VImage> decoded(const QByteArray& bytes, const QString& scratch) {
    const QString path = scratch + "/decoded";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return std::nullopt;
    file.close();
    const auto loaded = ImageCodec::Load(path);
    if (!loaded)
        return std::nullopt;
    return ToSrgb8(loaded->image).copy_memory();
}

// SSIMULACRA 2 of an encoding against the pixels it was made from; -1000 when it cannot be scored.
double scoreOf(const Ssimulacra2Reference& reference, const QByteArray& bytes, const QString& scratch) {
    const auto pixels = decoded(bytes, scratch);
    if (!pixels)
        return -1000;
    const auto view = RgbViewOf(*pixels);
    const auto score = view ? reference.Score(*view) : std::nullopt;
    return score ? *score : -1000;
}

// Every format at each effort on one photo. A picture's run is its decoding and scaling (resizeMs) and its
// encoding; the last column is the run's time over the JPEG run's.
void formats(const vips::VImage& pixels, double resizeMs, const QString& scratch) {
    const auto view = RgbViewOf(pixels);
    const auto reference = view ? Ssimulacra2Reference::Prepare(*view) : std::nullopt;
    if (!reference)
        return;
    std::printf("\ndecoding and scaling: %.1f ms\n", resizeMs);
    std::printf("%-8s %-8s %10s %8s %6s %12s %10s\n", "format", "effort", "ms (75)", "bytes", "score",
                "ms <100 KB", "run / JPEG");
    double jpegRun = 0;
    for (const OutputFormat format : kOutputFormats) {
        for (const EncodeEffort effort : {EncodeEffort::Faster, EncodeEffort::Smaller}) {
            EncodeSettings settings;
            settings.format = format;
            settings.effort = effort;
            const auto bytes = EncodePicture(pixels, settings, 75);
            if (!bytes) {
                std::printf("%-8s %-8s %s\n", qPrintable(OutputFormatName(format)),
                            qPrintable(EncodeEffortName(effort)), qPrintable(bytes.error()));
                continue;
            }
            const int runs = format == OutputFormat::Avif || format == OutputFormat::Jxl ? 3 : 7;
            const double ms = medianMs([&] { EncodePicture(pixels, settings, 75); }, runs);
            const double search =
                medianMs([&] { CompressToSize(PictureEncoderFor(pixels, settings), 100); }, 1);
            if (format == OutputFormat::Jpeg)
                jpegRun = resizeMs + ms;
            std::printf("%-8s %-8s %10.1f %8lld %6.1f %12.1f %10.2f\n", qPrintable(OutputFormatName(format)),
                        qPrintable(EncodeEffortName(effort)), ms, qint64(bytes->size()),
                        scoreOf(*reference, bytes.value(), scratch), search, (resizeMs + ms) / jpegRun);
            if (format == OutputFormat::Jpeg)
                break; // JPEG has one effort
        }
    }
}

// Each encoder's own effort setting at level 75, the figures the two efforts are chosen from.
void sweep(const vips::VImage& pixels, const QString& scratch) {
    const auto view = RgbViewOf(pixels);
    const auto reference = view ? Ssimulacra2Reference::Prepare(*view) : std::nullopt;
    if (!reference)
        return;
    const auto row = [&](const char* what, int setting, int runs, const auto& encode) {
        const Result<QByteArray> bytes = encode();
        if (!bytes) {
            std::printf("%-26s %2d  %s\n", what, setting, qPrintable(bytes.error()));
            return;
        }
        const double ms = medianMs(encode, runs);
        std::printf("%-26s %2d %9.1f %8lld %6.1f\n", what, setting, ms, qint64(bytes->size()),
                    scoreOf(*reference, bytes.value(), scratch));
    };
    std::printf("\n%-26s %2s %9s %8s %6s\n", "encoder setting (level 75)", "", "ms", "bytes", "score");
    for (int method = 0; method <= 6; ++method)
        row("WebP method", method, 5, [&] { return writers::WriteWebp(pixels, WebpQuality(75), method, {}); });
    for (int speed = 4; speed <= 9; ++speed) {
        writers::AvifSettings avif;
        avif.quality = AvifQuality(75);
        avif.speed = speed;
        row("AVIF libaom speed", speed, 3, [&] { return writers::WriteAvif(pixels, avif, {}); });
    }
    for (int effort = 1; effort <= 9; ++effort) {
        writers::JxlSettings jxl;
        jxl.distance = JxlDistance(JxlQuality(75));
        jxl.effort = effort;
        row("JPEG XL effort", effort, 3, [&] { return writers::WriteJxl(pixels, jxl, {}); });
    }
    for (int compression : {1, 3, 6, 9}) {
        writers::PngSettings png;
        png.compression = compression;
        row("PNG lossless zlib level", compression, 3, [&] { return writers::WritePng(pixels, png, {}); });
    }
    for (int effort : {1, 4, 7, 10}) {
        writers::PngSettings png;
        png.palette = true;
        png.quality = 75;
        png.quantiseEffort = effort;
        row("PNG palette quantiser", effort, 3, [&] { return writers::WritePng(pixels, png, {}); });
    }
}

// The encoder quality 0..100 whose encoding of the pixels scores nearest `target`, by bisection (the score
// rises with the quality).
template <typename Encode>
int qualityScoring(const Ssimulacra2Reference& reference, double target, const QString& scratch,
                   const Encode& encodeAt) {
    int low = 0, high = 100;
    while (low < high) {
        const int mid = (low + high) / 2;
        const Result<QByteArray> bytes = encodeAt(mid);
        if (bytes && scoreOf(reference, bytes.value(), scratch) < target)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// For each level, the quality of WebP, AVIF and JPEG XL (at the default effort) that scores as the JPEG of that
// level does, over the photos: the tables behind WebpQuality, AvifQuality and JxlQuality.
int levels(int box, int count, char** photos, const QString& scratch) {
    constexpr int kSteps = 11;
    const char* const names[3] = {"WebP", "AVIF", "JPEG XL"};
    double matched[kSteps][3] = {};
    double jpegScores[kSteps] = {};
    int n = 0;
    for (int p = 0; p < count; ++p) {
        const auto resized = fitted(photos[p], box);
        if (!resized) {
            std::fprintf(stderr, "%s: %s\n", photos[p], qPrintable(resized.error()));
            continue;
        }
        const vips::VImage pixels = resized->pixels;
        const auto view = RgbViewOf(pixels);
        const auto reference = view ? Ssimulacra2Reference::Prepare(*view) : std::nullopt;
        if (!reference)
            continue;
        ++n;
        std::printf("%s (%d x %d), level: JPEG score, WebP AVIF JPEG XL quality\n", photos[p], pixels.width(),
                    pixels.height());
        for (int step = 0; step < kSteps; ++step) {
            const int level = step * 10;
            const double target = scoreOf(*reference, ImageCodec::EncodeJpeg(pixels, level).value(), scratch);
            jpegScores[step] += target;
            const int webp = qualityScoring(*reference, target, scratch, [&](int q) {
                return writers::WriteWebp(pixels, q, 4, {});
            });
            const int avif = qualityScoring(*reference, target, scratch, [&](int q) {
                writers::AvifSettings settings;
                settings.quality = q;
                settings.speed = 8;
                settings.fullChroma = level >= 90;
                return writers::WriteAvif(pixels, settings, {});
            });
            const int jxl = qualityScoring(*reference, target, scratch, [&](int q) {
                writers::JxlSettings settings;
                settings.distance = JxlDistance(q);
                settings.effort = 5;
                return writers::WriteJxl(pixels, settings, {});
            });
            matched[step][0] += webp;
            matched[step][1] += avif;
            matched[step][2] += jxl;
            std::printf("  %3d: %6.1f  %3d %3d %3d\n", level, target, webp, avif, jxl);
            std::fflush(stdout);
        }
    }
    if (n == 0)
        return 1;
    std::printf("\nmeans over %d photos\nlevel  JPEG score  %s  %s  %s quality\n", n, names[0], names[1], names[2]);
    for (int step = 0; step < kSteps; ++step)
        std::printf("%5d  %10.1f  %4.1f  %4.1f  %4.1f\n", step * 10, jpegScores[step] / n, matched[step][0] / n,
                    matched[step][1] / n, matched[step][2] / n);
    return 0;
}

// One worker's run of a batch in one format (see the usage above).
int batch(int argc, char** argv, const QString& scratch) {
    const auto format = ParseOutputFormat(QString::fromLatin1(argv[2]));
    const auto effort = ParseEncodeEffort(QString::fromLatin1(argv[3]));
    if (!format || !effort) {
        std::fprintf(stderr, "unknown format or effort\n");
        return 2;
    }
    const int level = std::atoi(argv[4]);
    const QStringList box = QString::fromLatin1(argv[5]).split(QLatin1Char('x'));
    ResizeSettings fit;
    fit.mode = ResizeMode::ByValue;
    fit.width = box.value(0).toInt();
    fit.height = box.value(1).toInt();
    EncodeSettings settings;
    settings.format = *format;
    settings.effort = *effort;
    const Transparency transparency = KeepsTransparency(*format) ? Transparency::Keep : Transparency::OntoWhite;
    qint64 bytes = 0;
    int done = 0;
    QList<QByteArray> encodings;
    const auto start = std::chrono::steady_clock::now();
    for (int p = 6; p < argc; ++p) {
        const auto resized = ResizePicture(QString::fromLocal8Bit(argv[p]), fit, {}, transparency);
        if (!resized) {
            std::fprintf(stderr, "%s: %s\n", argv[p], qPrintable(resized.error()));
            continue;
        }
        const auto encoded = EncodePicture(resized->pixels, settings, level);
        if (!encoded) {
            std::fprintf(stderr, "%s: %s\n", argv[p], qPrintable(encoded.error()));
            continue;
        }
        bytes += encoded->size();
        ++done;
        if (qEnvironmentVariableIsSet("SCORE"))
            encodings << encoded.value();
    }
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double score = 0;
    for (int i = 0, p = 6; i < encodings.size() && p < argc; ++i, ++p) {
        const auto resized = ResizePicture(QString::fromLocal8Bit(argv[p]), fit);
        const auto view = resized ? RgbViewOf(resized->pixels) : std::nullopt;
        const auto reference = view ? Ssimulacra2Reference::Prepare(*view) : std::nullopt;
        score += reference ? scoreOf(*reference, encodings[i], scratch) : -1000;
    }
    std::printf("%-5s %-8s level %3d: %3d pictures, %8.0f ms wall, %9lld bytes, peak %6ld MB", argv[2], argv[3],
                level, done, wallMs, bytes, usage.ru_maxrss / 1024);
    if (!encodings.isEmpty())
        std::printf(", score %.1f", score / encodings.size());
    std::printf("\n");
    return done == argc - 6 ? 0 : 1;
}

// libvips's saver options for the settings EncodePicture uses (see the usage above).
int vipsSaver(char** argv) {
    const auto format = ParseOutputFormat(QString::fromLatin1(argv[2]));
    const auto effort = ParseEncodeEffort(QString::fromLatin1(argv[3]));
    const int level = std::clamp(std::atoi(argv[4]), 0, 100);
    if (!format || !effort) {
        std::fprintf(stderr, "unknown format or effort\n");
        return 2;
    }
    const EncoderEffort e = EncoderEffortOf(*effort);
    // Chroma kept whole from level 90, as the JPEG writer and the AVIF writer do.
    const char* const chroma = level >= 90 ? ",subsample_mode=off" : "";
    QString saver;
    switch (*format) {
    case OutputFormat::Jpeg:
        saver = QStringLiteral("jpg[Q=%1,optimize_coding%2,strip]").arg(std::max(level, 1)).arg(chroma);
        break;
    case OutputFormat::Webp:
        saver = QStringLiteral("webp[Q=%1,effort=%2,strip]").arg(WebpQuality(level)).arg(e.webpMethod);
        break;
    case OutputFormat::Avif: // libvips's effort is 9 minus libaom's speed
        saver = QStringLiteral("avif[Q=%1,effort=%2,compression=av1%3,strip]")
                    .arg(AvifQuality(level))
                    .arg(9 - e.avifSpeed)
                    .arg(chroma);
        break;
    case OutputFormat::Jxl:
        saver = QStringLiteral("jxl[distance=%1,effort=%2,strip]")
                    .arg(JxlDistance(JxlQuality(level)), 0, 'f', 3)
                    .arg(e.jxlEffort);
        break;
    case OutputFormat::Png:
        saver = level == 100 ? QStringLiteral("png[compression=%1,filter=all,strip]").arg(e.pngCompression)
                             : QStringLiteral("png[palette,Q=%1,effort=%2,compression=%3,strip]")
                                   .arg(level)
                                   .arg(e.pngQuantiseEffort)
                                   .arg(e.pngCompression);
        break;
    }
    std::printf("%s\n", qPrintable(saver));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TuneAllocatorForBatches(); // as the batch programs do
    QCoreApplication app(argc, argv);
    if (argc < 2 || (QByteArray(argv[1]) == "--levels" && argc < 4)) {
        std::fprintf(stderr, "usage: bench_encode PHOTO [BOX] | bench_encode --levels BOX PHOTO...\n");
        return 2;
    }
    ImageCodec::Initialise();
    vips_concurrency_set(1); // one thread a picture, as a batch's workers have
    if (QByteArray(argv[1]) == "--vips-saver")
        return argc < 5 ? 2 : vipsSaver(argv);
    QTemporaryDir scratch;
    if (QByteArray(argv[1]) == "--batch")
        return argc < 7 ? 2 : batch(argc, argv, scratch.path());
    if (QByteArray(argv[1]) == "--levels")
        return levels(std::atoi(argv[2]), argc - 3, argv + 3, scratch.path());
    const int box = argc > 2 ? std::atoi(argv[2]) : 1920;
    const auto resized = fitted(argv[1], box);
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
    const double resizeMs = medianMs([&] { fitted(argv[1], box); }, 5);
    formats(pixels, resizeMs, scratch.path());
    if (qEnvironmentVariableIsSet("SWEEP"))
        sweep(pixels, scratch.path());
    return 0;
}
