#include "imaging/jpegdata.h"
#include "imaging/resize.h"

#include "damagedjpegs.h"
#include "memorybombs.h"
#include "pictures.h"
#include "resizesettings.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace quolmir;
using namespace damagedjpegs;
using namespace testpictures;

class TestJpegData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // Whether a JPEG holds its whole picture is told from its data: a file cut off in its scan data fails,
    // at every scale it may be decoded at; a whole picture lacking only its end marker is written, like the
    // complete file; garbled scan data that libjpeg decodes is written with a warning.
    void completenessFromTheData_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QString>("error");   // empty: written
        QTest::addColumn<QString>("warning"); // of a written picture
        const QByteArray baseline = photo(false);
        const QByteArray progressive = photo(true);
        const QString cutShort = QStringLiteral("cut short");
        QTest::newRow("complete") << baseline << QString() << QString();
        QTest::newRow("baseline cut at 90 %") << cut(baseline, 0.9) << cutShort << QString();
        QTest::newRow("baseline cut at 30 %") << cut(baseline, 0.3) << cutShort << QString();
        QTest::newRow("progressive cut at 90 %") << cut(progressive, 0.9) << cutShort << QString();
        QTest::newRow("progressive without its later scans") << withoutLaterScans(progressive) << cutShort << QString();
        QTest::newRow("baseline lacking its end marker") << withoutEnd(baseline) << QString() << QString();
        QTest::newRow("progressive lacking its end marker") << withoutEnd(progressive) << QString() << QString();
        QTest::newRow("garbled scan data") << garbled(baseline) << QString() << QStringLiteral("JPEG data is damaged");
        // Arithmetic-coded data that stops is read on by libjpeg without a word, as zeros: decided alike.
        for (const bool layered : {false, true}) {
            const QByteArray arithmetic = arithmeticJpegOf(ramp(640, 480), layered);
            const char* kind = layered ? "progressive arithmetic" : "arithmetic";
            QTest::addRow("%s complete", kind) << arithmetic << QString() << QString();
            QTest::addRow("%s cut at 50 %%", kind) << cut(arithmetic, 0.5) << cutShort << QString();
            QTest::addRow("%s cut at 95 %%", kind) << cut(arithmetic, 0.95) << cutShort << QString();
            QTest::addRow("%s lacking its end marker", kind) << withoutEnd(arithmetic) << QString() << QString();
        }
    }
    void completenessFromTheData() {
        QFETCH(QByteArray, jpeg);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.jpg");
        memorybombs::writeBytes(path, jpeg);
        for (int percent : {100, 40, 10}) {
            const auto r = ResizePicture(path, testsettings::percent(percent));
            if (!error.isEmpty()) {
                QVERIFY2(!r && r.error().contains(error), r ? "written" : qPrintable(r.error()));
                continue;
            }
            QVERIFY2(r.ok(), r ? "" : qPrintable(r.error()));
            QVERIFY2(warning.isEmpty() ? r->warning.isEmpty() : r->warning.contains(warning), qPrintable(r->warning));
            if (warning.isEmpty()) {
                const vips::VImage reference = ramp(640, 480).resize(percent / 100.0);
                QVERIFY(meanDifference(r->pixels, reference.crop(0, 0, r->width, r->height)) < 8);
            }
        }
    }

    // The batch decodes JPEGs with a libjpeg decoder of its own, to hear each picture's complaints: its
    // pixels and fields are libvips's own, at every scale the decoder may shrink by, over every JPEG of the
    // shared test pictures that libvips reads whole (grey, CMYK with Adobe's inversion, progressive,
    // arithmetic-coded, odd sizes, big profiles, orientations).
    void decodesAsLibvipsDoes() {
        int compared = 0;
        QDirIterator it(QStringLiteral(QUOLMIR_TESTDATA), {"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A file cut short is no reference: libvips fills the missing rows with black, or fails, depending
            // on whether it has heard libjpeg's complaint by then.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || !JpegReachesItsEnd(file))
                continue;
            const auto header = ImageCodec::ReadHeader(path);
            for (int shrink : {1, 2, 4, 8}) {
                if (!header || std::min(header->width, header->height) < shrink)
                    continue; // libvips asserts on a side shrunk to nothing; the batch never asks that
                vips::VImage reference;
                try {
                    reference = vips::VImage::jpegload(fileName(path).constData(),
                                                       vips::VImage::option()
                                                           ->set("shrink", shrink)
                                                           ->set("fail_on", VIPS_FAIL_ON_TRUNCATED))
                                    .copy_memory();
                } catch (const vips::VError&) {
                    vips_error_clear();
                    continue; // a file libvips cannot read whole either
                }
                const auto loaded = ImageCodec::Load(path, shrink);
                QVERIFY2(loaded, qPrintable(path + ": " + loaded.error()));
                const vips::VImage ours = loaded->image.copy_memory();
                const QString what = QStringLiteral("%1 at 1/%2").arg(path).arg(shrink);
                QVERIFY2(ours.width() == reference.width() && ours.height() == reference.height() &&
                             ours.bands() == reference.bands(),
                         qPrintable(what));
                QVERIFY2((ours.cast(VIPS_FORMAT_INT) - reference.cast(VIPS_FORMAT_INT)).abs().max() == 0,
                         qPrintable(what));
                QVERIFY2(ours.interpretation() == reference.interpretation() && ours.xres() == reference.xres(),
                         qPrintable(what));
                for (const char* field : {VIPS_META_ICC_NAME, VIPS_META_EXIF_NAME, VIPS_META_ORIENTATION})
                    QVERIFY2(ours.get_typeof(field) == reference.get_typeof(field), qPrintable(what + " " + field));
                ++compared;
            }
        }
        QVERIFY2(compared >= 60, qPrintable(QString::number(compared)));
    }

    // Whether a damaged picture is written with a warning is decided by that picture alone. Pictures decoded
    // two at a time, twenty times over, beside failing pictures that empty libvips's error log as every
    // failure does: each garbled one gets its warning every time, no clean one ever gets one.
    void warningsOfPicturesSideBySide() {
        QTemporaryDir dir;
        struct Picture {
            QString path;
            bool damaged;
        };
        std::vector<Picture> pictures;
        const auto add = [&](const QString& name, const QByteArray& bytes, bool damaged) {
            pictures.push_back({dir.filePath(name), damaged});
            memorybombs::writeBytes(pictures.back().path, bytes);
        };
        const QByteArray baseline = photo(false);
        const QByteArray progressive = photo(true);
        for (int i = 0; i < 3; ++i) {
            add(QStringLiteral("garbled%1.jpg").arg(i), garbled(baseline, 0.3 + 0.2 * i), true);
            add(QStringLiteral("clean%1.jpg").arg(i), baseline, false);
        }
        add(QStringLiteral("garbled progressive.jpg"), garbled(progressive, 0.8), true);
        add(QStringLiteral("clean progressive.jpg"), progressive, false);
        const QString brokenPng = dir.filePath(QStringLiteral("broken.png"));
        {
            size_t size = 0;
            VipsBlob* blob = ramp(640, 480).pngsave_buffer();
            const void* data = vips_blob_get(blob, &size);
            memorybombs::writeBytes(brokenPng, QByteArray(static_cast<const char*>(data), qsizetype(size / 2)));
            vips_area_unref(VIPS_AREA(blob));
        }

        std::atomic<bool> done{false};
        std::thread failing([&] {
            while (!done) {
                const auto r = ResizePicture(brokenPng, testsettings::percent(50));
                if (r)
                    qFatal("the broken PNG was written");
            }
        });
        std::mutex mutex;
        QStringList wrong;
        for (int round = 0; round < 20; ++round) {
            std::atomic<size_t> next{0};
            const auto work = [&] {
                for (size_t i; (i = next++) < pictures.size();) {
                    const Picture& p = pictures[i];
                    const auto r = ResizePicture(p.path, testsettings::percent(50));
                    QString problem;
                    if (!r)
                        problem = r.error();
                    else if (p.damaged && !r->warning.contains(QStringLiteral("JPEG data is damaged")))
                        problem = QStringLiteral("no warning");
                    else if (!p.damaged && !r->warning.isEmpty())
                        problem = r->warning;
                    if (!problem.isEmpty()) {
                        std::lock_guard lock(mutex);
                        wrong << QStringLiteral("round %1, %2: %3").arg(round).arg(QFileInfo(p.path).fileName(), problem);
                    }
                }
            };
            std::thread a(work), b(work);
            a.join();
            b.join();
        }
        done = true;
        failing.join();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestJpegData)
#include "test_jpegdata.moc"
