#include "imaging/write/jpegwriter.h"

#include "imaging/scale/resize.h"
#include "imaging/write/compress.h"

#include "pictures.h"
#include "resizesettings.h"

#include <QDir>
#include <QTest>

using namespace quolmir;
using namespace testpictures;
using namespace testsettings;
using vips::VImage;

namespace {

const QString kFormats = QStringLiteral(QUOLMIR_TESTDATA "/formats");

// Pictures as a batch encodes them: 8-bit sRGB pixels in memory. The photos and drawings of the shared set
// that decode, shrunk to fit 96 x 96 (to keep 101 levels of each quick) or kept whole when smaller, and made
// ones whose sizes leave part-filled blocks to the right, at the bottom or both.
QList<QPair<QString, VImage>> pictures() {
    QList<QPair<QString, VImage>> list;
    for (const char* folder : {"jpeg", "png"}) {
        const QDir dir(kFormats + u'/' + QLatin1String(folder));
        for (const QString& name : dir.entryList(QDir::Files)) {
            const auto header = ImageCodec::ReadHeader(dir.filePath(name));
            if (!header)
                continue;
            const bool small = header->width <= 96 && header->height <= 96;
            const auto resized = ResizePicture(dir.filePath(name), small ? percent(100) : byValue("fit", 96, 96));
            if (resized)
                list.append({QLatin1String(folder) + u'/' + name, resized->pixels});
        }
    }
    for (const auto& [w, h] : {std::pair{1, 1}, {8, 8}, {9, 17}, {16, 15}, {33, 7}, {64, 48}})
        list.append({QStringLiteral("ramp %1x%2").arg(w).arg(h), ramp(w, h).copy_memory()});
    return list;
}

QByteArray byLibvips(const VImage& pixels, int quality) {
    VipsBlob* blob = pixels.jpegsave_buffer(
        VImage::option()->set("Q", quality)->set("optimize_coding", true)->set("strip", true));
    size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

} // namespace

class TestJpegWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // At every quality 1..100, and through EncodeJpeg at every level 0..100, the bytes are libvips's own.
    void everyLevelGivesLibvipsBytes() {
        const auto list = pictures();
        QVERIFY(list.size() > 50);
        for (const auto& [name, pixels] : list) {
            for (int level = 0; level <= 100; ++level) {
                const QByteArray expected = byLibvips(pixels, std::max(level, 1));
                if (level > 0 && WriteJpeg(pixels, level) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 at quality %2 differs").arg(name).arg(level)));
                // Asked to stop only at a size it stays under, the writer must not stop.
                if (level > 0 && WriteJpeg(pixels, level, expected.size() + 1) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 at quality %2 given up on").arg(name).arg(level)));
                const auto encoded = ImageCodec::EncodeJpeg(pixels, level);
                QVERIFY2(encoded.ok(), qPrintable(encoded.error()));
                if (encoded.value() != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 at level %2 differs").arg(name).arg(level)));
            }
        }
    }

    // Size mode on a real photo: the same probes, kept level and bytes as with libvips's encodings, for targets
    // that end the search in different places.
    void sizeSearchIsUnchanged() {
        const auto resized = ResizePicture(kFormats + QStringLiteral("/jpeg/pil_flower2.jpg"), percent(100));
        QVERIFY(resized.ok());
        const VImage pixels = resized->pixels;
        for (const int targetKb : {1, 5, 12, 20, 30, 200}) {
            const auto direct = CompressToSize(
                [&](int level, qint64 enough) { return ImageCodec::EncodeJpeg(pixels, level, enough); }, targetKb);
            const auto viaLibvips = CompressToSize(
                [&](int level, qint64) { return Result<QByteArray>(byLibvips(pixels, std::max(level, 1))); },
                targetKb);
            QVERIFY(direct.ok() && viaLibvips.ok());
            QCOMPARE(direct->probes, viaLibvips->probes);
            QCOMPARE(direct->level, viaLibvips->level);
            QCOMPARE(direct->fitsTarget, viaLibvips->fitsTarget);
            QVERIFY(direct->bytes == viaLibvips->bytes);
        }
    }

    // Whole photos, where coefficients reach their largest and tables their longest codes: libvips's bytes at
    // the ends of the scale and on both sides of the chroma switch. Asked to stop at a size, the writer gives
    // either those same bytes or, only for an encoding that reaches that size, nothing.
    void wholePhotos() {
        QVERIFY(JpegCountingIsOurs()); // else the tests above check only libjpeg against itself
        for (const char* name : {"jpeg/pil_icc_profile_big.jpg", "png/monkey16.png", "jpeg/pil_flower2.jpg"}) {
            const auto resized = ResizePicture(kFormats + u'/' + QLatin1String(name), percent(100));
            QVERIFY2(resized.ok(), name);
            const VImage pixels = resized->pixels;
            for (const int quality : {1, 89, 90, 100}) {
                const QByteArray full = WriteJpeg(pixels, quality);
                QVERIFY2(full == byLibvips(pixels, quality), qPrintable(QStringLiteral("%1 at %2").arg(name).arg(quality)));
                for (const qint64 enough : {qint64(1), full.size() / 2, full.size(), full.size() + 1}) {
                    const QByteArray early = WriteJpeg(pixels, quality, enough);
                    QVERIFY(early.isEmpty() ? full.size() >= enough : early == full);
                }
                QVERIFY(WriteJpeg(pixels, quality, 1).isEmpty());
            }
        }
    }

    // Pixels that are not 8-bit RGB are refused with a reason, not written wrongly.
    void otherPixelsAreRefused() {
        QVERIFY_THROWS_EXCEPTION(JpegWriteError, WriteJpeg(solid(8, 8, {128}), 80));
        QVERIFY_THROWS_EXCEPTION(JpegWriteError, WriteJpeg(ramp(8, 8).cast(VIPS_FORMAT_USHORT), 80));
    }
};

QTEST_GUILESS_MAIN(TestJpegWriter)
#include "test_jpegwriter.moc"
