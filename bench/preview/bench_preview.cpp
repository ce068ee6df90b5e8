// Moving the selection through a list of large photos: how long from SetPreviewPath to the picture painted,
// and the longest time the user-interface thread went without handling events meanwhile. The estimate line
// runs as in the window, so its work competes with the decodes.
//
// Then, as a user clicks one photo after another and reads the line under the preview: the time from the
// selection to the picture painted and to the estimate shown, in level mode and in size mode, and from a
// change of the level alone to the new estimate.
//
//   bench_preview [folder of JPEG photos]   default: 24-megapixel photos made once from /tmp/quolmir-corpus
//                                           (and 12-megapixel ones for the estimate)
#include "imaging/codec.h"
#include "promode/imagepreview.h"
#include "promode/outputestimate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quolmir;

namespace {

// Scales each corpus photo to width x height once; later runs reuse the files.
QStringList makeLargePhotos(const QString& corpus, const QString& cache, int count, int width = 6000,
                            int height = 4000) {
    QDir().mkpath(cache);
    QStringList made;
    const QStringList sources = QDir(corpus).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& name : sources) {
        if (made.size() == count)
            break;
        const QString target = QDir(cache).filePath(name);
        if (!QFileInfo::exists(target)) {
            try {
                vips::VImage in = vips::VImage::jpegload(QFile::encodeName(QDir(corpus).filePath(name)).constData());
                const double scale = std::max(double(width) / in.width(), double(height) / in.height());
                vips::VImage out = in.resize(scale).crop(0, 0, width, height);
                const QString temp = target + QStringLiteral(".part.jpg");
                out.jpegsave(QFile::encodeName(temp).constData(), vips::VImage::option()->set("Q", 90));
                QFile::rename(temp, target);
            } catch (const vips::VError& e) {
                std::fprintf(stderr, "skipping %s: %s\n", qPrintable(name), e.what());
                continue;
            }
        }
        made.append(target);
    }
    return made;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// The longest gap between two turns of the event loop, measured by a timer that asks for every turn.
class StallMeter : public QObject {
public:
    StallMeter() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
    }
    double LongestMs() const { return double(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};


// Waits until done() holds, handling events; false after timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Clicks through the photos as the pro mode window passes a selection on: the preview and the estimate both
// asked for at once. Prints, per photo, the times to the picture painted and to the estimate shown, and the
// time from a change of the level alone to its new estimate.
void selectionToEstimate(CImagePreviewStatic& preview, PreviewEstimate& estimate, const QStringList& photos,
                         const ResizeSettings& resize, CompressSettings compress, const char* title) {
    std::printf("%s\n", title);
    std::vector<double> shown, estimated, relevelled;
    for (const QString& photo : photos) {
        preview.SetPreviewPath(QString());
        estimate.Request(QString(), resize, compress);
        QString painted;
        const auto paintedConnection = QObject::connect(&preview, &CImagePreviewStatic::picturePainted,
                                                        [&](const QString& path) { painted = path; });
        const int startLevel = compress.level;
        QElapsedTimer clock;
        clock.start();
        double shownMs = -1;
        double estimateMs = -1;
        preview.SetPreviewPath(photo);
        estimate.Request(photo, resize, compress);
        waitFor([&] {
            if (shownMs < 0 && painted == photo)
                shownMs = double(clock.nsecsElapsed()) / 1e6;
            if (estimateMs < 0 && !estimate.Text().isEmpty())
                estimateMs = double(clock.nsecsElapsed()) / 1e6;
            return shownMs >= 0 && estimateMs >= 0;
        });
        QObject::disconnect(paintedConnection);
        // The level alone changes: what it takes to see the new figure.
        compress.level = startLevel - 10;
        clock.restart();
        estimate.Request(photo, resize, compress);
        waitFor([&] { return !estimate.Text().isEmpty(); });
        const double relevelMs = double(clock.nsecsElapsed()) / 1e6;
        compress.level = startLevel;
        std::printf("  %-32s painted %7.1f ms, estimate %7.1f ms, new level's estimate %7.1f ms  %s\n",
                    qPrintable(QFileInfo(photo).fileName()), shownMs, estimateMs, relevelMs,
                    qPrintable(estimate.Text()));
        shown.push_back(shownMs);
        estimated.push_back(estimateMs);
        relevelled.push_back(relevelMs);
    }
    std::printf("median: painted %.1f ms, estimate %.1f ms, new level's estimate %.1f ms\n", percentile(shown, 0.5),
                percentile(estimated, 0.5), percentile(relevelled, 0.5));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ImageCodec::Initialise();

    QStringList photos;
    if (argc > 1) {
        QDir dir(QString::fromLocal8Bit(argv[1]));
        for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files))
            photos.append(dir.filePath(name));
    } else {
        photos = makeLargePhotos(QStringLiteral("/tmp/quolmir-corpus/photos"),
                                 QStringLiteral("/tmp/quolmir-bench-preview"), 12);
    }
    if (photos.isEmpty()) {
        std::fprintf(stderr, "no photos: build the corpus with make-corpus.sh or name a folder of JPEGs\n");
        return 1;
    }

    CImagePreviewStatic preview;
    preview.resize(330, 262); // the size the pro mode window gives it
    preview.InitPreview();
    preview.show();
    PreviewEstimate estimate;
    ResizeSettings resize;
    resize.percent = 50;
    CompressSettings compress;
    compress.level = 80;

    StallMeter stalls;
    std::printf("preview of %lld photos, area %d x %d\n", qlonglong(photos.size()), preview.width(),
                preview.height());
    for (const bool withEstimate : {false, true}) {
    std::vector<double> shown;
    std::printf("%s\n", withEstimate ? "with the estimate line (50 %, level 80) working meanwhile:"
                                     : "preview alone:");
    preview.SetPreviewPath(QString());
    stalls.Start();
    for (const QString& photo : photos) {
        QEventLoop loop;
        QElapsedTimer clock;
        QString painted;
        QObject::connect(&preview, &CImagePreviewStatic::picturePainted, &loop, [&](const QString& path) {
            painted = path;
            loop.quit();
        });
        QObject::connect(&preview, &CImagePreviewStatic::pictureFailed, &loop, [&] { loop.quit(); });
        clock.start();
        preview.SetPreviewPath(photo);
        if (withEstimate)
            estimate.Request(photo, resize, compress);
        loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        shown.push_back(ms);
        std::printf("  %-40s %7.1f ms%s\n", qPrintable(QFileInfo(photo).fileName()), ms,
                    painted == photo ? "" : "  (failed)");
        // Give the estimate its time, as a user looking at the picture would.
        QEventLoop settle;
        QTimer::singleShot(400, &settle, &QEventLoop::quit);
        settle.exec();
    }
    std::printf("shown after: median %.1f ms, 90th %.1f ms, longest %.1f ms\n", percentile(shown, 0.5),
                percentile(shown, 0.9), percentile(shown, 1.0));
    std::printf("longest user-interface stall, one by one: %.1f ms\n", stalls.LongestMs());
    }

    // A key held down: a new selection every 30 ms through the whole list, then the wait for the last.
    stalls.Start();
    QElapsedTimer run;
    run.start();
    QEventLoop last;
    QObject::connect(&preview, &CImagePreviewStatic::picturePainted, &last, [&](const QString& path) {
        if (path == photos.last())
            last.quit();
    });
    preview.SetPreviewPath(QString());
    int next = 0;
    QElapsedTimer sinceLast;
    QTimer stepper;
    stepper.setInterval(30);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        preview.SetPreviewPath(photos.at(next));
        estimate.Request(photos.at(next), resize, compress);
        if (++next == photos.size()) {
            stepper.stop();
            sinceLast.start();
        }
    });
    stepper.start();
    last.exec();
    std::printf("held key through %lld photos: last shown %.1f ms after its selection, longest stall %.1f ms\n",
                qlonglong(photos.size()), double(sinceLast.nsecsElapsed()) / 1e6, stalls.LongestMs());

    const QStringList twelve = argc > 1 ? photos
                                        : makeLargePhotos(QStringLiteral("/tmp/quolmir-corpus/photos"),
                                                          QStringLiteral("/tmp/quolmir-bench-preview-12mp"), 6,
                                                          4000, 3000);
    std::printf("\nfrom a selection to its estimate, %lld photos:\n", qlonglong(twelve.size()));
    ResizeSettings fit;
    fit.mode = ResizeMode::ByValue;
    fit.width = 1600;
    fit.height = 1200;
    fit.matchMode = MatchMode::BestMatchBoth;
    CompressSettings underSize;
    underSize.mode = CompressMode::BySize;
    underSize.fileSizeKb = 300;
    underSize.level = 80;
    // Wired as the pro mode window wires them: the estimate's decoding makes the preview's pixels.
    CImagePreviewStatic shared;
    shared.resize(330, 262);
    shared.SetDecodesItself(false);
    shared.InitPreview();
    shared.show();
    PreviewEstimate sharedEstimate;
    sharedEstimate.SetPreviewArea(shared.size());
    QObject::connect(&sharedEstimate, &PreviewEstimate::previewDecoded, &shared, &CImagePreviewStatic::ShowDecoded);
    selectionToEstimate(shared, sharedEstimate, twelve, resize, compress, "50 %, level 80:");
    selectionToEstimate(shared, sharedEstimate, twelve, fit, compress, "inside 1600 x 1200, level 80:");
    selectionToEstimate(shared, sharedEstimate, twelve, fit, underSize, "inside 1600 x 1200, under 300 KB:");
    return 0;
}
