#include "imaging/scale/resize.h"

#include "pictures.h"
#include "recordingsink.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "resizesettings.h"

#include <sys/stat.h>

using namespace quolmir;
using namespace testsettings;
using namespace testpictures;
using vips::VImage;


namespace {

const QString kFormats = QStringLiteral(QUOLMIR_TESTDATA "/formats");


VImage resized(const QString& path, const ResizeSettings& settings) {
    auto r = ResizePicture(path, settings);
    if (!r)
        qFatal("resize of %s failed: %s", qPrintable(path), qPrintable(r.error()));
    return r->pixels;
}

// The files of the shared set that no decoder here can read: damaged on purpose, or variants libvips and
// ImageMagick refuse (12-bit JPEG, 2-bit and 64-bit BMP, BMP holding a JPEG, ...). pil_truncated_jpeg.jpg
// is not among them: it ends within its end marker, after all of its picture, and is read.
const QStringList kUndecodable = {
    "b_badbitcount.bmp", "b_reallybig.bmp", "b_shortfile.bmp", "q_pal2.bmp", "q_rgb24jpeg.bmp",
    "q_rgba32abf.bmp", "q_rgba64.bmp", "pil_decompression_bomb.gif", "pil_zero_width.gif", "monkey12.jpg",
    "xc1n0g08.png", "xcrn0g04.png", "xd0n2c08.png", "xhdn0g08.png", "xlfn0g04.png", "xs1n0g01.png",
    "pil_12bit.cropped.tif", "pil_libtiff_segfault.tif", "pil_seek_too_large.tif", "pil_tiff_tiled_planar_lzw.tiff",
};

} // namespace

class TestResize : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // Every raster file of the shared set: decodable ones come out as 8-bit sRGB at their upright size,
    // the others fail with a reason. None may crash or hang.
    void everyRasterFile_data() {
        QTest::addColumn<QString>("path");
        for (const char* folder : {"jpeg", "png", "gif", "tiff", "bmp", "bmp/reference"}) {
            const QDir dir(kFormats + u'/' + QLatin1String(folder));
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(folder), name)))
                    << dir.filePath(name);
        }
    }
    void everyRasterFile() {
        QFETCH(QString, path);
        const bool decodable = !kUndecodable.contains(QFileInfo(path).fileName());
        const auto header = ImageCodec::ReadHeader(path);
        const auto picture = ResizePicture(path, percent(100));
        if (!decodable) {
            QVERIFY(!picture);
            QVERIFY(!picture.error().isEmpty());
            return;
        }
        QVERIFY2(header.ok(), qPrintable(header.error()));
        QVERIFY2(picture.ok(), qPrintable(picture.error()));
        QCOMPARE(picture->width, header->width);
        QCOMPARE(picture->height, header->height);
        QCOMPARE(picture->pixels.width(), header->width);
        QCOMPARE(picture->pixels.height(), header->height);
        QCOMPARE(picture->pixels.bands(), 3);
        QCOMPARE(picture->pixels.format(), VIPS_FORMAT_UCHAR);
        QVERIFY(ImageCodec::EncodeJpeg(picture->pixels, 75).ok());
    }

    // The written size is the target size with the fractions cut off, for JPEG (decoded at a reduced
    // scale where it can be) and for other formats (always decoded whole) alike.
    void outputSizeIsTruncatedTarget_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<ResizeSettings>("settings");
        for (const char* suffix : {"jpg", "png"}) {
            auto row = [&](const char* name, const ResizeSettings& s) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(suffix), QLatin1String(name))))
                    << QString::fromLatin1(suffix) << s;
            };
            row("100%", percent(100));
            row("50%", percent(50));
            row("33%", percent(33));
            row("12% (decoder shrinks by 8)", percent(12));
            row("1%", percent(1));
            row("best 640x480", byValue(MatchMode::BestMatchBoth, 640, 480));
            row("best 100x100", byValue(MatchMode::BestMatchBoth, 100, 100));
            row("best enlarges", byValue(MatchMode::BestMatchBoth, 1500, 1500));
            row("exact both stretches", byValue(MatchMode::ExactMatchBoth, 120, 900));
            row("exact width", byValue(MatchMode::ExactMatchWidth, 333, 1));
            row("exact height", byValue(MatchMode::ExactMatchHeight, 1, 77));
        }
    }
    void outputSizeIsTruncatedTarget() {
        QFETCH(QString, suffix);
        QFETCH(ResizeSettings, settings);
        QTemporaryDir dir;
        const QString path = dir.filePath("source." + suffix);
        if (suffix == "jpg")
            ramp(1001, 667).jpegsave(fileName(path).constData());
        else
            ramp(1001, 667).pngsave(fileName(path).constData());
        const TargetSize target = ComputeResizeSize(settings, 1001, 667);
        const VImage out = resized(path, settings);
        QCOMPARE(out.width(), int(target.width));
        QCOMPARE(out.height(), int(target.height));
    }

    // Scaling keeps the picture: against a reference scaled from the fully decoded source, shrink-on-load
    // and the resampler lose nothing visible.
    void scaledPictureMatchesReference_data() {
        QTest::addColumn<int>("p");
        QTest::newRow("50%") << 50;
        QTest::newRow("30%") << 30;
        QTest::newRow("12%") << 12;
    }
    void scaledPictureMatchesReference() {
        QFETCH(int, p);
        const QString path = kFormats + "/jpeg/exif_Landscape_1.jpg";
        const VImage out = resized(path, percent(p));
        const VImage full = readJpeg(path);
        const VImage reference = full.resize(out.width() / double(full.width()),
                                             VImage::option()->set("vscale", out.height() / double(full.height())))
                                     .crop(0, 0, out.width(), out.height());
        const double quality = psnr(out, reference);
        QVERIFY2(quality > 36, qPrintable(QString::number(quality)));
    }

    // The decoder scales down in whole steps only where the Lanczos filter is left a quarter of the
    // reduction, or none at all because the step lands on the target (50 %, 25 %, 12.5 % of a JPEG).
    void decodeShrink_data() {
        QTest::addColumn<QSizeF>("source");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<int>("shrink");
        QTest::newRow("no reduction") << QSizeF(1600, 1200) << QSizeF(1600, 1200) << 1;
        QTest::newRow("just over 2: full decode") << QSizeF(3264, 2448) << QSizeF(1599.99, 1199.99) << 1;
        QTest::newRow("2.5: half") << QSizeF(4000, 3000) << QSizeF(1600, 1200) << 2;
        QTest::newRow("exactly half of an odd size") << QSizeF(1001, 667) << QSizeF(500.5, 333.5) << 2;
        QTest::newRow("4.6: half") << QSizeF(6000, 4000) << QSizeF(1300, 866.67) << 2;
        QTest::newRow("6: quarter") << QSizeF(6000, 4000) << QSizeF(1000, 666.67) << 4;
        QTest::newRow("exactly an eighth") << QSizeF(6000, 4000) << QSizeF(750, 500) << 8;
        QTest::newRow("the tighter side decides") << QSizeF(6000, 1000) << QSizeF(600, 400) << 2;
        // The decoder rounds a shrunk side down: a side shorter than the step would have no pixels at all.
        QTest::newRow("7 pixels to 1: an eighth would leave none") << QSizeF(7, 7) << QSizeF(1.05, 1.05) << 4;
        QTest::newRow("3 pixels to 1") << QSizeF(3, 300) << QSizeF(1, 100) << 2;
    }
    void decodeShrink() {
        QFETCH(QSizeF, source);
        QFETCH(QSizeF, target);
        QFETCH(int, shrink);
        QCOMPARE(ChooseDecodeShrink(float(source.width()), float(source.height()), float(target.width()),
                                    float(target.height())),
                 shrink);
    }

    // Photos are measured and written upright, whatever orientation tag they carry.
    void orientationApplied_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("upright");
        for (int o : {3, 6, 8})
            QTest::newRow(qPrintable(QStringLiteral("landscape %1").arg(o)))
                << QStringLiteral("exif_Landscape_%1.jpg").arg(o) << QStringLiteral("exif_Landscape_1.jpg");
        for (int o = 3; o <= 8; ++o)
            QTest::newRow(qPrintable(QStringLiteral("square %1").arg(o)))
                << QStringLiteral("pil_hopper_orientation_%1.jpg").arg(o)
                << QStringLiteral("pil_hopper_orientation_2.jpg");
    }
    void orientationApplied() {
        QFETCH(QString, file);
        QFETCH(QString, upright);
        const VImage a = resized(kFormats + "/jpeg/" + file, percent(50));
        const VImage b = resized(kFormats + "/jpeg/" + upright, percent(50));
        QCOMPARE(a.width(), b.width());
        QCOMPARE(a.height(), b.height());
        const double diff = meanDifference(a, b);
        QVERIFY2(diff < 4, qPrintable(QString::number(diff)));
    }

    // A JPEG smaller than the decoder's step is decoded at a step that leaves it pixels, and written.
    void tinyJpegShrunk() {
        QTemporaryDir dir;
        const QString path = dir.filePath("tiny.jpg");
        ramp(7, 7).jpegsave(fileName(path).constData());
        const auto r = ResizePicture(path, percent(15));
        QVERIFY2(r, qPrintable(r.error()));
        QCOMPARE(r->width, 1);
    }

    void portraitMeasuredUpright() {
        const auto header = ImageCodec::ReadHeader(kFormats + "/jpeg/exif_Landscape_6.jpg");
        QVERIFY(header.ok());
        QCOMPARE(header->width, 1800);
        QCOMPARE(header->height, 1200);
        const auto tiff = ImageCodec::ReadHeader(kFormats + "/tiff/pil_g4_orientation_6.tif");
        QVERIFY(tiff.ok());
        QCOMPARE(tiff->width, 590);
        QCOMPARE(tiff->height, 88);
    }

    // Colour spaces other than 8-bit sRGB come out with the colours a viewer shows, at full size and scaled
    // (where the conversion comes after the scaler, which must hand on the profile).
    void coloursConverted_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("p");
        for (int p : {100, 40}) {
            auto row = [p](const char* name, const char* file, const char* reference) {
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2%").arg(QLatin1String(name)).arg(p)))
                    << QString::fromLatin1(file) << QString::fromLatin1(reference) << p;
            };
            // The same portrait stored in other ways; compared with its plain 8-bit RGB form.
            row("CIELab TIFF", "tiff/pil_hopper.Lab.tif", "tiff/pil_hopper_lzw.tif");
            row("ICC profile TIFF", "tiff/pil_hopper.iccprofile.tif", "tiff/pil_hopper_lzw.tif");
            row("BigTIFF", "tiff/pil_hopper_bigtiff.tif", "tiff/pil_hopper_lzw.tif");
            row("CMYK JPEG-in-TIFF, tiled and stripped", "tiff/pil_tiff_tiled_cmyk_jpeg.tif",
                "tiff/pil_tiff_strip_cmyk_jpeg.tif");
            row("palette PNG", "png/basn3p08.png", "png/basn3p08.png");
            row("8-bit BMP against its reference", "bmp/g_pal8.bmp", "bmp/reference/pal8.png");
            row("16-bit BMP against its reference", "bmp/g_rgb16-565.bmp", "bmp/reference/rgb16-565.png");
        }
    }
    void coloursConverted() {
        QFETCH(QString, file);
        QFETCH(QString, reference);
        QFETCH(int, p);
        const VImage a = resized(kFormats + u'/' + file, percent(p));
        const VImage b = resized(kFormats + u'/' + reference, percent(p));
        QCOMPARE(a.width(), b.width());
        const double diff = meanDifference(a, b);
        QVERIFY2(diff < 6, qPrintable(QString::number(diff)));
    }

    // A photo in a wide-gamut space keeps its colours whether or not it is scaled: its profile must reach the
    // conversion that comes after the scaler. Read as sRGB, these pixels would be clearly duller.
    void wideGamutProfileFollowsScaling() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p3.jpg");
        const VImage srgb = ramp(400, 300);
        srgb.icc_transform("p3", VImage::option()->set("input_profile", "srgb"))
            .jpegsave(fileName(path).constData(), VImage::option()->set("Q", 95));
        for (int p : {100, 40}) {
            const VImage out = resized(path, percent(p));
            const VImage expected = p == 100 ? srgb : srgb.resize(p / 100.0);
            const double diff = meanDifference(out, expected.crop(0, 0, out.width(), out.height()));
            QVERIFY2(diff < 3, qPrintable(QStringLiteral("%1%: %2").arg(p).arg(diff)));
        }
    }

    void sixteenBitScaledDown() {
        QTemporaryDir dir;
        const QString path = dir.filePath("deep.png");
        const VImage eight = ramp(64, 48);
        try {
            (eight.cast(VIPS_FORMAT_USHORT) * 257)
                .cast(VIPS_FORMAT_USHORT)
                .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
                .pngsave(fileName(path).constData());
        } catch (const vips::VError& e) {
            QFAIL(e.what());
        }
        const VImage out = resized(path, percent(100));
        QCOMPARE(out.format(), VIPS_FORMAT_UCHAR);
        QVERIFY(meanDifference(out, eight) < 1);
    }

    void cmykJpegNotInverted() {
        // Adobe CMYK: dark artwork. An inverted decode would average near 210.
        const VImage out = resized(kFormats + "/jpeg/pil_pil_sample_cmyk.jpg", percent(100));
        QVERIFY2(std::abs(out.avg() - 44.6) < 5, qPrintable(QString::number(out.avg())));
    }

    void greyBecomesRgb() {
        const VImage out = resized(kFormats + "/jpeg/pil_hopper_gray.jpg", percent(100));
        QCOMPARE(out.bands(), 3);
        QCOMPARE(meanDifference(out[0], out[2]), 0.0);
    }

    void transparencyOnWhite() {
        QTemporaryDir dir;
        const QString path = dir.filePath("half.png");
        // Left half opaque red, right half fully transparent black.
        const VImage rgb = solid(64, 32, {255, 0, 0}).insert(solid(32, 32, {0, 0, 0}), 32, 0);
        const VImage alpha = solid(32, 32, {255}).embed(0, 0, 64, 32);
        rgb.bandjoin(alpha).pngsave(fileName(path).constData());
        const VImage out = resized(path, percent(100));
        const std::vector<double> left = out.getpoint(8, 16), right = out.getpoint(56, 16);
        QCOMPARE(left, (std::vector<double>{255, 0, 0}));
        QCOMPARE(right, (std::vector<double>{255, 255, 255}));
    }

    void firstFrameAndFirstPage() {
        QTemporaryDir dir;
        VImage frames = solid(20, 10, {255, 0, 0}).join(solid(20, 10, {0, 0, 255}), VIPS_DIRECTION_VERTICAL).copy();
        frames.set("page-height", 10);
        const QString gif = dir.filePath("two.gif"), tif = dir.filePath("two.tif");
        frames.gifsave(fileName(gif).constData());
        frames.tiffsave(fileName(tif).constData());
        for (const QString& path : {gif, tif}) {
            const VImage out = resized(path, percent(100));
            QCOMPARE(out.height(), 10);
            const std::vector<double> pixel = out.getpoint(10, 5);
            QVERIFY2(pixel[0] > 240 && pixel[2] < 15, qPrintable(path));
        }
    }

    void resolutionCarried() {
        QTemporaryDir dir;
        const QString path = dir.filePath("300dpi.jpg");
        ramp(400, 300)
            .copy(VImage::option()->set("xres", 300 / 25.4)->set("yres", 150 / 25.4))
            .jpegsave(fileName(path).constData());
        const VImage out = resized(path, percent(25));
        QCOMPARE(qRound(out.xres() * 25.4), 300);
        QCOMPARE(qRound(out.yres() * 25.4), 150);
    }

    void unusableTargetsFail_data() {
        QTest::addColumn<ResizeSettings>("settings");
        QTest::addColumn<QString>("error");
        QTest::newRow("under one pixel") << percent(1) << "smaller than one pixel";
        QTest::newRow("wider than a JPEG") << byValue(MatchMode::ExactMatchWidth, 70000, 1) << "larger than a JPEG";
        QTest::newRow("too many pixels") << byValue(MatchMode::ExactMatchBoth, 60000, 60000) << "megapixels";
        QTest::newRow("largest width asked") << byValue(MatchMode::ExactMatchBoth, 2147483647, 2147483647)
                                             << "larger than a JPEG";
    }
    void unusableTargetsFail() {
        QFETCH(ResizeSettings, settings);
        QFETCH(QString, error);
        const auto r = ResizePicture(kFormats + "/png/basn2c08.png", settings); // 32 x 32
        QVERIFY(!r);
        QVERIFY2(r.error().contains(error), qPrintable(r.error()));
    }

    // The imaging core fails the picture and stays silent: showing the message is its caller's business.
    void unknownMatchModeFailsSilently() {
        RecordingSink sink;
        const auto r = ResizePicture(kFormats + "/png/basn2c08.png", byValue("exact match both", 10, 10));
        QVERIFY(!r);
        QVERIFY2(r.error().contains("unknown match mode"), qPrintable(r.error()));
        QVERIFY(sink.messages().isEmpty());
    }

    void missingFileFails() {
        const auto r = ResizePicture(kFormats + "/no such picture.jpg", percent(50));
        QVERIFY(!r);
        QVERIFY2(r.error().contains("does not exist"), qPrintable(r.error()));
    }

    // A picture whose decoding runs past the time limit is stopped and fails alone.
    void hopelessPictureStopped() {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.png");
        solid(6000, 6000, {20, 40, 60}).pngsave(fileName(path).constData());
        SetPictureTimeLimitForTesting(std::chrono::milliseconds(1));
        const auto r = ResizePicture(path, percent(50));
        SetPictureTimeLimitForTesting(std::chrono::milliseconds(0));
        QVERIFY(!r);
        QVERIFY2(r.error().contains("took longer than"), qPrintable(r.error()));
        QVERIFY(ResizePicture(path, percent(1)).ok());
    }

    // A PNG that libpng refuses fails with libpng's own reason, as a JPEG does with libjpeg's.
    void damagedPngGivesTheReason_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("colour type") << "xc1n0g08.png" << "Invalid IHDR data";
        QTest::newRow("bit depth") << "xd0n2c08.png" << "Invalid IHDR data";
        QTest::newRow("checksum") << "xhdn0g08.png" << "CRC error";
    }
    void damagedPngGivesTheReason() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const auto r = ResizePicture(kFormats + "/png/" + file, percent(50));
        QVERIFY(!r);
        QVERIFY2(r.error().startsWith("cannot decode the PNG picture: ") && r.error().contains(reason),
                 qPrintable(r.error()));
    }

    // What a decoder library says is shown without the file names it quotes (for a metafile, a descriptor of
    // the helper's) and without the places in its own sources.
    void libraryMessagesInTheUsersTerms_data() {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ImageMagick") << "ImproperImageHeader `wmf:/proc/self/fd/5' @ error/wmf.c/ReadWMFImage/2663"
                                     << "ImproperImageHeader";
        QTest::newRow("reason after the name")
            << "unable to open image `/dev/fd/3': No such file or directory @ error/blob.c/OpenBlob/3571"
            << "unable to open image: No such file or directory";
        QTest::newRow("plain") << "Invalid color type in IHDR" << "Invalid color type in IHDR";
        QTest::newRow("libvips's source") << "source: bad seek to 282" << "bad seek to 282";
        QTest::newRow("a loader of sources")
            << "jxlload_source: error JxlDecoderProcessInput" << "jxlload: error JxlDecoderProcessInput";
        QTest::newRow("the HEIF decoder") << "heif: the file is damaged (Invalid input: No 'meta' box)"
                                          << "the file is damaged (Invalid input: No 'meta' box)";
    }
    void libraryMessagesInTheUsersTerms() {
        QFETCH(QString, said);
        QFETCH(QString, shown);
        QCOMPARE(WithoutLibraryDetails(said), shown);
    }

    // A FIFO or a folder named like a picture is refused at once: reading it would block for ever.
    void specialFilesRefused() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe.jpg");
        QCOMPARE(::mkfifo(fileName(fifo).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkdir("folder.png"));
        for (const QString& path : {fifo, dir.filePath("folder.png")}) {
            QVERIFY(!ImageCodec::ReadHeader(path));
            const auto r = ResizePicture(path, percent(50));
            QVERIFY(!r);
            QVERIFY2(r.error().contains("not a regular file"), qPrintable(r.error()));
        }
    }

    // File names are names, never option strings or patterns.
    void oddFileNames() {
        QTemporaryDir dir;
        for (const char* name : {"photo[shrink=8].jpg", "bmp:photo.jpg", "with space & ;.jpg", "été 漢字.jpg"}) {
            const QString path = dir.filePath(QString::fromUtf8(name));
            ramp(80, 60).jpegsave(fileName(path).constData());
            const auto r = ResizePicture(path, percent(50));
            QVERIFY2(r.ok(), name);
            QCOMPARE(r->width, 40);
        }
    }
};

QTEST_GUILESS_MAIN(TestResize)
#include "test_resize.moc"
