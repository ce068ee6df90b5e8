#include "batch/batchrunner.h"
#include "batch/picturejob.h"
#include "imaging/codec.h"
#include "imaging/scale/resize.h"
#include "imaging/write/encode.h"
#include "independentdecode.h"
#include "photodetails.h"
#include "scratchfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quolmir;
using testpictures::decodedIndependently;

Q_DECLARE_METATYPE(quolmir::OutputFormat)
Q_DECLARE_METATYPE(quolmir::CompressSettings)

namespace {

const QString kModern = QStringLiteral(QUOLMIR_TESTDATA "/modern");

BatchRequest requestFor(const QStringList& sources, const QString& out, const CompressSettings& compress) {
    BatchRequest r;
    r.sources = sources;
    r.resize = {.percent = 50};
    r.compress = compress;
    r.outputFolder = out;
    r.jobs = 2;
    return r;
}

// The PNG chunk types of the file, in order.
QList<QByteArray> pngChunks(const QByteArray& png) {
    QList<QByteArray> types;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16 |
                               quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3]));
        types << png.mid(at + 4, 4);
        at += 12 + qsizetype(length);
    }
    return types;
}

} // namespace

// The batch in every output format: the ending written, the " (2)" rule and up-to-date checks on that ending,
// transparency, details, size mode's limit, and a source already in the format standing for its output.
class TestOutputFormats : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchFolders> scratch_;
    QTemporaryDir fixtures_; // made once: exiftool takes a while to start

    QString photoGivingAwayThePlace() { return photodetails::photoGivingAwayThePlace(fixtures_.path()); }

    // A copy of a shared picture given, by exiftool, a camera and the place in EXIF and XMP.
    QString withPlace(const QString& shared, const QString& name) {
        const QString path = scratch_->in + u'/' + name;
        if (!QFile::copy(shared, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            qFatal("cannot copy %s", qPrintable(shared));
        const QString place = QString::fromLatin1(photodetails::kPlace);
        photodetails::runExiftool({"-q", "-m", "-overwrite_original", "-Make=QuolmirTest", "-GPSLatitude=48.8566",
                                   "-GPSLatitudeRef=N", "-ImageDescription=" + place,
                                   "-XMP-photoshop:City=" + place, path});
        if (!photodetails::tagsOf(path).contains(QStringLiteral("GPS:GPSLatitude")))
            qFatal("exiftool did not give %s a place", qPrintable(name));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }
    void init() {
        scratch_ = std::make_unique<ScratchFolders>();
        QVERIFY(scratch_->isValid());
    }
    void cleanup() { scratch_.reset(); }

    // A photo that gives away the place and a transparent PNG of the same name, in each format, at a level
    // and under a size: the outputs take the format's ending, the second " (2)"; tools that did not write
    // them decode them at the size reported; the PNG's transparency is kept by every format but JPEG; the
    // photo keeps its details and tells nothing of the place; size mode stays under its limit.
    void everyFormat_data() {
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<CompressSettings>("compress");
        for (const OutputFormat format : kOutputFormats) {
            const QByteArray name = OutputFormatName(format).toLatin1();
            QTest::newRow(name + " level 80") << format << CompressSettings{.level = 80, .format = format};
            QTest::newRow(name + " under 12 KB")
                << format << CompressSettings{.mode = CompressMode::BySize, .fileSizeKb = 12, .format = format};
        }
    }
    void everyFormat() {
        QFETCH(OutputFormat, format);
        QFETCH(CompressSettings, compress);
        const QString photo = scratch_->in + "/picture.jpg";
        QVERIFY(QFile::copy(photoGivingAwayThePlace(), photo));
        const QString transparent = scratch_->copyIn("png/basn6a08.png", "picture.png");
        BatchRequest request = requestFor({photo, transparent}, scratch_->out, compress);
        request.options.keepDetails = true;
        const BatchSummary summary = RunBatch(request, nullptr, nullptr);
        QCOMPARE(summary.written, 2);

        const QString suffix = OutputFormatSuffix(format);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out),
                 QStringList({"picture (2)." + suffix, "picture." + suffix}));
        const QString photoOut = scratch_->out + "/picture." + suffix;
        const QString transparentOut = scratch_->out + "/picture (2)." + suffix;
        for (const auto& [path, width, height] :
             {std::tuple{photoOut, 113, 74}, std::tuple{transparentOut, 16, 16}}) {
            const vips::VImage decoded = decodedIndependently(format, path, scratch_->filePath(""));
            QVERIFY2(decoded.get_image(), qPrintable(path));
            QCOMPARE(decoded.width(), width);
            QCOMPARE(decoded.height(), height);
            if (compress.mode == CompressMode::BySize)
                QVERIFY(IsUnderTarget(QFileInfo(path).size(), compress.fileSizeKb));
            if (path == transparentOut)
                QCOMPARE(decoded.bands(), format == OutputFormat::Jpeg ? 3 : 4);
        }

        const QJsonObject tags = photodetails::tagsOf(photoOut);
        QCOMPARE(photodetails::placeGivenAway(photoOut, tags), QStringList());
        QCOMPARE(tags.value("IFD0:Make").toString(), QStringLiteral("QuolmirTest"));
        QCOMPARE(tags.value("XMP-dc:Rights").toString(), QStringLiteral("All rights reserved"));
    }

    // A picture larger than its format holds fails before it is decoded, with the reason, writing nothing;
    // one pixel less is written.
    void largerThanTheFormatHolds_data() {
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("written");
        QTest::newRow("WebP, 16384 wide") << OutputFormat::Webp << 16384 << false;
        QTest::newRow("WebP, 16383 wide") << OutputFormat::Webp << 16383 << true;
        QTest::newRow("AVIF, 32769 wide") << OutputFormat::Avif << 32769 << false;
    }
    void largerThanTheFormatHolds() {
        QFETCH(OutputFormat, format);
        QFETCH(int, width);
        QFETCH(bool, written);
        const QString source = scratch_->copyIn("png/basn2c08.png");
        const PictureJob job{source, scratch_->out + "/wide." + OutputFormatSuffix(format),
                             {.mode = ResizeMode::ByValue, .width = width, .height = 2,
                              .matchMode = MatchMode::ExactMatchBoth},
                             {.level = 50, .format = format}};
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, written ? PictureStatus::Ok : PictureStatus::Failed);
        QCOMPARE(QFileInfo::exists(job.output), written);
        if (!written) {
            QVERIFY2(outcome.error.contains("larger than " + OutputFormatTitle(format) + " pictures can be"),
                     qPrintable(outcome.error));
            QVERIFY(!QFileInfo::exists(scratch_->out));
        }
    }

    // "Looks like the original": the lowest level whose output reaches the score, the score reported and the
    // same as the output's own when scored again; a lower level would not reach it (a JPEG at the level just
    // below, halved chroma, scores less). A picture too small to compare is written at level 100, unscored,
    // without a warning; a target no level reaches is written at 100 and said.
    void looksLikeTheOriginal_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("scored");
        QTest::addColumn<bool>("reached");
        const QString photo = QUOLMIR_TESTDATA "/formats/jpeg/exif_Landscape_1.jpg";
        QTest::newRow("jpeg, excellent") << photo << OutputFormat::Jpeg << 85 << true << true;
        QTest::newRow("jpeg, high") << photo << OutputFormat::Jpeg << 70 << true << true;
        QTest::newRow("webp, excellent") << photo << OutputFormat::Webp << 85 << true << true;
        QTest::newRow("avif, high") << photo << OutputFormat::Avif << 70 << true << true;
        QTest::newRow("jpeg, beyond any level") << photo << OutputFormat::Jpeg << 99 << true << false;
        QTest::newRow("too small to compare") << QUOLMIR_TESTDATA "/formats/png/basn0g01.png" << OutputFormat::Jpeg
                                              << 85 << false << false;
    }
    void looksLikeTheOriginal() {
        QFETCH(QString, source);
        QFETCH(OutputFormat, format);
        QFETCH(int, target);
        QFETCH(bool, scored);
        QFETCH(bool, reached);
        // The photo at 300 pixels wide; the 32 x 32 PNG at 12 %: 3 x 3 pixels.
        const ResizeSettings resize = scored ? ResizeSettings{.mode = ResizeMode::ByValue, .width = 300,
                                                              .height = 1, .matchMode = MatchMode::ExactMatchWidth}
                                             : ResizeSettings{.percent = 12};
        const PictureJob job{source, scratch_->out + "/out." + OutputFormatSuffix(format), resize,
                             {.mode = CompressMode::ByLook, .lookScore = target, .format = format}};
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QCOMPARE(outcome.score.has_value(), scored);
        QCOMPARE(outcome.warning.contains("does not look like the original"), scored && !reached);
        if (!scored || !reached) {
            QCOMPARE(outcome.level, 100);
            return;
        }
        QVERIFY2(*outcome.score >= target, qPrintable(QString::number(*outcome.score)));
        QVERIFY(outcome.level < 100);

        // Scored again from the files: the resized picture, written losslessly, against the output.
        const auto resized = ResizePicture(source, resize, {}, PictureTransparency(format));
        QVERIFY(resized.ok());
        const EncodingScorer score = ScorerFor(resized->pixels, format);
        const QByteArray written = ScratchFolders::readAll(job.output);
        QCOMPARE(score(written).value_or(-1), *outcome.score);
        EncodeSettings settings;
        settings.format = format;
        const auto lower = EncodePicture(resized->pixels, settings, outcome.level - 1);
        QVERIFY(lower.ok());
        QVERIFY(score(lower.value()).value_or(100) < target);
    }

    // A batch run again with "skip existing" finds its outputs by the ending it writes.
    void skipExistingFindsTheFormatsOutputs() {
        const QString source = scratch_->copyIn("png/basn2c08.png");
        BatchRequest request = requestFor({source}, scratch_->out, {.level = 80, .format = OutputFormat::Webp});
        request.skipExisting = true;
        QCOMPARE(RunBatch(request, nullptr, nullptr).written, 1);
        QVERIFY(QFileInfo::exists(scratch_->out + "/basn2c08.webp"));
        const BatchSummary again = RunBatch(request, nullptr, nullptr);
        QCOMPARE(again.written, 0);
        QCOMPARE(again.upToDate, 1);
        // Another format's output is no output of this one.
        request.compress.format = OutputFormat::Avif;
        QCOMPARE(RunBatch(request, nullptr, nullptr).written, 1);
    }

    // Never bigger, with a source already in the output's format at the output's size: where its own coded
    // pixels can go out with nothing of the file but what makes them look the same, they do (the same pixels,
    // no place); where its container is not rebuilt (AVIF, JPEG XL with anything beside the picture) or it is
    // animated, it is encoded anew.
    void sourceAlreadyInTheFormat_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<OutputFormat>("format");
        QTest::addColumn<bool>("withPlace");
        QTest::addColumn<bool>("kept");
        QTest::newRow("webp") << kModern + "/webp/photo_lossy.webp" << OutputFormat::Webp << true << true;
        QTest::newRow("webp, colour profile") << kModern + "/webp/p3_icc.webp" << OutputFormat::Webp << false << true;
        QTest::newRow("animated webp") << kModern + "/webp/animated_8frames.webp" << OutputFormat::Webp << false
                                       << false;
        QTest::newRow("png") << QUOLMIR_TESTDATA "/formats/png/basn2c08.png" << OutputFormat::Png << true << true;
        QTest::newRow("avif, bare") << kModern + "/avif/photo.avif" << OutputFormat::Avif << false << true;
        QTest::newRow("avif, with exif") << kModern + "/avif/photo.avif" << OutputFormat::Avif << true << false;
        QTest::newRow("jxl") << kModern + "/jxl/photo.jxl" << OutputFormat::Jxl << false << true;
        QTest::newRow("jxl, with exif") << kModern + "/jxl/photo.jxl" << OutputFormat::Jxl << true << false;
    }
    void sourceAlreadyInTheFormat() {
        QFETCH(QString, source);
        QFETCH(OutputFormat, format);
        QFETCH(bool, withPlace);
        QFETCH(bool, kept);
        const QString name = "source." + OutputFormatSuffix(format);
        QString path = scratch_->in + u'/' + name;
        if (withPlace)
            path = this->withPlace(source, name);
        else
            QVERIFY(QFile::copy(source, path));
        // At its own size, under a limit the source already meets: the source stands for its output whenever
        // it can.
        PictureJob job{path, scratch_->out + "/out." + OutputFormatSuffix(format), {.percent = 100},
                       {.mode = CompressMode::BySize, .fileSizeKb = 100000, .format = format}};
        job.options = {.neverBigger = true};
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QCOMPARE(outcome.keptOriginal, kept);
        QCOMPARE(outcome.warning.contains("larger than the original"), outcome.larger);
        QCOMPARE(outcome.format, format);
        QCOMPARE(QFileInfo(job.output).size(), outcome.bytes);
        QVERIFY(decodedIndependently(format, job.output, scratch_->filePath("")).get_image());
        const QJsonObject tags = photodetails::tagsOf(job.output);
        QCOMPARE(photodetails::placeGivenAway(job.output, tags), QStringList());
        QVERIFY(!tags.contains("IFD0:Make"));
        if (!kept)
            return;
        QVERIFY(outcome.bytes <= QFileInfo(path).size());
        const auto original = ImageCodec::Load(path);
        const auto output = ImageCodec::Load(job.output);
        QVERIFY(original && output);
        QCOMPARE(output->image.bands(), original->image.bands());
        QCOMPARE((output->image.cast(VIPS_FORMAT_INT) - original->image.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
        if (format == OutputFormat::Png)
            QCOMPARE(pngChunks(ScratchFolders::readAll(job.output)), QList<QByteArray>({"IHDR", "gAMA", "IDAT", "IEND"}));
        if (source.endsWith("p3_icc.webp"))
            QVERIFY(tags.contains("ICC_Profile:ProfileDescription"));
    }
};

QTEST_GUILESS_MAIN(TestOutputFormats)
#include "test_outputformats.moc"
