#include "imaging/write/encode.h"
#include "imaging/write/writers.h"

#include "imaging/codec.h"
#include "imaging/deadline.h"
#include "imaging/read/jpegdata.h"
#include "imaging/read/picturefile.h"
#include "imaging/scale/resize.h"
#include "independentdecode.h"
#include "photodetails.h"
#include "pictures.h"
#include "resizesettings.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;
using photodetails::readAll;
using photodetails::tagsOf;
using photodetails::writeAll;
using testpictures::decodedIndependently;

Q_DECLARE_METATYPE(quolmir::OutputFormat)

namespace {

const OutputFormat kNewFormats[] = {OutputFormat::Webp, OutputFormat::Avif, OutputFormat::Jxl, OutputFormat::Png};

QString writeOut(const QString& folder, OutputFormat format, const QByteArray& bytes) {
    const QString path = folder + "/out." + OutputFormatSuffix(format);
    QFile::remove(path);
    writeAll(path, bytes);
    return path;
}

// A photo of the shared pictures, scaled to a small size as a batch would.
vips::VImage smallPhoto(int width) {
    const auto resized = ResizePicture(QUOLMIR_TESTDATA "/formats/jpeg/exif_Landscape_1.jpg",
                                       testsettings::byValue(MatchMode::ExactMatchWidth, width, 1));
    if (!resized)
        qFatal("%s", qPrintable(resized.error()));
    return resized->pixels;
}

} // namespace

class TestEncode : public QObject {
    Q_OBJECT

    QTemporaryDir scratch_;

private Q_SLOTS:
    void initTestCase() {
        ImageCodec::Initialise();
        QVERIFY(scratch_.isValid());
    }

    void names_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format"); // -1: none
        QTest::newRow("jpeg") << "jpeg" << int(OutputFormat::Jpeg);
        QTest::newRow("any case, blanks round it") << " WebP " << int(OutputFormat::Webp);
        QTest::newRow("avif") << "avif" << int(OutputFormat::Avif);
        QTest::newRow("jxl") << "jxl" << int(OutputFormat::Jxl);
        QTest::newRow("png") << "PNG" << int(OutputFormat::Png);
        QTest::newRow("an ending is no name") << "jpg" << -1;
        QTest::newRow("a format it reads but does not write") << "heic" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void names() {
        QFETCH(QString, text);
        QFETCH(int, format);
        const auto parsed = ParseOutputFormat(text);
        QCOMPARE(parsed ? int(*parsed) : -1, format);
        if (parsed)
            QCOMPARE(ParseOutputFormat(OutputFormatName(*parsed)), parsed);
    }

    void effortNames() {
        for (const EncodeEffort effort : {EncodeEffort::Faster, EncodeEffort::Smaller})
            QCOMPARE(ParseEncodeEffort(EncodeEffortName(effort).toUpper()), effort);
        QCOMPARE(ParseEncodeEffort("fastest"), std::nullopt);
    }

    // Every format can be written here, as on every machine scripts/install-deps.sh set up.
    void available() {
        for (const OutputFormat format : kOutputFormats)
            QVERIFY2(CanWrite(format), qPrintable(OutputFormatName(format) + ": " + CannotWriteReason(format)));
    }

    // The default is today's JPEG to the byte, with the details in the segments the batch always put in.
    void jpegIsTodaysWriter() {
        const vips::VImage pixels = smallPhoto(200);
        DetailBlobs details;
        details.exif = QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);
        for (const int level : {0, 50, 89, 90, 100}) {
            const QByteArray today = ImageCodec::EncodeJpeg(pixels, level).value();
            QCOMPARE(EncodePicture(pixels, EncodeSettings(), level).value(), today);
            EncodeSettings withDetails;
            withDetails.details = details;
            QCOMPARE(EncodePicture(pixels, withDetails, level).value(),
                     RebuildJpeg(today, JpegSegmentsOf(details).value()));
        }
    }

    // The whole default path, resize and encoding, writes what the batch wrote before other formats came:
    // the SHA-256 of quolmir-batch's outputs at 50 %, level 80 and under 4 KB, built from the tree before them,
    // on Debian 12's libjpeg-turbo and libvips. Turned, transparent, 16-bit, CMYK and HEIF sources, whose
    // pixels take the paths the transparency option touches.
    void defaultBytesUnchanged_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("maxKb"); // 0: level 80
        QTest::addColumn<QByteArray>("sha256");
        const QList<std::tuple<const char*, const char*, const char*>> pictures{
            {"formats/jpeg/exif_Landscape_6.jpg", "c4d1fd3a2514558a45395e200f553e5c05cac4d4fbef09b7c51afd742bac75fb",
             "9d405efcd73ddf2caecc19bcd5322c0626210c9bffb8b681c0540b77a772d6de"},
            {"formats/png/basn6a08.png", "b62214bcf509f574a85f190a46c713bb39c336262e1a638463db82067a14c6d1",
             "2cbdd122783fcc96dafdbc9efd3d3b2271516b3cc7f67bae626c0e2131f9aa0e"},
            {"formats/png/basn4a16.png", "f6e84eeb1bc631163a9b36974bbc4627e69de364fa3fca3c4d62b93145321f9f",
             "fda8e990aefb5af16913a8d145b44f3bab6a58aed2a00d8b50abbff1def3846d"},
            {"formats/jpeg/pil_pil_sample_cmyk.jpg", "7b2491316940f9d8346878c53cf6d35e04e2bc8049b4011b31eaf1ccc0806cd5",
             "6ce5133b55470ac51cb54c0047f3cf52e9cd0111b3f899dae677f26ea2b7bf03"},
            {"formats/tiff/pil_tiff_16bit_RGBa.tiff",
             "52c056ea1ae0e85afc5a06a0b0a5bf11145b143e7e8b4f41ab78e0cfe997b579",
             "c0ac5727e7b1ac87e3813623e936ff72a3af59494eddfe1faf8ab7089478e729"},
            {"modern/avif/alpha.avif", "3345e27fe34f9ec23497273c40948ad51a02f4d4b1743570047098e833080976",
             "216aaca17315799f419fd21d6fca7903bbf8bbeee588134b0a750da02b6df042"},
        };
        for (const auto& [source, atLevel, underSize] : pictures) {
            QTest::addRow("%s, level 80", source) << QString(source) << 0 << QByteArray(atLevel);
            QTest::addRow("%s, under 4 KB", source) << QString(source) << 4 << QByteArray(underSize);
        }
    }
    void defaultBytesUnchanged() {
        QFETCH(QString, source);
        QFETCH(int, maxKb);
        QFETCH(QByteArray, sha256);
        const auto resized = ResizePicture(QUOLMIR_TESTDATA "/" + source, testsettings::percent(50));
        QVERIFY2(resized.ok(), qPrintable(resized.error()));
        CompressSettings compress;
        compress.mode = maxKb > 0 ? CompressMode::BySize : CompressMode::ByLevel;
        compress.level = 80;
        compress.fileSizeKb = maxKb;
        const auto result = CompressPicture(PictureEncoderFor(resized->pixels, EncodeSettings()), compress);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(QCryptographicHash::hash(result->bytes, QCryptographicHash::Sha256).toHex(), sha256);
    }

    // An encoding is told as its own format by the sniffer that picks a source's decoder, so a source already
    // in the output format is known as such (the never-bigger copy); a HEIC is no AVIF.
    void sniffedAsItsFormat_data() {
        QTest::addColumn<OutputFormat>("format");
        for (const OutputFormat format : kOutputFormats)
            QTest::newRow(qPrintable(OutputFormatName(format))) << format;
    }
    void sniffedAsItsFormat() {
        QFETCH(OutputFormat, format);
        EncodeSettings settings;
        settings.format = format;
        const auto bytes = EncodePicture(testpictures::ramp(24, 16), settings, 60);
        QVERIFY2(bytes.ok(), qPrintable(bytes.error()));
        const PictureFormat sniffed = SniffPictureFormat(bytes->left(kSniffBytes));
        for (const OutputFormat other : kOutputFormats)
            QCOMPARE(IsOutputFormat(sniffed, other), other == format);
        QFile heic(QUOLMIR_TESTDATA "/modern/heic/alpha.heic");
        QVERIFY(heic.open(QIODevice::ReadOnly));
        const PictureFormat heicFormat = SniffPictureFormat(heic.read(kSniffBytes));
        QCOMPARE(heicFormat, PictureFormat::Heif);
        QVERIFY(!IsOutputFormat(heicFormat, format));
    }

    // Level mode: each format's own decoder reads the encoding back at the picture's size and close to its
    // colours, and a higher level gives more bytes and closer colours.
    void byLevel_data() {
        QTest::addColumn<OutputFormat>("format");
        for (const OutputFormat format : kNewFormats)
            QTest::newRow(qPrintable(OutputFormatName(format))) << format;
    }
    void byLevel() {
        QFETCH(OutputFormat, format);
        const vips::VImage pixels = smallPhoto(240);
        EncodeSettings settings;
        settings.format = format;
        qint64 previousBytes = 0;
        double previousDifference = 1e9;
        for (const int level : {30, 80, 100}) {
            const auto bytes = EncodePicture(pixels, settings, level);
            QVERIFY2(bytes.ok(), qPrintable(bytes.error()));
            const vips::VImage decoded =
                decodedIndependently(format, writeOut(scratch_.path(), format, bytes.value()), scratch_.path());
            QVERIFY(decoded.get_image());
            QCOMPARE(decoded.width(), pixels.width());
            QCOMPARE(decoded.height(), pixels.height());
            QCOMPARE(decoded.bands(), 3);
            const double difference = testpictures::meanDifference(decoded, pixels);
            QVERIFY2(difference < 12, qPrintable(QString("level %1: %2").arg(level).arg(difference)));
            QVERIFY2(bytes->size() > previousBytes, qPrintable(QString("level %1").arg(level)));
            QVERIFY2(difference <= previousDifference, qPrintable(QString("level %1").arg(level)));
            previousBytes = bytes->size();
            previousDifference = difference;
        }
        // A lossless PNG is the pixels themselves.
        if (format == OutputFormat::Png)
            QCOMPARE(previousDifference, 0.0);
    }

    // Size mode: the search over the levels with the format's encoder keeps the target, or says it could not;
    // what it keeps decodes.
    void bySize_data() {
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<int>("targetKb");
        for (const OutputFormat format : kNewFormats)
            for (const int targetKb : {1, 4, 12}) {
                const QString name = OutputFormatName(format) + QString(" under %1 KB").arg(targetKb);
                QTest::newRow(qPrintable(name)) << format << targetKb;
            }
    }
    void bySize() {
        QFETCH(OutputFormat, format);
        QFETCH(int, targetKb);
        const vips::VImage pixels = smallPhoto(240);
        EncodeSettings settings;
        settings.format = format;
        CompressSettings compress;
        compress.mode = CompressMode::BySize;
        compress.fileSizeKb = targetKb;
        const auto result = CompressPicture(PictureEncoderFor(pixels, settings), compress);
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result->fitsTarget, IsUnderTarget(result->bytes.size(), targetKb));
        if (targetKb >= 4)
            QVERIFY2(result->fitsTarget, qPrintable(QString("%1 bytes").arg(result->bytes.size())));
        QCOMPARE(result->bytes, EncodePicture(pixels, settings, result->level).value());
        const vips::VImage decoded = decodedIndependently(
            format, writeOut(scratch_.path(), format, result->bytes), scratch_.path());
        QVERIFY(decoded.get_image());
        QCOMPARE(decoded.width(), pixels.width());
    }

    // Transparency: a red square beside a transparent black one, scaled to half size with the transparency
    // kept, and written in every format. The edge is red where it shows, not darkened by the black under the
    // transparent half; every format but JPEG keeps the transparency, JPEG lays it onto white.
    void transparency_data() {
        QTest::addColumn<OutputFormat>("format");
        for (const OutputFormat format : kOutputFormats)
            QTest::newRow(qPrintable(OutputFormatName(format))) << format;
    }
    void transparency() {
        QFETCH(OutputFormat, format);
        const QString source = scratch_.filePath("half.png");
        if (!QFile::exists(source)) {
            const vips::VImage red = testpictures::solid(40, 40, {255, 0, 0, 255});
            const vips::VImage clear = testpictures::solid(40, 40, {0, 0, 0, 0});
            red.join(clear, VIPS_DIRECTION_HORIZONTAL).pngsave(testpictures::fileName(source).constData());
        }
        const Transparency transparency = KeepsTransparency(format) ? Transparency::Keep : Transparency::OntoWhite;
        const auto resized = ResizePicture(source, testsettings::percent(50), {}, transparency);
        QVERIFY2(resized.ok(), qPrintable(resized.error()));
        const vips::VImage pixels = resized->pixels;
        QCOMPARE(pixels.bands(), KeepsTransparency(format) ? 4 : 3);
        if (KeepsTransparency(format)) {
            // Every pixel that shows at all is red.
            const vips::VImage showing = pixels.extract_band(3) > 8;
            const vips::VImage red = pixels.extract_band(0);
            QCOMPARE(((red < 230) & showing).max(), 0.0);
        }

        EncodeSettings settings;
        settings.format = format;
        const auto bytes = EncodePicture(pixels, settings, 90);
        QVERIFY2(bytes.ok(), qPrintable(bytes.error()));
        const vips::VImage decoded =
            decodedIndependently(format, writeOut(scratch_.path(), format, bytes.value()), scratch_.path());
        QVERIFY(decoded.get_image());
        QCOMPARE(decoded.width(), 40);
        const vips::VImage left = decoded.crop(2, 2, 14, 16), right = decoded.crop(24, 2, 14, 16);
        if (!KeepsTransparency(format)) {
            QCOMPARE(decoded.bands(), 3);
            QVERIFY(right.min() > 245); // white
            QVERIFY(testpictures::meanDifference(left, testpictures::solid(14, 16, {255, 0, 0})) < 6);
            return;
        }
        QCOMPARE(decoded.bands(), 4);
        QVERIFY2(left.extract_band(3).min() > 245, qPrintable(QString::number(left.extract_band(3).min())));
        QVERIFY2(right.extract_band(3).max() < 10, qPrintable(QString::number(right.extract_band(3).max())));
        QVERIFY(testpictures::meanDifference(left.extract_band(0, vips::VImage::option()->set("n", 3)),
                                             testpictures::solid(14, 16, {255, 0, 0})) < 6);
    }

    // A picture with an alpha band that hides nothing comes out without it: it would cost bytes for nothing.
    void opaqueAlphaDropped() {
        const QString source = scratch_.filePath("opaque.png");
        testpictures::ramp(32, 24).bandjoin_const({255}).cast(VIPS_FORMAT_UCHAR).pngsave(
            testpictures::fileName(source).constData());
        const auto resized = ResizePicture(source, testsettings::percent(50), {}, Transparency::Keep);
        QVERIFY2(resized.ok(), qPrintable(resized.error()));
        QCOMPARE(resized->pixels.bands(), 3);
    }

    // The details a JPEG output keeps, and nothing else, in every format, read back by exiftool: the same
    // EXIF byte for byte, the XMP rights, no place, no notes, no thumbnail, no profile; orientation 1 and the
    // output's pixel sizes.
    void details_data() {
        QTest::addColumn<OutputFormat>("format");
        for (const OutputFormat format : kOutputFormats)
            QTest::newRow(qPrintable(OutputFormatName(format))) << format;
    }
    void details() {
        QFETCH(OutputFormat, format);
        const QString photo = scratch_.filePath("photo.jpg");
        if (!QFile::exists(photo)) {
            QVERIFY(QFile::copy(QUOLMIR_TESTDATA "/formats/jpeg/exif_Landscape_6.jpg", photo));
            QVERIFY(QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner));
            photodetails::giveAwayThePlace(photo, scratch_.path());
        }
        const auto file = PictureFile::Open(photo);
        QVERIFY2(file.ok(), qPrintable(file.error()));
        const auto read = PictureDetails::Read(file.value());
        QVERIFY2(read.ok(), qPrintable(read.error()));
        const auto resized = ResizePicture(photo, testsettings::byValue(MatchMode::ExactMatchWidth, 120, 1));
        QVERIFY(resized.ok());
        const vips::VImage pixels = resized->pixels;
        const auto blobs = read->Blobs(pixels.width(), pixels.height(), PictureDetails::Pixels::ConvertedToSrgb);
        QVERIFY(blobs.ok());
        QVERIFY(!blobs->exif.isEmpty() && !blobs->xmp.isEmpty());

        EncodeSettings settings;
        settings.format = format;
        settings.details = blobs.value();
        const auto bytes = EncodePicture(pixels, settings, 80);
        QVERIFY2(bytes.ok(), qPrintable(bytes.error()));
        const QString output = writeOut(scratch_.path(), format, bytes.value());
        QVERIFY(decodedIndependently(format, output, scratch_.path()).get_image());

        QCOMPARE(photodetails::runExiftool({"-b", "-EXIF", output}), blobs->exif);
        const QJsonObject tags = tagsOf(output);
        const QList<std::pair<QString, QJsonValue>> kept{
            {"IFD0:Make", "QuolmirTest"},
            {"IFD0:Model", "Test Camera 5"},
            {"ExifIFD:DateTimeOriginal", "2021:05:06 07:08:09"},
            {"IFD0:Artist", "A. Person"},
            {"IFD0:Copyright", "(c) A. Person"},
            {"ExifIFD:ExposureTime", 0.004},
            {"XMP-dc:Rights", "All rights reserved"},
            {"IFD0:Orientation", 1},
            {"ExifIFD:ExifImageWidth", pixels.width()},
            {"ExifIFD:ExifImageHeight", pixels.height()},
        };
        for (const auto& [tag, value] : kept)
            QVERIFY2(tags.value(tag) == value, qPrintable(tag + ": " + tags.value(tag).toVariant().toString()));
        QCOMPARE(photodetails::placeGivenAway(output, tags), QStringList());
        QCOMPARE(photodetails::tagNamesContaining(tags, {"ICC", "Warning"}), QStringList());

        // Without details, none at all.
        settings.details = {};
        const QString bare = writeOut(scratch_.path(), format, EncodePicture(pixels, settings, 80).value());
        QCOMPARE(photodetails::tagNamesContaining(tagsOf(bare), {"IFD0", "ExifIFD", "XMP", "ICC"}), QStringList());
    }

    // A failed encoding gives the reason and no bytes: a picture larger than the format holds, and an
    // encoding asked for after the picture's time ran out, or after every time limit was ended.
    void failures_data() {
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("reason");
        QTest::newRow("WebP wider than 16383") << OutputFormat::Webp << 16384 << "larger than WebP pictures can be";
        QTest::newRow("AVIF wider than 32768") << OutputFormat::Avif << 32769 << "larger than AVIF pictures can be";
        for (const OutputFormat format : kOutputFormats)
            QTest::newRow(qPrintable(OutputFormatName(format) + " past its time"))
                << format << 0 << "ran past the picture's time limit";
    }
    void failures() {
        QFETCH(OutputFormat, format);
        QFETCH(int, width);
        QFETCH(QString, reason);
        EncodeSettings settings;
        settings.format = format;
        if (width > 0) {
            const auto bytes = EncodePicture(testpictures::solid(width, 2, {9, 9, 9}), settings, 50);
            QVERIFY(!bytes.ok());
            QVERIFY2(bytes.error().contains(reason), qPrintable(bytes.error()));
            return;
        }
        const vips::VImage pixels = testpictures::ramp(16, 16);
        settings.deadline = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
        auto bytes = EncodePicture(pixels, settings, 50);
        QVERIFY(!bytes.ok());
        QVERIFY2(bytes.error().contains(reason), qPrintable(bytes.error()));
        settings.deadline = std::chrono::steady_clock::time_point::max();
        EndAllTimeLimits();
        bytes = EncodePicture(pixels, settings, 50);
        RestoreTimeLimitsForTesting();
        QVERIFY(!bytes.ok());
        QVERIFY2(bytes.error().contains(reason), qPrintable(bytes.error()));
        QVERIFY(EncodePicture(pixels, settings, 50).ok());
    }

    // An encoder's own refusal comes back as a failure with its reason, not as bytes or a crash: libwebp
    // asked for a picture wider than its header can say, past EncodePicture's own check.
    void encoderReasonCarried() {
        const auto bytes = writers::WriteWebp(testpictures::solid(16384, 2, {9, 9, 9}), 80, 4, {});
        QVERIFY(!bytes.ok());
        QVERIFY2(bytes.error().contains("too large"), qPrintable(bytes.error()));
    }

    // A JPEG XL encoding stops part way once its time is up, rather than running to its end.
    void jxlStopsPartWay() {
        EncodeSettings settings;
        settings.format = OutputFormat::Jxl;
        settings.effort = EncodeEffort::Smaller;
        const vips::VImage pixels = testpictures::ramp(1500, 1000).copy_memory();
        settings.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        const auto bytes = EncodePicture(pixels, settings, 100);
        QVERIFY(!bytes.ok());
        QVERIFY2(bytes.error().contains("time limit"), qPrintable(bytes.error()));
    }
};

QTEST_GUILESS_MAIN(TestEncode)
#include "test_encode.moc"
