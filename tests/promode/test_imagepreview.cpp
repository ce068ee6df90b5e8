/*
 * Exercises the pro mode preview and output estimate. PlacePreview fits a picture into an area,
 * DecodePreview decodes it at the drawn size, and MakePictureBytes is compared with what
 * ProcessPicture writes for the same job. DecodeSelection hands a callback the preview first and
 * the output's pixels last, from one or two decodings counted through PictureReadsSoFar.
 * PreviewFromEncoded is checked in every writable format, and EstimateText under different
 * locales. The CImagePreviewStatic widget is then shown and grabbed to check its placeholder,
 * centring and failure, and that only the path asked for last is painted, whether it decodes
 * itself or is fed by a PreviewEstimate.
 */
#include "batch/picturejob.h"
#include "imaging/preview.h"
#include "imaging/write/encode.h"
#include "promode/imagepreview.h"
#include "promode/outputestimate.h"

#include "pictures.h"
#include "resizesettings.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace quolmir;

namespace {

// The prefix is joined to the literal at compile time, so QUOLMIR_TESTDATA must expand to a string
// literal.
QString testPicture(const QString& name) {
    return QStringLiteral(QUOLMIR_TESTDATA "/formats/") + name;
}

// Counts the pixels of the grabbed control that are not white.
int inkPixels(const QImage& image, const QRect& area) {
    int ink = 0;
    // Both bounds are inclusive, and QRect's bottom() and right() are top + height - 1 and left +
    // width - 1, so exactly width x height pixels are visited; the area must lie inside the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ++ink;
    return ink;
}

// Compression by a fixed level; every other field keeps the CompressSettings default.
CompressSettings level(int value) {
    CompressSettings s;
    s.mode = CompressMode::ByLevel;
    s.level = value;
    return s;
}

// Compression aiming at a file size given in KB, with the level left for the encoder to find.
CompressSettings underKb(int kb) {
    CompressSettings s;
    s.mode = CompressMode::BySize;
    s.fileSizeKb = kb;
    return s;
}

// Takes the settings by value, so a call such as inFormat(level(100), OutputFormat::Png) changes
// only the copy it returns.
CompressSettings inFormat(CompressSettings s, OutputFormat format) {
    s.format = format;
    return s;
}

// 40 x 20 pixels: the left half red and wholly transparent, the right half opaque blue.
vips::VImage halfTransparent() {
    // The explicit length of 4 is needed because the literals hold zero bytes, which would end a
    // plain C string early.
    QByteArray rgba;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            rgba += x < 20 ? QByteArray("\xff\x00\x00\x00", 4) : QByteArray("\x00\x00\xff\xff", 4);
    // new_from_memory reads straight from rgba, which is freed on return; copy_memory renders the
    // pixels into memory the image owns, and the copy in between tags the four bands as sRGB.
    return vips::VImage::new_from_memory(rgba.data(), size_t(rgba.size()), 40, 20, 4, VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

} // namespace

// These let QTest::addColumn and QFETCH carry the settings types through the data rows below.
Q_DECLARE_METATYPE(quolmir::CompressSettings)
Q_DECLARE_METATYPE(quolmir::OutputOptions)
Q_DECLARE_METATYPE(quolmir::OutputFormat)

class TestImagePreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Expected x and y are relative to the area; placement() passes an origin of 10, 20. For the
    // fitting row, a 100 x 50 picture in 200 x 180 stays at natural size and is centred at (200 -
    // 100) / 2 = 50 and (180 - 50) / 2 = 65. A picture exactly the area's size is shrunk a hair to
    // 199.98 x 179.982, because the size must end strictly smaller than the area.
    void placement_data() {
        QTest::addColumn<float>("imageWidth");
        QTest::addColumn<float>("imageHeight");
        QTest::addColumn<int>("areaWidth");
        QTest::addColumn<int>("areaHeight");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("fits: natural size, centred") << 100.f << 50.f << 200 << 180 << 50.0 << 65.0 << 100.0 << 50.0;
        QTest::newRow("exactly the area: one step smaller")
            << 200.f << 180.f << 200 << 180 << 0.01 << 0.009 << 199.98 << 179.982;
        QTest::newRow("one side equal: shrunk") << 200.f << 90.f << 200 << 180 << 0.01 << 45.0045 << 199.98 << 89.991;
        QTest::newRow("wide") << 400.f << 100.f << 200 << 180 << 0.005 << 65.0 << 199.99 << 49.9975;
        QTest::newRow("tall") << 300.f << 3600.f << 200 << 180 << 92.5 << 0.0 << 15.0 << 180.0;
        QTest::newRow("one pixel") << 1.f << 1.f << 200 << 180 << 99.5 << 89.5 << 1.0 << 1.0;
    }
    void placement() {
        QFETCH(float, imageWidth);
        QFETCH(float, imageHeight);
        QFETCH(int, areaWidth);
        QFETCH(int, areaHeight);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, width);
        QFETCH(double, height);
        // The area starts at 10, 20, so every expected position is shifted by that origin before
        // it is compared.
        const PreviewPlacement placed = PlacePreview(imageWidth, imageHeight, 10, 20, areaWidth, areaHeight);
        QVERIFY(placed.visible);
        // The width must end strictly inside the area, except for a picture narrower than the
        // area, which keeps its own width; the height has no such exception, and every row's
        // expected height is under 180.
        QVERIFY(placed.width < float(areaWidth) || (imageWidth < float(areaWidth) && placed.width == imageWidth));
        QVERIFY(placed.height < float(areaHeight));
        // Float arithmetic needs a tolerance; the failure message prints the actual value.
        QVERIFY2(std::abs(placed.width - width) < 0.02, qPrintable(QString::number(placed.width)));
        QVERIFY2(std::abs(placed.height - height) < 0.02, qPrintable(QString::number(placed.height)));
        QVERIFY2(std::abs(placed.x - (10 + x)) < 0.02, qPrintable(QString::number(placed.x)));
        QVERIFY2(std::abs(placed.y - (20 + y)) < 0.02, qPrintable(QString::number(placed.y)));
    }

    // Past a ratio of 2048 a step of 0.0001 no longer changes a float; the search must still end inside.
    void extremeProportionsEnd_data() {
        // Ratios of a million to one and three million to one, and a square of 60 million pixels a
        // side, are far past the 2048 mentioned above.
        QTest::addColumn<float>("imageWidth");
        QTest::addColumn<float>("imageHeight");
        QTest::newRow("very wide") << 1.0e6f << 1.f;
        QTest::newRow("very tall") << 1.f << 3.0e6f;
        QTest::newRow("huge both") << 6.0e7f << 6.0e7f;
    }
    void extremeProportionsEnd() {
        QFETCH(float, imageWidth);
        QFETCH(float, imageHeight);
        // No exact size is expected here, only that the search ends with a visible picture
        // strictly inside 200 x 180.
        const PreviewPlacement placed = PlacePreview(imageWidth, imageHeight, 0, 0, 200, 180);
        QVERIFY(placed.visible);
        QVERIFY(placed.width > 0 && placed.width < 200.f);
        QVERIFY(placed.height > 0 && placed.height < 180.f);
    }

    // A zero or negative area side, or a picture with no pixels, must give a placement that is not
    // visible rather than a degenerate size.
    void nothingToPlace_data() {
        QTest::addColumn<float>("imageWidth");
        QTest::addColumn<float>("imageHeight");
        QTest::addColumn<int>("areaWidth");
        QTest::addColumn<int>("areaHeight");
        QTest::newRow("no area") << 100.f << 50.f << 0 << 180;
        QTest::newRow("negative area") << 100.f << 50.f << 200 << -1;
        QTest::newRow("picture without pixels") << 0.f << 0.f << 200 << 180;
    }
    void nothingToPlace() {
        QFETCH(float, imageWidth);
        QFETCH(float, imageHeight);
        QFETCH(int, areaWidth);
        QFETCH(int, areaHeight);
        QVERIFY(!PlacePreview(imageWidth, imageHeight, 0, 0, areaWidth, areaHeight).visible);
    }

    // Decoded at the size it is drawn (whole pixels, rounded), upright, no larger than the area.
    void decodesAtPreviewSize_data() {
        // DecodePreview is given a 301 x 251 area. The tagged JPEG is stored 1800 x 1200; fitted
        // to 301 wide its height is 1200 x 301 / 1800, about 200.67, rounded to 201. The 256 x 256
        // PNG is limited by the 251 height and comes out 251 x 251.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sourceWidth");
        QTest::addColumn<int>("sourceHeight");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("JPEG turned by its tag") << "jpeg/exif_Landscape_6.jpg" << 1800 << 1200 << 301 << 201;
        QTest::newRow("small JPEG at natural size") << "jpeg/testorig.jpg" << 227 << 149 << 227 << 149;
        QTest::newRow("BMP") << "bmp/g_rgb24.bmp" << 127 << 64 << 127 << 64;
        QTest::newRow("PNG") << "png/PngSuite.png" << 256 << 256 << 251 << 251;
    }
    void decodesAtPreviewSize() {
        QFETCH(QString, file);
        QFETCH(int, sourceWidth);
        QFETCH(int, sourceHeight);
        QFETCH(int, width);
        QFETCH(int, height);
        const auto decoded = DecodePreview(testPicture(file), 301, 251);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded->sourceWidth, sourceWidth);
        QCOMPARE(decoded->sourceHeight, sourceHeight);
        QCOMPARE(decoded->width, width);
        QCOMPARE(decoded->height, height);
        // Three bytes per pixel with no alpha and no row padding.
        QCOMPARE(decoded->rgb.size(), qsizetype(width) * height * 3);
    }

    void refusesWhatItCannotDecode_data() {
        // A path that does not exist, a 12-bit JPEG and a BMP with a broken header must each give
        // an error result, not pixels.
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/picture.jpg");
        QTest::newRow("12-bit JPEG") << testPicture(QStringLiteral("jpeg/monkey12.jpg"));
        QTest::newRow("broken BMP") << testPicture(QStringLiteral("bmp/b_badbitcount.bmp"));
    }
    void refusesWhatItCannotDecode() {
        QFETCH(QString, path);
        QVERIFY(!DecodePreview(path, 300, 250).ok());
    }

    // The estimate is what the batch writes for the same picture and settings, byte for byte in size.
    void estimateMatchesTheBatch_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ResizeSettings>("resize");
        QTest::addColumn<CompressSettings>("compress");
        QTest::newRow("percent, level") << "jpeg/exif_Landscape_6.jpg" << testsettings::percent(25) << level(80);
        QTest::newRow("value, under size") << "jpeg/pil_flower2.jpg"
                                           << testsettings::byValue(MatchMode::BestMatchBoth, 200, 200)
                                           << underKb(6);
        QTest::newRow("BMP, exact width") << "bmp/g_rgb24.bmp"
                                          << testsettings::byValue(MatchMode::ExactMatchWidth, 300, 1) << level(50);
    }
    void estimateMatchesTheBatch() {
        QFETCH(QString, file);
        QFETCH(ResizeSettings, resize);
        QFETCH(CompressSettings, compress);
        // An empty output path: MakePictureBytes makes the bytes in memory and writes nothing.
        const auto estimate = MakePictureBytes(PictureJob{testPicture(file), QString(), resize, compress});
        QVERIFY2(estimate.ok(), qPrintable(estimate.error()));

        QTemporaryDir out;
        // The batch writes the same picture with the same settings into a temporary folder, so
        // both results can be compared.
        PictureJob job{testPicture(file), out.filePath(QStringLiteral("out.jpg")), resize, compress};
        const PictureOutcome written = ProcessPicture(job);
        QCOMPARE(written.status, PictureStatus::Ok);
        QCOMPARE(estimate->width, written.width);
        QCOMPARE(estimate->height, written.height);
        // Only the count of bytes is compared here; the selection test below compares the bytes
        // themselves.
        QCOMPARE(estimate->bytes.size(), QFileInfo(job.output).size());
        // Under a size target this is the level the size search settled on, so both paths must
        // land on the same one.
        QCOMPARE(estimate->level, written.level);
        // The designated initializers need C++20; only the prefix is checked, since the KB figure
        // depends on the locale.
        QVERIFY(EstimateText({.width = estimate->width, .height = estimate->height, .bytes = estimate->bytes.size()})
                    .startsWith(QStringLiteral("%1 x %2 -> about ").arg(written.width).arg(written.height)));
    }

    // Pro mode's estimate is made from the one decoding of a selection, which also gives the preview: its
    // bytes are the batch's, byte for byte, whether the preview comes from the output's pixels or, for an
    // output smaller than the preview, from a decoding of its own; and the preview is as large as one decoded
    // on its own.
    void selectionEstimateIsTheBatchsOutput_data() {
        // decodes is how many decodings DecodeSelection may do for the row, and also how many
        // times it must call back.
        QTest::addColumn<QString>("file");
        QTest::addColumn<ResizeSettings>("resize");
        QTest::addColumn<CompressSettings>("compress");
        QTest::addColumn<OutputOptions>("options");
        QTest::addColumn<int>("decodes");
        const OutputOptions plain;
        OutputOptions details;
        details.keepDetails = true;
        OutputOptions neverBigger;
        neverBigger.neverBigger = true;
        // Each row names its reason for one decoding or two. The PNG made into WebP under 1 KB at
        // 50 % is expected to need two, since it is a case of an output smaller than the preview.
        QTest::newRow("JPEG turned by its tag, 50 %, level: preview from the output")
            << "jpeg/exif_Landscape_6.jpg" << testsettings::percent(50) << level(80) << plain << 1;
        QTest::newRow("details kept, under a size") << "jpeg/exif_Landscape_6.jpg" << testsettings::percent(40)
                                                    << underKb(40) << details << 1;
        QTest::newRow("output smaller than the preview: two decodings")
            << "jpeg/pil_flower2.jpg" << testsettings::byValue(MatchMode::BestMatchBoth, 200, 200) << underKb(6)
            << plain << 2;
        QTest::newRow("BMP, exact width") << "bmp/g_rgb24.bmp"
                                          << testsettings::byValue(MatchMode::ExactMatchWidth, 300, 1) << level(50)
                                          << plain << 1;
        QTest::newRow("never bigger keeps the original") << "jpeg/testorig.jpg" << testsettings::percent(100)
                                                         << level(100) << neverBigger << 1;
        // Uses the first .wmf file found in the folder; value(0) gives an empty string if there is
        // none, leaving the path as just the folder.
        QTest::newRow("metafile") << "wmf/" + QDir(testPicture("wmf")).entryList({"*.wmf"}, QDir::Files).value(0)
                                  << testsettings::byValue(MatchMode::BestMatchBoth, 800, 800) << level(75)
                                  << plain << 1;
        // The formats that keep transparency are given pixels with it, as the batch gives them.
        QTest::newRow("transparent PNG as PNG") << "png/basn6a08.png" << testsettings::percent(100)
                                                << inFormat(level(100), OutputFormat::Png) << plain << 1;
        QTest::newRow("transparent PNG as WebP under a size")
            << "png/basn6a08.png" << testsettings::percent(50) << inFormat(underKb(1), OutputFormat::Webp) << plain
            << 2;
        QTest::newRow("JPEG as AVIF, 50 %") << "jpeg/exif_Landscape_6.jpg" << testsettings::percent(50)
                                           << inFormat(level(60), OutputFormat::Avif) << plain << 1;
    }
    void selectionEstimateIsTheBatchsOutput() {
        QFETCH(QString, file);
        QFETCH(ResizeSettings, resize);
        QFETCH(CompressSettings, compress);
        QFETCH(OutputOptions, options);
        QFETCH(int, decodes);
        // The same area as the widget in the last test, so this preview matches what pro mode
        // draws.
        const QSize box(330, 262);
        QList<SelectionDecoded> handed;
        // The counter is read before and after, so only the decodings made by this call are
        // counted.
        const qint64 before = PictureReadsSoFar().decodes;
        // The transparency passed follows the output format, so formats that keep alpha get pixels
        // with it.
        DecodeSelection(testPicture(file), resize, {}, PictureTransparency(compress.format), box, nullptr,
                        [&handed](SelectionDecoded decoded) { handed << std::move(decoded); });
        QCOMPARE(PictureReadsSoFar().decodes - before, decodes);
        // The preview first, then the output's pixels, whether in one step or two.
        QVERIFY(!handed.isEmpty() && handed.first().preview && handed.last().output);
        // One SelectionDecoded is handed per decoding: one carrying both parts, or two carrying
        // one part each.
        QCOMPARE(handed.size(), decodes);
        const Result<PreviewPixels>& preview = *handed.first().preview;
        QVERIFY2(preview.ok(), qPrintable(preview.error()));
        // A standalone DecodePreview of the same area gives the size the shared preview must
        // match.
        const auto own = DecodePreview(testPicture(file), box.width(), box.height());
        QVERIFY2(own.ok(), qPrintable(own.error()));
        QCOMPARE(preview->width, own->width);
        QCOMPARE(preview->height, own->height);
        QCOMPARE(preview->rgb.size(), own->rgb.size());
        const auto& output = *handed.last().output;
        QVERIFY2(output.ok(), qPrintable(output.error()));

        QTemporaryDir out;
        PictureJob job{testPicture(file), out.filePath(QStringLiteral("out.jpg")), resize, compress, options};
        // This overload makes the bytes from the pixels already decoded instead of reading the
        // file again.
        const auto made = MakePictureBytes(job, output.value()->picture, output.value()->resized);
        QVERIFY2(made.ok(), qPrintable(made.error()));
        const PictureOutcome written = ProcessPicture(job);
        QCOMPARE(written.status, PictureStatus::Ok);
        QFile writtenFile(job.output);
        QVERIFY(writtenFile.open(QIODevice::ReadOnly));
        // A byte-for-byte comparison with the file the batch wrote, not only its length.
        QCOMPARE(made->bytes, writtenFile.readAll());
        QCOMPARE(made->level, written.level);
        // For the never-bigger row both must agree on whether the original was kept instead of the
        // re-encoded bytes.
        QCOMPARE(made->keptOriginal, written.keptOriginal);
    }

    // The estimate's pixels keep the source's transparency for the formats that keep it, and lay it onto
    // white for JPEG, as the batch's do: decoded again, the estimate's bytes have their alpha or none.
    void estimateKeepsTransparencyAsTheFormatDoes_data() {
        // bands is how many bands the written estimate has when read back: 3 without alpha, 4 with
        // it.
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<int>("bands");
        QTest::newRow("JPEG flattens") << OutputFormat::Jpeg << 3;
        QTest::newRow("PNG keeps alpha") << OutputFormat::Png << 4;
        QTest::newRow("WebP keeps alpha") << OutputFormat::Webp << 4;
    }
    void estimateKeepsTransparencyAsTheFormatDoes() {
        QFETCH(OutputFormat, format);
        QFETCH(int, bands);
        const QString file = testPicture(QStringLiteral("png/basn6a08.png"));
        const CompressSettings compress = inFormat(level(100), format);
        // Holds the last output handed; a preview-only callback leaves it untouched.
        std::optional<Result<std::shared_ptr<const SelectionPixels>>> output;
        // An empty area: only the output's pixels matter here.
        DecodeSelection(file, testsettings::percent(100), {}, PictureTransparency(format), QSize(), nullptr,
                        [&output](SelectionDecoded decoded) {
                            if (decoded.output)
                                output = decoded.output;
                        });
        QVERIFY(output && output->ok());
        // No output path, so the estimate's bytes stay in memory until they are written below.
        const PictureJob job{file, QString(), testsettings::percent(100), compress};
        const auto made = MakePictureBytes(job, output->value()->picture, output->value()->resized);
        QVERIFY2(made.ok(), qPrintable(made.error()));
        QTemporaryDir dir;
        // The estimate is written under the format's own suffix and then opened by libvips.
        const QString written = dir.filePath(QStringLiteral("estimate.") + OutputFormatSuffix(format));
        QFile bytes(written);
        // Fails unless every byte was written.
        QVERIFY(bytes.open(QIODevice::WriteOnly) && bytes.write(made->bytes) == made->bytes.size());
        bytes.close();
        const vips::VImage decoded = vips::VImage::new_from_file(QFile::encodeName(written).constData());
        // The band count tells whether alpha survived: JPEG flattens to 3, PNG and WebP keep 4.
        QCOMPARE(decoded.bands(), bands);
    }

    // An output's bytes decoded for the preview, in every format: fitted into the area like a file, never
    // enlarged, the transparent half laid onto white and the opaque half as it was.
    void outputBytesDecodeForThePreview_data() {
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("shown");
        // Every output format is tried, skipping those CanWrite refuses, and each one gets two
        // rows.
        for (OutputFormat format : kOutputFormats) {
            if (!CanWrite(format))
                continue;
            QTest::addRow("%s at its size", qPrintable(OutputFormatName(format)))
                << format << QSize(330, 262) << QSize(40, 20);
            // The expected shrunk size comes from PreviewPixelSize itself, so this row checks that
            // PreviewFromEncoded uses the same fitting as a file.
            const PreviewSize fitted = PreviewPixelSize(40, 20, 20, 20);
            QTest::addRow("%s shrunk", qPrintable(OutputFormatName(format)))
                << format << QSize(20, 20) << QSize(fitted.width, fitted.height);
        }
    }
    void outputBytesDecodeForThePreview() {
        QFETCH(OutputFormat, format);
        QFETCH(QSize, box);
        QFETCH(QSize, shown);
        vips::VImage pixels = halfTransparent();
        // Formats without transparency are flattened onto white first, as the batch gives them,
        // and then cast back to 8-bit samples for the encoder.
        if (!KeepsTransparency(format))
            pixels = pixels.flatten(vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}))
                         .cast(VIPS_FORMAT_UCHAR);
        EncodeSettings settings;
        settings.format = format;
        // Encoded at 100 so lossy formats change the colours as little as they can.
        const auto bytes = EncodePicture(pixels, settings, 100);
        QVERIFY2(bytes.ok(), qPrintable(bytes.error()));
        const auto preview = PreviewFromEncoded(bytes.value(), format, box.width(), box.height());
        QVERIFY2(preview.ok(), qPrintable(preview.error()));
        // A 330 x 262 area gives the natural 40 x 20, since nothing is enlarged; the 20 x 20 area
        // gives the fitted size.
        QCOMPARE(QSize(preview->width, preview->height), shown);
        QCOMPARE(QSize(preview->sourceWidth, preview->sourceHeight), QSize(40, 20));
        // Reads packed RGB, three bytes per pixel, row by row with the preview's width as the
        // stride.
        const auto at = [&preview](int x, int y) {
            const char* p = preview->rgb.constData() + (qsizetype(y) * preview->width + x) * 3;
            return QColor(uchar(p[0]), uchar(p[1]), uchar(p[2]));
        };
        // A margin of 40 per channel allows for lossy formats.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
                   std::abs(a.blue() - b.blue()) < 40;
        };
        // Samples the middle row at x = 1 in the transparent half and at width - 2 in the blue
        // half, away from the edge between them, where lossy formats blur.
        const int y = preview->height / 2;
        QVERIFY2(near(at(1, y), Qt::white), qPrintable(at(1, y).name()));
        QVERIFY2(near(at(preview->width - 2, y), Qt::blue), qPrintable(at(preview->width - 2, y).name()));
        // Bytes that are no picture must give an error in every format.
        QVERIFY(!PreviewFromEncoded(QByteArray("not a picture"), format, box.width(), box.height()).ok());
    }

    // A picture no output can be made of under the settings is still shown.
    void aSelectionWithoutAnOutputIsStillShown() {
        QList<SelectionDecoded> handed;
        // A resize of 0 % gives no output, yet the preview still comes first at the source's
        // natural 227 pixels wide.
        DecodeSelection(testPicture(QStringLiteral("jpeg/testorig.jpg")), testsettings::percent(0), {},
                        Transparency::OntoWhite, QSize(330, 262), nullptr, [&handed](SelectionDecoded decoded) { handed << std::move(decoded); });
        QVERIFY(!handed.isEmpty() && handed.first().preview && handed.last().output);
        QVERIFY2(handed.first().preview->ok(), qPrintable(handed.first().preview->error()));
        QCOMPARE(handed.first().preview->value().width, 227);
        QVERIFY(!handed.last().output->ok());
    }

    void estimateText() {
        OutputEstimate e;
        e.width = 1600;
        e.height = 1200;
        // 412 KB plus 100 bytes is shown as 412 KB; 10 bytes below is shown as 1 KB, never 0.
        e.bytes = 412 * 1024 + 100;
        QCOMPARE(EstimateText(e), QStringLiteral("1600 x 1200 -> about 412 KB"));
        e.bytes = 10;
        QCOMPARE(EstimateText(e), QStringLiteral("1600 x 1200 -> about 1 KB"));
        // The size as the user's locale writes it; pixel sizes are never grouped.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        e.bytes = 1412 * 1024;
        // German groups thousands with a dot and US English with a comma, while 1600 x 1200 stays
        // ungrouped in both.
        QCOMPARE(EstimateText(e), QStringLiteral("1600 x 1200 -> about 1.412 KB"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(EstimateText(e), QStringLiteral("1600 x 1200 -> about 1,412 KB"));
        QLocale::setDefault(before);
    }

    void estimateOfAnUnknownMatchModeFailsQuietly() {
        // An unknown match mode name must make the estimate fail and return an error rather than a
        // size.
        const auto estimate = MakePictureBytes(PictureJob{testPicture(QStringLiteral("jpeg/testorig.jpg")), QString(),
                                                          testsettings::byValue(QStringLiteral("Nearest"), 100, 100),
                                                          level(80)});
        QVERIFY(!estimate.ok());
    }

    void placeholderWithoutAPicture() {
        // InitPreview comes before show, and grab renders the widget as it was painted.
        CImagePreviewStatic preview;
        preview.resize(200, 180);
        preview.InitPreview();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QImage shot = preview.grab().toImage();
        // The text sits in the middle; the corners are white.
        QVERIFY(inkPixels(shot, QRect(40, 80, 120, 20)) > 20);
        // The corner and the strip along the bottom hold no text, so they are compared with 0.
        QCOMPARE(inkPixels(shot, QRect(0, 0, 30, 30)), 0);
        QCOMPARE(inkPixels(shot, QRect(0, 150, 200, 30)), 0);
    }

    void showsThePictureCentred() {
        CImagePreviewStatic preview;
        preview.resize(200, 180);
        preview.InitPreview();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // picturePainted carries the painted path as its first argument.
        QSignalSpy painted(&preview, &CImagePreviewStatic::picturePainted);
        const QString path = testPicture(QStringLiteral("jpeg/exif_Landscape_6.jpg"));
        preview.SetPreviewPath(path);
        QVERIFY(painted.wait(10000));
        QCOMPARE(painted.first().first().toString(), path);
        QVERIFY(preview.HasPicture());
        const QRectF at = preview.PictureRect();
        // The source is 1800 x 1200 fitted into 200 x 180: 199.98 wide and 199.98 x 1200 / 1800 =
        // 133.32 high, so its top is (180 - 133.32) / 2 = 23.34.
        QVERIFY(std::abs(at.width() - 199.98) < 0.02);
        QVERIFY(std::abs(at.height() - 133.32) < 0.02);
        QVERIFY(std::abs(at.top() - (180 - at.height()) / 2) < 0.01);

        const QImage shot = preview.grab().toImage();
        // The picture starts at about 23.34, so the top 20 rows stay white.
        QCOMPARE(inkPixels(shot, QRect(0, 0, 200, 20)), 0);            // white above
        // Rows 30 to 149 lie inside the picture, which spans about 23.34 to 156.66, so most of
        // their 24000 pixels are ink.
        QVERIFY(inkPixels(shot, QRect(0, 30, 200, 120)) > 200 * 100);  // the picture

        // A repaint and the same path again decode nothing new.
        preview.SetPreviewPath(path);
        preview.repaint();
        QTest::qWait(100);
        // Still the single paint from the first decoding.
        QCOMPARE(painted.size(), 1);
    }

    void aFileThatIsNoPictureLeavesItWhite() {
        QTemporaryDir dir;
        // A .jpg name on text content, so the suffix alone does not make it decodable.
        const QString fake = dir.filePath(QStringLiteral("notes.jpg"));
        QFile file(fake);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just some text, not a picture\n");
        file.close();

        CImagePreviewStatic preview;
        preview.resize(200, 180);
        preview.InitPreview();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QSignalSpy failed(&preview, &CImagePreviewStatic::pictureFailed);
        preview.SetPreviewPath(fake);
        // pictureFailed is emitted and nothing is drawn, leaving every pixel white.
        QVERIFY(failed.wait(10000));
        QVERIFY(!preview.HasPicture());
        const QImage shot = preview.grab().toImage();
        QCOMPARE(inkPixels(shot, shot.rect()), 0);
    }

    // Only the picture asked for last is shown, whatever order the decodes end in.
    void aSelectionThatMovesOnDropsTheOlderPicture() {
        CImagePreviewStatic preview;
        preview.resize(300, 250);
        preview.InitPreview();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QSignalSpy painted(&preview, &CImagePreviewStatic::picturePainted);
        const QString last = testPicture(QStringLiteral("jpeg/testorig.jpg"));
        // Three requests in a row, before any decoding can end.
        preview.SetPreviewPath(testPicture(QStringLiteral("jpeg/exif_Landscape_6.jpg")));
        preview.SetPreviewPath(testPicture(QStringLiteral("png/PngSuite.png")));
        preview.SetPreviewPath(last);
        QVERIFY(painted.wait(10000));
        // The extra wait gives the older decodings time to end, to show that they paint nothing.
        QTest::qWait(300);
        QCOMPARE(painted.size(), 1);
        QCOMPARE(painted.first().first().toString(), last);
        // testorig.jpg is 227 x 149, shown at natural size in the 300 x 250 area.
        QCOMPARE(preview.PictureRect().size(), QSizeF(227, 149));

        // An empty path clears the picture.
        preview.SetPreviewPath(QString());
        QVERIFY(!preview.HasPicture());
    }

    // Wired as pro mode wires them, one decoding for both: only the selection asked for last is shown and
    // estimated, whatever order the work ends in.
    void aSharedDecodingDropsTheOlderSelections() {
        CImagePreviewStatic preview;
        preview.resize(330, 262);
        // The widget no longer decodes on its own; its pixels arrive through ShowDecoded from the
        // estimate's previewDecoded signal.
        preview.SetDecodesItself(false);
        preview.InitPreview();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        PreviewEstimate estimate;
        // The estimate decodes the preview for the widget's own size, so ShowDecoded gets pixels
        // that fit it.
        estimate.SetPreviewArea(preview.size());
        connect(&estimate, &PreviewEstimate::previewDecoded, &preview, &CImagePreviewStatic::ShowDecoded);
        QSignalSpy painted(&preview, &CImagePreviewStatic::picturePainted);
        QStringList texts;
        connect(&estimate, &PreviewEstimate::textChanged, this, [&texts](const QString& text) {
            // Only non-empty texts are counted, so exactly one estimate is expected for the three
            // requests.
            if (!text.isEmpty())
                texts << text;
        });
        const QString last = testPicture(QStringLiteral("jpeg/testorig.jpg"));
        for (const QString& path : {testPicture(QStringLiteral("jpeg/exif_Landscape_6.jpg")),
                                    testPicture(QStringLiteral("png/PngSuite.png")), last}) {
            preview.SetPreviewPath(path);
            estimate.Request(path, testsettings::percent(50), level(80));
        }
        QVERIFY(painted.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty(), 10000);
        QTest::qWait(300);
        QCOMPARE(painted.size(), 1);
        QCOMPARE(painted.first().first().toString(), last);
        QCOMPARE(preview.PictureRect().size(), QSizeF(227, 149));
        QCOMPARE(texts.size(), 1);
        // Half of 227 x 149 is 113.5 x 74.5, and the estimate shows 113 x 74.
        QVERIFY2(texts.first().startsWith(QStringLiteral("113 x 74 -> about ")), qPrintable(texts.first()));
    }
};

QTEST_MAIN(TestImagePreview)
#include "test_imagepreview.moc"
