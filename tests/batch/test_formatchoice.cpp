#include "batch/batchrunner.h"
#include "batch/picturejob.h"
#include "imaging/codec.h"
#include "imaging/write/encode.h"
#include "scratchfolders.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

#include <vips/vips8>

using namespace quolmir;

Q_DECLARE_METATYPE(quolmir::CompressMode)
Q_DECLARE_METATYPE(quolmir::ResizeSettings)
Q_DECLARE_METATYPE(quolmir::OutputFormat)
Q_DECLARE_METATYPE(QList<quolmir::OutputFormat>)

namespace {

const QString kPhoto = QStringLiteral(QUOLMIR_TESTDATA "/formats/jpeg/exif_Landscape_1.jpg");
const QString kGraphic = QStringLiteral(QUOLMIR_TESTDATA "/formats/png/PngSuite.png");  // flat colours and text
const QString kTransparent = QStringLiteral(QUOLMIR_TESTDATA "/formats/png/basn6a08.png"); // 32 x 32, alpha

// The photo at 240 pixels wide: small enough for many encodings, large enough to compare.
const ResizeSettings kSmallPhoto{.mode = ResizeMode::ByValue, .width = 240, .height = 1,
                                 .matchMode = MatchMode::ExactMatchWidth};

QList<OutputFormat> formats(std::initializer_list<OutputFormat> list) {
    return QList<OutputFormat>(list);
}

} // namespace

// The format chosen per picture, and pictures made smaller to get under a size.
class TestFormatChoice : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchFolders> scratch_;

    // One picture in one mode and format, written under its own name.
    PictureOutcome single(const QString& source, const ResizeSettings& resize, CompressSettings compress,
                          OutputFormat format) {
        compress.autoFormat = false;
        compress.format = format;
        compress.scoreOutput = true;
        const QString output = scratch_->filePath("single-" + OutputFormatName(format) + u'.' +
                                                  OutputFormatSuffix(format));
        return ProcessPicture({source, output, resize, compress});
    }

private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }
    void init() {
        scratch_ = std::make_unique<ScratchFolders>();
        QVERIFY(scratch_->isValid());
    }
    void cleanup() { scratch_.reset(); }

    // Each format is searched as it would be alone, and the choice is, in look mode, the smallest of those
    // that reach the score and, in size mode, the best-looking of those under the size. The output gets the
    // chosen format's ending and no other file is written. Graphics go to PNG when it is allowed and smaller;
    // a picture with transparency stays out of JPEG, and keeps it.
    void choosesAmongTheFormats_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<ResizeSettings>("resize");
        QTest::addColumn<CompressMode>("mode");
        QTest::addColumn<QList<OutputFormat>>("allowed");
        QTest::addColumn<int>("expected"); // the format's index in OutputFormat, or -1: any of the allowed
        const auto jpegWebpAvif = formats({OutputFormat::Jpeg, OutputFormat::Webp, OutputFormat::Avif});
        QTest::newRow("photo, look") << kPhoto << kSmallPhoto << CompressMode::ByLook << jpegWebpAvif << -1;
        QTest::newRow("photo, size") << kPhoto << kSmallPhoto << CompressMode::BySize << jpegWebpAvif << -1;
        QTest::newRow("graphic with png, look")
            << kGraphic << ResizeSettings{.percent = 100} << CompressMode::ByLook
            << formats({OutputFormat::Jpeg, OutputFormat::Webp, OutputFormat::Png}) << int(OutputFormat::Png);
        QTest::newRow("transparent, look")
            << kTransparent << ResizeSettings{.percent = 100} << CompressMode::ByLook
            << formats({OutputFormat::Jpeg, OutputFormat::Webp}) << int(OutputFormat::Webp);
    }
    void choosesAmongTheFormats() {
        QFETCH(QString, source);
        QFETCH(ResizeSettings, resize);
        QFETCH(CompressMode, mode);
        QFETCH(QList<OutputFormat>, allowed);
        QFETCH(int, expected);
        CompressSettings compress{.mode = mode, .fileSizeKb = 6, .lookScore = 80};
        compress.autoFormat = true;
        compress.autoFormats = allowed;
        const PictureJob job{source, scratch_->out + "/picture.jpg", resize, compress};
        const PictureOutcome chosen = ProcessPicture(job);
        QCOMPARE(chosen.status, PictureStatus::Ok);
        QVERIFY(chosen.score);
        QCOMPARE(chosen.output, scratch_->out + "/picture." + OutputFormatSuffix(chosen.format));
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"picture." + OutputFormatSuffix(chosen.format)});
        QCOMPARE(QFileInfo(chosen.output).size(), chosen.bytes);
        if (expected >= 0)
            QCOMPARE(chosen.format, OutputFormat(expected));

        const bool hasAlpha = ImageCodec::Load(source)->image.has_alpha();
        for (OutputFormat format : allowed) {
            if (hasAlpha && !KeepsTransparency(format)) {
                QVERIFY(chosen.format != format);
                continue;
            }
            const PictureOutcome alone = single(source, resize, compress, format);
            QCOMPARE(alone.status, PictureStatus::Ok);
            QVERIFY(alone.score);
            const bool met = mode == CompressMode::ByLook ? *alone.score >= compress.lookScore
                                                          : alone.bytes < qint64(compress.fileSizeKb) << 10;
            const QString what = OutputFormatName(format) + QStringLiteral(": %1 bytes, score %2")
                                                                .arg(alone.bytes)
                                                                .arg(*alone.score);
            if (format == chosen.format) {
                QCOMPARE(alone.bytes, chosen.bytes);
                QVERIFY2(met, qPrintable(what));
            } else if (met && mode == CompressMode::ByLook) {
                QVERIFY2(chosen.bytes <= alone.bytes, qPrintable(what));
            } else if (met) {
                QVERIFY2(*chosen.score >= *alone.score, qPrintable(what));
            }
        }
        if (hasAlpha)
            QCOMPARE(ImageCodec::Load(chosen.output)->image.bands(), 4);
    }

    // A PNG below level 100 is a palette, whose dithering can take more bytes than the lossless picture of a
    // graphic: look mode then keeps the lossless one, which looks like the original for fewer bytes.
    void pngKeepsTheLosslessPictureWhenSmaller() {
        const PictureOutcome png = single(kGraphic, {.percent = 100}, {.mode = CompressMode::ByLook, .lookScore = 70},
                                          OutputFormat::Png);
        QCOMPARE(png.status, PictureStatus::Ok);
        QCOMPARE(png.level, 100);
        QCOMPARE(png.score.value_or(0), 100.0);
        const auto resized = ResizePicture(kGraphic, {.percent = 100}, {}, Transparency::Keep);
        QVERIFY(resized.ok());
        EncodeSettings settings;
        settings.format = OutputFormat::Png;
        for (int level : {50, 70, 90})
            QVERIFY(EncodePicture(resized->pixels, settings, level)->size() > png.bytes);
    }

    // A level alone cannot choose: the picture fails with the reason and nothing is written. A format whose
    // output would be the source is left out of the choice; with none left the picture is skipped.
    void choiceRefusals() {
        CompressSettings byLevel{.level = 80};
        byLevel.autoFormat = true;
        const PictureOutcome level = ProcessPicture({kPhoto, scratch_->out + "/a.jpg", kSmallPhoto, byLevel});
        QCOMPARE(level.status, PictureStatus::Failed);
        QVERIFY2(level.error.contains("levels of different formats"), qPrintable(level.error));
        QVERIFY(ScratchFolders::entriesOf(scratch_->out).isEmpty());

        const QString source = scratch_->copyIn("png/PngSuite.png", "graphic.png");
        const QByteArray before = ScratchFolders::readAll(source);
        CompressSettings byLook{.mode = CompressMode::ByLook};
        byLook.autoFormat = true;
        byLook.autoFormats = formats({OutputFormat::Png, OutputFormat::Webp});
        const PictureJob job{source, scratch_->in + "/graphic.png", {.percent = 100}, byLook};
        const PictureOutcome other = ProcessPicture(job);
        QCOMPARE(other.status, PictureStatus::Ok);
        QCOMPARE(other.format, OutputFormat::Webp);
        QCOMPARE(ScratchFolders::readAll(source), before);

        PictureJob onlyPng = job;
        onlyPng.compress.autoFormats = {OutputFormat::Png};
        QCOMPARE(ProcessPicture(onlyPng).status, PictureStatus::Skipped);
        QCOMPARE(ScratchFolders::readAll(source), before);
    }

    // A batch finds an earlier output of any of the formats it chooses from as up to date, and names each
    // picture's output by the format chosen for it.
    void batchOfChosenFormats() {
        BatchRequest request;
        request.sources = {scratch_->copyIn("png/PngSuite.png"), scratch_->copyIn("jpeg/exif_Landscape_1.jpg")};
        request.resize = kSmallPhoto;
        request.compress = {.mode = CompressMode::ByLook};
        request.compress.autoFormat = true;
        request.compress.autoFormats = formats({OutputFormat::Jpeg, OutputFormat::Png});
        request.outputFolder = scratch_->out;
        request.skipExisting = true;
        const BatchSummary first = RunBatch(request, nullptr, nullptr);
        QCOMPARE(first.written, 2);
        const QStringList written = ScratchFolders::entriesOf(scratch_->out);
        QCOMPARE(written.size(), 2);
        QVERIFY2(written.contains("pngsuite.png") && written.contains("exif_landscape_1.jpg"),
                 qPrintable(written.join(", ")));
        const BatchSummary again = RunBatch(request, nullptr, nullptr);
        QCOMPARE(again.upToDate, 2);
        QCOMPARE(again.written, 0);
    }

    // Made smaller to fit: each round shrinks the sides by the square root of how far the bytes missed, until
    // the output is under the size, keeping the picture's shape; a picture that still misses at 16 pixels on its
    // shorter side stays there and says so. Without the option the picture keeps its size and says it missed.
    void scaleDownToFit_data() {
        QTest::addColumn<bool>("scaleDown");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("strip"); // a 24 x 20000 strip of noise: over 1 KB even at 16 pixels wide
        QTest::addColumn<bool>("fits");
        QTest::newRow("photo") << true << false << false << true;
        QTest::newRow("photo, format chosen") << true << true << false << true;
        QTest::newRow("photo, not asked") << false << false << false << false;
        QTest::newRow("strip down to the floor") << true << false << true << false;
    }
    void scaleDownToFit() {
        QFETCH(bool, scaleDown);
        QFETCH(bool, automatic);
        QFETCH(bool, strip);
        QFETCH(bool, fits);
        QString source = kPhoto;
        if (strip) {
            source = scratch_->in + "/strip.png";
            (vips::VImage::gaussnoise(24, 20000, vips::VImage::option()->set("sigma", 80.0)) + 128)
                .cast(VIPS_FORMAT_UCHAR)
                .bandjoin({vips::VImage::gaussnoise(24, 20000) + 100, vips::VImage::gaussnoise(24, 20000) + 50})
                .cast(VIPS_FORMAT_UCHAR)
                .pngsave(source.toUtf8().constData());
        }
        const int targetKb = strip ? 1 : 2;
        CompressSettings compress{.mode = CompressMode::BySize, .fileSizeKb = targetKb};
        compress.scaleDownToFit = scaleDown;
        compress.autoFormat = automatic;
        const ResizeSettings resize{.percent = 100};
        const PictureOutcome outcome = ProcessPicture({source, scratch_->out + "/out.jpg", resize, compress});
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QCOMPARE(outcome.bytes < qint64(targetKb) << 10, fits);
        QCOMPARE(outcome.warning.contains(QStringLiteral("could not get under %1 KB").arg(targetKb)), !fits);
        QCOMPARE(outcome.scaledDown, scaleDown);
        QCOMPARE(QFileInfo(outcome.output).size(), outcome.bytes);
        const vips::VImage written = ImageCodec::Load(outcome.output)->image;
        QCOMPARE(written.width(), outcome.width);
        QCOMPARE(written.height(), outcome.height);
        const int sourceWidth = strip ? 24 : 1800, sourceHeight = strip ? 20000 : 1200;
        if (!scaleDown) {
            QCOMPARE(outcome.width, sourceWidth);
            return;
        }
        QVERIFY(outcome.width < sourceWidth && outcome.height < sourceHeight);
        QVERIFY(std::min(outcome.width, outcome.height) >= kSmallestSide);
        if (strip)
            QCOMPARE(outcome.width, kSmallestSide);
        // The shape kept, within the pixel the sides are cut to.
        QVERIFY(std::abs(double(outcome.width) / outcome.height - double(sourceWidth) / sourceHeight) <
                2.0 / std::min(outcome.width, outcome.height));
    }
};

QTEST_GUILESS_MAIN(TestFormatChoice)
#include "test_formatchoice.moc"
