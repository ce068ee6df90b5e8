#include "imaging/read/jpegdata.h"
#include "imaging/scale/resize.h"

#include "damagedjpegs.h"
#include "memorybombs.h"
#include "photodetails.h"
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

namespace {

QByteArray sharedJpeg(const char* name) {
    return photodetails::readAll(QStringLiteral(QUOLMIR_TESTDATA "/formats/jpeg/") + QLatin1String(name));
}

// The segments before the first scan, each whole (marker, length, payload).
QList<QByteArray> segmentsOf(const QByteArray& jpeg) {
    QList<QByteArray> segments;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA) {
        const qsizetype length = uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]);
        segments << jpeg.mid(at, length + 2);
        at += length + 2;
    }
    return segments;
}

QList<QByteArray> segmentsStartingWith(const QByteArray& jpeg, const QByteArray& start) {
    QList<QByteArray> found;
    for (const QByteArray& s : segmentsOf(jpeg))
        if (s.startsWith(start))
            found << s;
    return found;
}

QList<QByteArray> iccChunks(const QByteArray& jpeg) {
    return segmentsStartingWith(jpeg, QByteArray("\xFF\xE2", 2));
}

QList<QByteArray> adobeSegments(const QByteArray& jpeg) {
    return segmentsStartingWith(jpeg, QByteArray("\xFF\xEE", 2));
}

// The JPEG with `inserted` just before its first scan header.
QByteArray beforeScan(const QByteArray& jpeg, const QByteArray& inserted) {
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    return jpeg.left(scan) + inserted + jpeg.mid(scan);
}

} // namespace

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

    // A kept original is its picture made again with only what a decoder needs, and shows exactly its
    // source's pixels through the batch's decoder: a profile in many chunks (in order), Adobe's segment
    // that makes four components YCCK, arithmetic coding, progressive scans with tables between them, a grey
    // picture, one lacking only its end marker. It has no segment but those listed and no more bytes.
    void rebuiltShowsTheSamePixels_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::newRow("baseline") << sharedJpeg("testorig.jpg");
        QTest::newRow("arithmetic-coded") << sharedJpeg("testimgari.jpg");
        QTest::newRow("CMYK stored as YCCK") << sharedJpeg("pil_pil_sample_cmyk.jpg");
        QTest::newRow("profile, Adobe, Photoshop, thumbnail") << sharedJpeg("pil_flower2.jpg");
        QTest::newRow("progressive, profile in chunks") << sharedJpeg("pil_icc_profile_big.jpg");
        QTest::newRow("progressive, Photoshop segments") << sharedJpeg("pil_app13-multiple.jpg");
        QTest::newRow("grey, with a comment") << sharedJpeg("pil_hopper_gray.jpg");
        QTest::newRow("lacking its end marker") << withoutEnd(photo(true));
    }
    void rebuiltShowsTheSamePixels() {
        QFETCH(QByteArray, jpeg);
        const QByteArray rebuilt = RebuildJpeg(jpeg);
        QVERIFY(!rebuilt.isEmpty());
        QVERIFY(rebuilt.endsWith("\xFF\xD9"));
        QVERIFY2(rebuilt.size() <= jpeg.size() + (jpeg.endsWith("\xFF\xD9") ? 0 : 2),
                 qPrintable(QStringLiteral("%1 > %2").arg(rebuilt.size()).arg(jpeg.size())));
        for (const QByteArray& s : segmentsOf(rebuilt)) {
            const int code = uchar(s[1]);
            const bool listed = (code == 0xE0 && s.mid(4, 5) == QByteArray("JFIF\0", 5) && s.size() == 18) ||
                                (code == 0xE2 && s.mid(4, 12) == QByteArray("ICC_PROFILE\0", 12)) ||
                                (code == 0xEE && s.mid(4, 5) == "Adobe") || code == 0xDB || code == 0xC4 ||
                                code == 0xDD || code == 0xCC || (code >= 0xC0 && code <= 0xCF);
            QVERIFY2(listed, qPrintable(QString::number(code, 16)));
        }
        QCOMPARE(iccChunks(rebuilt), iccChunks(jpeg));
        QCOMPARE(adobeSegments(rebuilt), adobeSegments(jpeg));

        QTemporaryDir dir;
        memorybombs::writeBytes(dir.filePath("source.jpg"), jpeg);
        memorybombs::writeBytes(dir.filePath("rebuilt.jpg"), rebuilt);
        const auto source = ImageCodec::Load(dir.filePath("source.jpg"));
        const auto copy = ImageCodec::Load(dir.filePath("rebuilt.jpg"));
        QVERIFY2(source && copy, qPrintable(source ? copy.error() : source.error()));
        QCOMPARE(copy->image.width(), source->image.width());
        QCOMPARE(copy->image.height(), source->image.height());
        QCOMPARE(copy->image.bands(), source->image.bands());
        QCOMPARE(copy->image.interpretation(), source->image.interpretation());
        QCOMPARE((copy->image.cast(VIPS_FORMAT_INT) - source->image.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
    }

    // Whatever else a file holds stays behind, named in the rebuild or not: a photo full of other segments
    // (EXIF, XMP and extended XMP, Photoshop's resources, a JFIF thumbnail and its extension, multi-picture
    // index, APP3 to APP15, comments between the tables) with a second picture and words after its end
    // marker rebuilds to the same bytes as the bare photo; what is put in goes right after the JFIF header.
    void rebuiltLeavesTheRestOut() {
        using namespace photodetails;
        const QByteArray bare = sharedJpeg("testorig.jpg");
        const QList<QByteArray> bareSegments = segmentsOf(bare);
        QVERIFY(bareSegments.first().startsWith(QByteArray("\xFF\xE0\x00\x10JFIF\0", 9)));
        const QByteArray jfif = bareSegments.first();

        QByteArray jfifWithThumbnail = jfif.mid(4, 12) + QByteArray("\x02\x01", 2) + QByteArray(6, '\x7F');
        QByteArray others = segment(0xE0, jfifWithThumbnail) +
                            segment(0xE0, QByteArray("JFXX\0\x13", 6) + kPlace) +
                            segment(0xE1, QByteArray("Exif\0\0MM\0*\0\0\0\x08", 14) + kPlace) +
                            segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + xmpPacketWithPlace()) +
                            extendedXmpSegment() + photoshopSegment(QByteArray("MM\0*\0\0\0\x08", 8) + kPlace) +
                            segment(0xE2, QByteArray("MPF\0", 4) + kPlace) + segment(0xFE, kPlace);
        for (int code = 0xE3; code <= 0xEF; ++code)
            if (code != 0xEE)
                others += segment(code, kPlace);
        const QByteArray dirty =
            beforeScan(bare.left(2) + others + bare.mid(2 + jfif.size()), segment(0xFE, kPlace) + segment(0xE9, kPlace)) +
            bare + trailer();

        const QByteArray rebuilt = RebuildJpeg(dirty);
        QVERIFY(!rebuilt.isEmpty());
        QCOMPARE(rebuilt, RebuildJpeg(bare));
        QVERIFY(!rebuilt.contains(kPlace));
        QCOMPARE(rebuilt, bare); // the bare photo has nothing to leave out

        const QByteArray inserted = segment(0xE1, QByteArray("Exif\0\0kept", 10));
        QCOMPARE(RebuildJpeg(dirty, inserted), bare.left(2 + jfif.size()) + inserted + bare.mid(2 + jfif.size()));
        const QByteArray withoutJfif = bare.left(2) + bare.mid(2 + jfif.size());
        QCOMPARE(RebuildJpeg(withoutJfif, inserted), bare.left(2) + inserted + withoutJfif.mid(2));
    }

    // A file whose markers do not walk to the end of one plain picture is not rebuilt (the caller then
    // encodes the picture anew).
    void rebuildRefuses_data() {
        QTest::addColumn<QByteArray>("jpeg");
        const QByteArray bare = sharedJpeg("testorig.jpg");
        const qsizetype frame = bare.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(frame > 0);
        QByteArray lossless = bare;
        lossless[frame + 1] = char(0xF7); // JPEG-LS
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1A\n0000");
        QTest::newRow("only its start marker") << QByteArray("\xFF\xD8");
        QTest::newRow("cut inside a segment") << bare.left(frame + 6);
        QTest::newRow("cut before its scan") << bare.left(bare.indexOf(QByteArray("\xFF\xDA", 2)));
        QTest::newRow("bytes where a marker belongs") << bare.left(frame) + "junk" + bare.mid(frame);
        QTest::newRow("a frame of another kind") << lossless;
        QTest::newRow("a second picture where its end belongs") << withoutEnd(bare) + bare;
    }
    void rebuildRefuses() {
        QFETCH(QByteArray, jpeg);
        QCOMPARE(RebuildJpeg(jpeg), QByteArray());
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
