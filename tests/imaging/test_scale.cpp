#include "imaging/scale/resize.h"
#include "imaging/scale/scale.h"

#include "pictures.h"
#include "resizesettings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;
using namespace testpictures;
using namespace testsettings;
using vips::VImage;

Q_DECLARE_METATYPE(vips::VImage)

namespace {

const QString kFormats = QStringLiteral(QUOLMIR_TESTDATA "/formats");

std::chrono::steady_clock::time_point later() {
    return std::chrono::steady_clock::now() + std::chrono::minutes(1);
}

// libvips's own Lanczos scaling of the whole picture onto exactly width x height.
VImage reference(const VImage& source, int width, int height) {
    return source
        .resize(double(width) / source.width(), VImage::option()
                                                    ->set("vscale", double(height) / source.height())
                                                    ->set("kernel", VIPS_KERNEL_LANCZOS3))
        .crop(0, 0, width, height);
}

} // namespace

class TestScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // The same picture as libvips's Lanczos scaling: no channel swapped, no row or column shifted, the
    // strips read from the source joined without a seam, for sizes that are no multiple of anything.
    void matchesLibvipsLanczos_data() {
        QTest::addColumn<int>("bands");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        for (int bands : {3, 1}) {
            auto row = [&](const char* name, QSize from, QSize to) {
                QTest::newRow(qPrintable(QStringLiteral("%1 bands, %2").arg(bands).arg(QLatin1String(name))))
                    << bands << from << to;
            };
            row("shrink", {1001, 667}, {640, 427});
            row("shrink to a third", {999, 97}, {333, 32});
            row("stretch", {1001, 667}, {120, 900});
            row("enlarge", {97, 61}, {300, 200});
            row("one row", {500, 1}, {200, 1});
        }
    }
    void matchesLibvipsLanczos() {
        QFETCH(int, bands);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        VImage source = ramp(from.width(), from.height());
        if (bands == 1)
            source = source[2].copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
        const auto scaled = ScaleLanczos(source, to.width(), to.height(), later());
        QVERIFY(scaled.has_value());
        QCOMPARE(scaled->width(), to.width());
        QCOMPARE(scaled->height(), to.height());
        QCOMPARE(scaled->bands(), bands);
        const double quality = psnr(*scaled, reference(source, to.width(), to.height()));
        QVERIFY2(quality > 40, qPrintable(QString::number(quality)));
    }

    // Colour conversion comes after scaling, so the profile and the rest of the metadata must come through.
    void metadataKept() {
        VImage source = ramp(300, 200).copy(VImage::option()->set("xres", 11.8)->set("yres", 5.9));
        source.set(VIPS_META_ORIENTATION, 6);
        const QByteArray profile = QByteArray(300, 'p');
        vips_image_set_blob_copy(source.get_image(), VIPS_META_ICC_NAME, profile.constData(), size_t(profile.size()));
        const auto scaled = ScaleLanczos(source, 150, 100, later());
        QVERIFY(scaled.has_value());
        QCOMPARE(scaled->xres(), 11.8);
        QCOMPARE(scaled->yres(), 5.9);
        QCOMPARE(scaled->interpretation(), VIPS_INTERPRETATION_sRGB);
        QCOMPARE(scaled->get_int(VIPS_META_ORIENTATION), 6);
        size_t size = 0;
        const void* data = scaled->get_blob(VIPS_META_ICC_NAME, &size);
        QCOMPARE(QByteArray(static_cast<const char*>(data), qsizetype(size)), profile);
    }

    // Pictures the scaler does not take are left to libvips, untouched: nothing read from them yet.
    void refusedBeforeReading_data() {
        QTest::addColumn<VImage>("source");
        QTest::addColumn<QSize>("to");
        QTest::newRow("four bands") << ramp(64, 64).bandjoin_const({255}) << QSize(32, 32);
        QTest::newRow("16-bit") << ramp(64, 64).cast(VIPS_FORMAT_USHORT) << QSize(32, 32);
        QTest::newRow("shrink by 30") << ramp(6000, 10) << QSize(200, 10);
        QTest::newRow("empty target") << ramp(64, 64) << QSize(0, 32);
    }
    void refusedBeforeReading() {
        QFETCH(VImage, source);
        QFETCH(QSize, to);
        QVERIFY(!ScaleLanczos(source, to.width(), to.height(), later()).has_value());
    }

    // What the scaler refuses still comes out right through ResizePicture, scaled by libvips.
    void refusedSizesStillResized() {
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.png");
        solid(6000, 200, {10, 200, 30}).pngsave(fileName(path).constData());
        const auto r = ResizePicture(path, byValue(MatchMode::ExactMatchBoth, 20, 150));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r->pixels.width(), 20);
        QCOMPARE(r->pixels.height(), 150);
        QVERIFY(meanDifference(r->pixels, solid(20, 150, {10, 200, 30})) < 1);
    }

    void pastDeadlineStops() {
        try {
            (void)ScaleLanczos(ramp(400, 300), 200, 150, std::chrono::steady_clock::now() - std::chrono::seconds(1));
            QFAIL("no error");
        } catch (const vips::VError& e) {
            vips_error_clear();
            QVERIFY2(QString::fromUtf8(e.what()).contains("killed"), e.what());
        }
    }

    // A file that ends early fails while the scaler reads it, with the decoder's reason; nothing half grey.
    void damagedSourceFails_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("JPEG cut in half") << QStringLiteral("half.jpg");
        QTest::newRow("PNG cut in half") << QStringLiteral("half.png");
    }
    void damagedSourceFails() {
        QFETCH(QString, file);
        QTemporaryDir dir;
        file = dir.filePath(file);
        ramp(900, 700).write_to_file(fileName(file).constData());
        QFile cut(file);
        QVERIFY(cut.resize(cut.size() / 2));
        const auto r = ResizePicture(file, percent(40));
        QVERIFY(!r);
        QVERIFY2(r.error().startsWith("cannot decode the"), qPrintable(r.error()));
    }
};

QTEST_GUILESS_MAIN(TestScale)
#include "test_scale.moc"
