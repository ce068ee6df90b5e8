/*
 * Checks that converting a profile-tagged picture to 8-bit sRGB through the batch's store of
 * colour transforms gives the same bytes as libvips's own ToSrgb8, and that the store builds each
 * profile once per batch and is emptied when the Batch object goes out of scope. Profiles are made
 * in memory with lcms or taken from libvips's named profiles. They are attached to copies of a
 * small JPEG, and the tests compare raw pixel bytes. A Batch must be alive for
 * ToSrgb8WithBatchTransform to give a result; without one it returns nothing.
 */
#include "imaging/scale/colourtransforms.h"

#include "imaging/scale/resize.h"

#include "pictures.h"
#include "resizesettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>

#include <thread>
#include <vector>

using namespace quolmir;
using namespace testpictures;
using namespace testsettings;
using vips::VImage;

namespace {

const QString kJpeg = QStringLiteral(QUOLMIR_TESTDATA "/formats/jpeg");

// The first save passes no buffer and only learns the size; the second fills a buffer of that
// size. The profile is closed here, so callers hand over a fresh handle they must not use
// afterwards.
QByteArray bytesOf(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// An RGB matrix-shaper profile of the given white point, primaries and gamma, as cameras and editors write.
QByteArray rgbProfile(double whiteX, double whiteY, const cmsCIExyYTRIPLE& primaries, double gamma) {
    const cmsCIExyY white{whiteX, whiteY, 1.0};
    // One curve serves all three channels. It is freed only after the profile has been saved to
    // bytes and closed.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const QByteArray bytes = bytesOf(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

QByteArray adobeLike() {
    // White at 0.3127, 0.3290 is the D65 chromaticity.
    return rgbProfile(0.3127, 0.3290, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, 2.2);
}

QByteArray proPhotoLike() {
    return rgbProfile(0.3457, 0.3585, {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}}, 1.8);
}

// Copies the bytes out of the blob before releasing the blob's reference.
QByteArray libvipsProfile(const char* name) {
    VipsBlob* blob = VImage::profile_load(name);
    size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

VImage withProfile(const VImage& image, const QByteArray& profile) {
    // Attaches the profile to a copy, so the source picture keeps its own metadata.
    VImage copy = image.copy();
    vips_image_set_blob_copy(copy.get_image(), VIPS_META_ICC_NAME, profile.constData(), size_t(profile.size()));
    return copy;
}

// Given to each batch conversion as its second argument; it makes the image's pixels live in
// memory.
VImage inMemory(const VImage& image) {
    return image.copy_memory();
}

QByteArray pixelsOf(const VImage& image) {
    size_t size = 0;
    // The buffer comes from GLib and is freed with g_free once its bytes have been copied.
    void* data = image.write_to_memory(&size);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
    g_free(data);
    return bytes;
}

// A real photo, small, in the stored interpretation of its decoder.
VImage photo() {
    // Decoded into memory once, so later copies do not read the file again.
    return readJpeg(kJpeg + QStringLiteral("/pil_flower2.jpg")).copy_memory();
}

} // namespace

class TestColourTransforms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // A transform from the batch's store makes the same bytes as libvips's own conversion, for the profiles
    // pictures carry; pictures whose profile is of no use to it are left to libvips.
    void sameBytesAsLibvips_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<bool>("cmyk");
        QTest::addColumn<bool>("taken");
        size_t size = 0;
        const VImage flower = photo();
        // The profile the test JPEG carries itself, used as the camera's profile.
        const void* data = flower.get_blob(VIPS_META_ICC_NAME, &size);
        const QByteArray camera(static_cast<const char*>(data), qsizetype(size));
        QTest::newRow("a camera's sRGB IEC61966-2.1") << camera << false << true;
        QTest::newRow("lcms's sRGB") << bytesOf(cmsCreate_sRGBProfile()) << false << true;
        QTest::newRow("Adobe RGB primaries, gamma 2.2") << adobeLike() << false << true;
        QTest::newRow("ProPhoto primaries, D50, gamma 1.8") << proPhotoLike() << false << true;
        QTest::newRow("libvips's own sRGB: nothing to do") << libvipsProfile("srgb") << false << true;
        QTest::newRow("CMYK") << libvipsProfile("cmyk") << true << true;
        QTest::newRow("a grey profile on colour pixels") << bytesOf(cmsCreateGrayProfile(cmsD50_xyY(), nullptr))
                                                         << false << false;
        QTest::newRow("a CMYK profile on RGB pixels") << libvipsProfile("cmyk") << false << false;
        // Only the first 200 bytes, so the profile is truncated.
        QTest::newRow("damaged") << camera.left(200) << false << false;
    }
    void sameBytesAsLibvips() {
        QFETCH(QByteArray, profile);
        QFETCH(bool, cmyk);
        QFETCH(bool, taken);
        const VImage source = withProfile(
            cmyk ? readJpeg(kJpeg + QStringLiteral("/pil_pil_sample_cmyk.jpg")).copy_memory() : photo(), profile);
        // Computed before the Batch exists, so this is libvips's conversion alone.
        const QByteArray expected = pixelsOf(ToSrgb8(source));
        const ColourTransforms::Batch batch;
        const auto converted = ToSrgb8WithBatchTransform(source, inMemory);
        // Not taken means the store declined the profile and the caller must fall back to libvips.
        QCOMPARE(converted.has_value(), taken);
        if (!taken)
            return;
        QCOMPARE(converted->bands(), 3);
        QCOMPARE(converted->interpretation(), VIPS_INTERPRETATION_sRGB);
        QVERIFY(pixelsOf(*converted) == expected);
    }

    // Skipping the transform for libvips's own sRGB loses nothing: libvips's conversion from that profile into
    // itself gives every one of the 2^24 colours back as it was.
    void srgbIntoItselfChangesNoColour() {
        // 4096 × 4096 pixels gives 2^24 positions. Red is x's low byte and green is y's low byte.
        // Blue packs the high nibbles: x>>8 and y>>8 each run 0..15, so 15*16+15 = 255, and every
        // pixel has a distinct colour.
        const VImage xy = VImage::xyz(4096, 4096);
        const VImage x = xy[0], y = xy[1];
        const VImage every = ((x & 255).bandjoin(y & 255).bandjoin((x >> 8) * 16 + (y >> 8)))
                                 .cast(VIPS_FORMAT_UCHAR)
                                 .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        const VImage tagged = withProfile(every.copy_memory(), libvipsProfile("srgb"));
        QVERIFY(pixelsOf(ToSrgb8(tagged)) == pixelsOf(tagged));
    }

    // Within a batch each distinct profile is built once, whichever worker meets it first, and the workers
    // share it; when the batch ends the store is emptied. Outside a batch nothing is kept.
    void builtOncePerProfileAndDroppedAfterTheBatch() {
        const VImage base = photo();
        const std::vector<VImage> pictures = {withProfile(base, adobeLike()), withProfile(base, proPhotoLike())};
        std::vector<QByteArray> expected;
        for (const VImage& picture : pictures)
            expected.push_back(pixelsOf(ToSrgb8(picture)));

        // With no batch alive, even a usable profile gives no result.
        QVERIFY(!ToSrgb8WithBatchTransform(pictures[0], inMemory));
        // The count is kept for the whole process, so only differences are compared.
        const int builtBefore = ColourTransforms::Built();
        {
            const ColourTransforms::Batch batch;
            std::vector<std::thread> workers;
            // Atomic because all four workers may increment it at once. Failures are counted
            // rather than checked inside the threads.
            std::atomic<int> wrong{0};
            // 4 workers × 5 rounds × 2 pictures make 40 conversions, yet only 2 transforms may be
            // built.
            for (int w = 0; w < 4; ++w)
                workers.emplace_back([&] {
                    for (int round = 0; round < 5; ++round)
                        for (size_t i = 0; i < pictures.size(); ++i) {
                            const auto converted = ToSrgb8WithBatchTransform(pictures[i], inMemory);
                            if (!converted || pixelsOf(*converted) != expected[i])
                                ++wrong;
                        }
                });
            for (std::thread& worker : workers)
                worker.join();
            QCOMPARE(wrong.load(), 0);
            QCOMPARE(ColourTransforms::Built() - builtBefore, 2);
            QCOMPARE(ColourTransforms::Held(), 2);
        }
        // The Batch above has just gone out of scope, which empties the store.
        QCOMPARE(ColourTransforms::Held(), 0);
        // A later batch builds afresh.
        const ColourTransforms::Batch next;
        QVERIFY(ToSrgb8WithBatchTransform(pictures[0], inMemory));
        // One more build than the two from the first batch: nothing carried over.
        QCOMPARE(ColourTransforms::Built() - builtBefore, 3);
    }

    // Through the whole resize of a JPEG file that carries a profile, inside a batch and outside one.
    void resizedPicturesAreTheSameInsideABatch_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("Adobe RGB primaries") << adobeLike();
        QTest::newRow("libvips's own sRGB") << libvipsProfile("srgb");
    }
    void resizedPicturesAreTheSameInsideABatch() {
        QFETCH(QByteArray, profile);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tagged.jpg"));
        // Written through a real JPEG file, so the profile is read back by the decoder.
        withProfile(photo(), profile).jpegsave(fileName(path).constData(), VImage::option()->set("Q", 90));
        for (const ResizeSettings& settings : {percent(100), percent(37)}) {
            const auto outside = ResizePicture(path, settings);
            QVERIFY2(outside.ok(), qPrintable(outside.error()));
            // Declared inside the loop, so each size gets its own batch, ended before the next one
            // starts.
            const ColourTransforms::Batch batch;
            const auto inside = ResizePicture(path, settings);
            QVERIFY2(inside.ok(), qPrintable(inside.error()));
            QVERIFY(pixelsOf(inside->pixels) == pixelsOf(outside->pixels));
        }
    }
};

QTEST_GUILESS_MAIN(TestColourTransforms)
#include "test_colourtransforms.moc"
