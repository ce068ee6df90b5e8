// Prints how long quolmir-metafile takes to start, and to measure and draw each shared WMF and EMF at
// 1024 pixels wide. Usage: bench_metafile [folder of metafiles...]

#include "imaging/codec.h"
#include "imaging/read/metafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace quolmir;

namespace {

// Twenty runs give an even count, so the median printed below is the upper of the two middle
// times.
constexpr int kStartRuns = 20;
// Every metafile is drawn at this width; its height follows from its own proportions.
constexpr double kWidth = 1024;

double millisecondsSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Start-up: the helper asked about a file that is not there fails before any library is touched.
void startupCost() {
    // The temporary folder starts empty, so the path never exists and each call fails. The result
    // is thrown away; only the time counts.
    QTemporaryDir dir;
    QList<double> times;
    for (int i = 0; i < kStartRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        MetafileRenderer::Measure(PictureFormat::Wmf, dir.filePath("missing.wmf"));
        times << millisecondsSince(timer);
    }
    // Once sorted, times[10] is the median and times[0] the fastest run.
    std::sort(times.begin(), times.end());
    std::printf("helper start-up: median %.1f ms, min %.1f ms over %d runs\n", times[kStartRuns / 2], times[0],
                kStartRuns);
}

void sample(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    const auto header = ImageCodec::ReadHeader(path);
    const double measureMs = millisecondsSince(timer);
    const QString name = QFileInfo(path).fileName();
    if (!header) {
        std::printf("%-44s measure %8.1f ms  failed: %s\n", qPrintable(name), measureMs, qPrintable(header.error()));
        return;
    }
    // The height keeps the picture's proportions: a 2000 x 1500 header gives 1024 * 1500 / 2000 =
    // 768. kWidth is a double, so no integer rounding happens here.
    const double height = kWidth * header->height / header->width;
    timer.restart();
    const auto drawn = MetafileRenderer::Render(header->format, path, kWidth, height);
    const double renderMs = millisecondsSince(timer);
    // int(height) truncates, so 767.9 prints as 767.
    std::printf("%-44s measure %8.1f ms  %5d x %-5d  render 1024 x %-5d %8.1f ms  %s\n", qPrintable(name), measureMs,
                header->width, header->height, int(height), renderMs,
                drawn ? "ok" : qPrintable(drawn.error()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ImageCodec::Initialise();
    QStringList folders = app.arguments().mid(1);
    // With no arguments, the shared WMF and EMF test folders are used.
    if (folders.isEmpty())
        folders = {QStringLiteral(QUOLMIR_TESTDATA "/formats/wmf"), QStringLiteral(QUOLMIR_TESTDATA "/formats/emf")};
    startupCost();
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Only files are listed, not subfolders, and each one is sampled whatever its extension.
        for (const QString& name : dir.entryList(QDir::Files))
            sample(dir.filePath(name));
    }
    return 0;
}
