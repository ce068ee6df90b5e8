/*
 * Tests processing a single picture from its source to the written output. A PictureJob names the
 * source, the output, the resize and compress settings and the options; ProcessPicture runs it and
 * returns a PictureOutcome with the status, the size, the level, the byte count, warnings and
 * messages. The cases check that the reported size matches the written file and that failures
 * leave earlier outputs and the folders as they were. They also cover skipping an output that is
 * its own source, size mode, and "never bigger" with kept originals. The rest check which photo
 * details survive while the place does not, and that everything made comes from one opening of the
 * source. init gives each test fresh scratch folders and cleanup drops them; exiftool-prepared
 * fixtures live in fixtures_ for the whole run.
 */
#include "batch/atomicwrite.h"
#include "batch/picturejob.h"
#include "imaging/codec.h"
#include "photodetails.h"
#include "recordingsink.h"
#include "scratchfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quolmir;

namespace {

// A failed check here returns from this helper and marks the test failed; the calling test goes
// on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The job most cases need: the picture at half its size, quality 80.
PictureJob halfAtLevel80(const QString& source, const QString& output) {
    // Brace order follows PictureJob's members: source, output, resize, compress.
    return {source, output, {.percent = 50}, {.level = 80}};
}

// matchMode is passed as text, so a mode no code knows can be given as well, as unknownMatchMode
// does.
ResizeSettings box(const QString& matchMode, int width, int height) {
    return {.mode = ResizeMode::ByValue, .width = width, .height = height, .matchMode = matchMode};
}

} // namespace

// Registered so these settings can be columns of the data tables.
Q_DECLARE_METATYPE(quolmir::ResizeSettings)
Q_DECLARE_METATYPE(quolmir::CompressSettings)

class TestPictureJob : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchFolders> scratch_;
    QTemporaryDir fixtures_; // made once: exiftool takes a while to start

    QString copyIn(const QString& relative, const QString& name = {}) {
        return scratch_->copyIn(relative, name);
    }

    QString photoGivingAwayThePlace() { return photodetails::photoGivingAwayThePlace(fixtures_.path()); }

    // A shared HEIC given, by exiftool, EXIF and XMP with the details and the place.
    QString heicGivingAwayThePlace() {
        using namespace photodetails;
        // The prepared HEIC is made on first use and then reused from fixtures_ for the rest of
        // the run.
        const QString heic = fixtures_.filePath("place.heic");
        if (QFileInfo::exists(heic))
            return heic;
        // Tags are written into a working copy, which is renamed to place.heic only after they are
        // checked, so the exists test above never finds a half-made file.
        const QString making = fixtures_.filePath("making.heic");
        if (!QFile::copy(QUOLMIR_TESTDATA "/modern/heic/photo.heic", making) ||
            !QFile::setPermissions(making, QFile::ReadOwner | QFile::WriteOwner))
            qFatal("cannot copy photo.heic");
        const QString place = QString::fromLatin1(kPlace);
        runExiftool({"-q", "-overwrite_original", "-Make=QuolmirTest", "-DateTimeOriginal=2021:05:06 07:08:09",
                     "-GPSLatitude=48.8566", "-GPSLatitudeRef=N", "-ImageDescription=" + place,
                     "-XMP-photoshop:City=" + place, "-XMP-dc:Rights=All rights reserved", making});
        const QJsonObject tags = tagsOf(making);
        // Stops the whole run if exiftool did not write a detail that the HEIC tests depend on.
        for (const char* tag : {"IFD0:Make", "GPS:GPSLatitude", "XMP-photoshop:City"})
            if (!tags.contains(QLatin1String(tag)))
                qFatal("the HEIC lacks %s", tag);
        if (!QFile::rename(making, heic))
            qFatal("cannot rename %s", qPrintable(making));
        return heic;
    }

private Q_SLOTS:
    // The codec library is set up once, before any test runs.
    void initTestCase() { ImageCodec::Initialise(); }
    void init() {
        scratch_ = std::make_unique<ScratchFolders>();
        QVERIFY(scratch_->isValid());
        // The out folder is made here, so tests expecting it empty compare against no entries
        // rather than a missing folder.
        QVERIFY(QDir().mkpath(scratch_->out));
    }
    void cleanup() { scratch_.reset(); }

    void writesJpegOfReportedSize_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<ResizeSettings>("resize");
        QTest::addColumn<CompressSettings>("compress");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // testorig.jpg at 50 % gives 113 x 74.
        QTest::newRow("jpeg at 50%") << "jpeg/testorig.jpg" << ResizeSettings{.percent = 50}
                                     << CompressSettings{.level = 80} << 113 << 74;
        QTest::newRow("png kept, level 0") << "png/s32n3p04.png" << ResizeSettings{.percent = 100}
                                           << CompressSettings{.level = 0} << 32 << 32;
        // ExactMatchBoth yields exactly the box, 50 x 40.
        QTest::newRow("bmp, exact box") << "bmp/g_pal8.bmp" << box(MatchMode::ExactMatchBoth, 50, 40)
                                        << CompressSettings{.level = 100} << 50 << 40;
        // ExactMatchWidth fixes the width at 64 and derives the height from the picture's
        // proportions, so the 1 given as height is not used and the result is 64 x 64.
        QTest::newRow("tiff, exact width")
            << "tiff/pil_hopper_lzw.tif" << box(MatchMode::ExactMatchWidth, 64, 1)
            << CompressSettings{.level = 90} << 64 << 64;
        // An animated GIF at half size comes out as a 50 x 25 JPEG.
        QTest::newRow("animated gif at 50%") << "gif/anim-gr.gif" << ResizeSettings{.percent = 50}
                                             << CompressSettings{.level = 75} << 50 << 25;
    }
    void writesJpegOfReportedSize() {
        QFETCH(QString, fixture);
        QFETCH(ResizeSettings, resize);
        QFETCH(CompressSettings, compress);
        QFETCH(int, width);
        QFETCH(int, height);
        const QString output = scratch_->out + "/a.jpg";
        const PictureOutcome outcome = ProcessPicture({copyIn(fixture), output, resize, compress});
        QCOMPARE(PictureStatusName(outcome.status), QStringLiteral("ok"));
        QVERIFY(outcome.error.isEmpty());
        // The header read back from disk is compared with the outcome, so the reported size is the
        // size actually written and not just the one requested.
        const auto header = ImageCodec::ReadHeader(output);
        QVERIFY2(header.ok(), qPrintable(header.error()));
        QCOMPARE(header->format, PictureFormat::Jpeg);
        QCOMPARE(header->width, outcome.width);
        QCOMPARE(header->height, outcome.height);
        QCOMPARE(outcome.width, width);
        QCOMPARE(outcome.height, height);
        QCOMPARE(QFileInfo(output).size(), outcome.bytes);
        // In level mode the level reported is the level asked for.
        QCOMPARE(outcome.level, compress.level);
        // Only a.jpg is in out: no temporary file remains after writing.
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"a.jpg"});
    }

    // A picture that fails leaves the earlier output of the same name whole and no temporary file behind.
    void failureKeepsEarlierOutput_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("contents"); // used instead of the fixture when set
        QTest::newRow("corrupt png") << "png/xc1n0g08.png" << QByteArray();
        QTest::newRow("bmp with a bad bit count") << "bmp/b_badbitcount.bmp" << QByteArray();
        // With no fixture named, these bytes are written as the source instead.
        QTest::newRow("text named .jpg") << "" << QByteArray("just some text\n");
        QTest::newRow("empty file") << "" << QByteArray("");
        QTest::newRow("gif of zero width") << "gif/pil_zero_width.gif" << QByteArray();
        QTest::newRow("tiff with samples out of range") << "tiff/pil_libtiff_segfault.tif" << QByteArray();
        QTest::newRow("12-bit jpeg") << "jpeg/monkey12.jpg" << QByteArray();
    }
    void failureKeepsEarlierOutput() {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, contents);
        const QString output = scratch_->out + "/a.jpg";
        // A good output is written first, so that the failing run has something it must leave
        // untouched.
        QCOMPARE(ProcessPicture(halfAtLevel80(copyIn("jpeg/testorig.jpg"), output)).status,
                 PictureStatus::Ok);
        const QByteArray earlier = ScratchFolders::readAll(output);

        QString source = scratch_->in + "/bad.jpg";
        if (fixture.isEmpty())
            writeFile(source, contents);
        else
            source = copyIn(fixture);
        const PictureOutcome outcome = ProcessPicture(halfAtLevel80(source, output));
        QCOMPARE(outcome.status, PictureStatus::Failed);
        QVERIFY2(!outcome.error.isEmpty(), "a failed picture says why");
        // Byte for byte as before, and no other entry in out: the failure wrote nothing over the
        // output and left no temporary file.
        QCOMPARE(ScratchFolders::readAll(output), earlier);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"a.jpg"});
    }

    void missingSourceWritesNothing() {
        const PictureOutcome outcome =
            ProcessPicture(halfAtLevel80(scratch_->in + "/gone.png", scratch_->out + "/gone.jpg"));
        QCOMPARE(outcome.status, PictureStatus::Failed);
        QVERIFY(!outcome.error.isEmpty());
        // Not even a temporary file appears in out.
        QVERIFY(ScratchFolders::entriesOf(scratch_->out).isEmpty());
    }

    // An output name taken by a folder cannot be written; the attempt leaves nothing behind.
    void outputNameTakenByFolder() {
        // A folder takes the output's name before the run.
        QVERIFY(QDir().mkpath(scratch_->out + "/a.jpg"));
        const PictureOutcome outcome =
            ProcessPicture(halfAtLevel80(copyIn("jpeg/testorig.jpg"), scratch_->out + "/a.jpg"));
        QCOMPARE(outcome.status, PictureStatus::Failed);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"a.jpg"});
        // The folder is still a folder after the failed attempt.
        QVERIFY(QFileInfo(scratch_->out + "/a.jpg").isDir());
    }

    void outputThatIsItsSourceIsSkipped_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("same path") << false;
        QTest::newRow("same file through a linked folder") << true;
    }
    void outputThatIsItsSourceIsSkipped() {
        QFETCH(bool, throughLink);
        const QString source = copyIn("jpeg/testorig.jpg", "a.jpg");
        const QByteArray before = ScratchFolders::readAll(source);
        QString output = source;
        if (throughLink) {
            // A link to the in folder gives the same file a second path, so the check must compare
            // files rather than path text.
            QVERIFY(QFile::link(scratch_->in, scratch_->filePath("linked")));
            output = scratch_->filePath("linked/a.jpg");
        }
        const PictureOutcome outcome = ProcessPicture(halfAtLevel80(source, output));
        // The status is Skipped rather than Failed, yet a reason is still given; the source stays
        // unchanged and nothing is added beside it.
        QCOMPARE(outcome.status, PictureStatus::Skipped);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(ScratchFolders::readAll(source), before);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->in), QStringList{"a.jpg"});
    }

    void folderThatCannotBeMade() {
        // A file named blocker stands where the output's folder would have to be made.
        writeFile(scratch_->out + "/blocker", "a file where a folder should be");
        RecordingSink sink;
        const PictureOutcome outcome =
            ProcessPicture(halfAtLevel80(copyIn("jpeg/testorig.jpg"), scratch_->out + "/blocker/sub/a.jpg"));
        QCOMPARE(outcome.status, PictureStatus::Failed);
        // The message is compared word for word, so its text cannot change without changing this
        // test.
        QCOMPARE(outcome.message, QStringLiteral("Can't create folder when resize"));
        QVERIFY(sink.messages().isEmpty()); // a worker shows nothing; its front end does
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"blocker"});
        QCOMPARE(ScratchFolders::readAll(scratch_->out + "/blocker"),
                 QByteArray("a file where a folder should be"));
    }

    // Both New and New/Sub are missing and must be made before writing.
    void missingFoldersAreMade() {
        const QString output = scratch_->out + "/New/Sub/a.jpg";
        QCOMPARE(ProcessPicture(halfAtLevel80(copyIn("jpeg/testorig.jpg"), output)).status,
                 PictureStatus::Ok);
        QVERIFY(QFileInfo(output).isFile());
    }

    // "best match both" is not a known match mode, so the size calculation fails with the message
    // below and nothing is written.
    void unknownMatchMode() {
        RecordingSink sink;
        const PictureOutcome outcome = ProcessPicture({copyIn("jpeg/testorig.jpg"),
                                                       scratch_->out + "/a.jpg",
                                                       box("best match both", 100, 100),
                                                       {.level = 80}});
        QCOMPARE(outcome.status, PictureStatus::Failed);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(outcome.message, QStringLiteral("Error Match Mode when calc size"));
        QVERIFY(sink.messages().isEmpty());
        QVERIFY(ScratchFolders::entriesOf(scratch_->out).isEmpty());
    }

    // Size mode: the written file is under the target, and a target the quality-100 picture already meets
    // keeps quality 100.
    void sizeModeFits_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("targetKb");
        QTest::addColumn<bool>("atFullQuality");
        // Targets well below the photo's quality-100 size force a level under 100.
        QTest::newRow("photo under 60 KB") << "jpeg/exif_Landscape_1.jpg" << 60 << false;
        QTest::newRow("photo under 20 KB") << "jpeg/exif_Landscape_1.jpg" << 20 << false;
        // The small picture already meets 1000 KB at quality 100, so level 100 is kept.
        QTest::newRow("small picture under 1000 KB") << "jpeg/testorig.jpg" << 1000 << true;
    }
    void sizeModeFits() {
        QFETCH(QString, fixture);
        QFETCH(int, targetKb);
        QFETCH(bool, atFullQuality);
        const QString output = scratch_->out + "/a.jpg";
        const PictureOutcome outcome = ProcessPicture(
            {copyIn(fixture), output, {}, {.mode = CompressMode::BySize, .fileSizeKb = targetKb}});
        QCOMPARE(outcome.status, PictureStatus::Ok);
        // No warning: every target here can be reached.
        QVERIFY(outcome.warning.isEmpty());
        QCOMPARE(QFileInfo(output).size(), outcome.bytes);
        // Integer division: for a 20 KB target, at most 20479 bytes pass, since 20480 / 1024 is
        // 20.
        QVERIFY2(outcome.bytes / 1024 < targetKb, qPrintable(QString::number(outcome.bytes)));
        QCOMPARE(outcome.level == 100, atFullQuality);
        QVERIFY(outcome.level >= 0 && outcome.level <= 100);
    }

    // Outputs are new files like any other the user makes: readable by others, as the umask allows.
    void outputHasDefaultPermissions() {
        // With umask 022, a file created with mode 0666 gets 0644; the old mask is restored right
        // after the run so later tests see the mask they started with.
        const mode_t old = ::umask(022);
        const QString output = scratch_->out + "/a.jpg";
        const PictureOutcome outcome = ProcessPicture(halfAtLevel80(copyIn("jpeg/testorig.jpg"), output));
        ::umask(old);
        QCOMPARE(outcome.status, PictureStatus::Ok);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(output).constData(), &st), 0);
        // Only the permission bits are compared, not the file type bits.
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
    }

    // A run killed while it wrote leaves a temporary file where the file system has no unnamed ones; the next
    // picture written into that folder takes it away, and leaves the user's files alone.
    void killedRunsLeftoverRemoved() {
        QVERIFY(QDir().mkpath(scratch_->out));
        // The child exits at once and is reaped, so its process id belongs to no running process.
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        ::waitpid(child, nullptr, 0);
        // The name a run with that process id would give its temporary file for a.jpg.
        const QString leftover = TemporaryFileNameForTesting("a.jpg", child);
        writeFile(scratch_->out + "/" + leftover, "half a picture");
        writeFile(scratch_->out + "/notes.tmp", "the user's");
        const QString output = scratch_->out + "/b.jpg";
        QCOMPARE(ProcessPicture(halfAtLevel80(copyIn("jpeg/testorig.jpg"), output)).status, PictureStatus::Ok);
        // The leftover is gone, while notes.tmp, a user file with a temporary-looking ending, is
        // still there.
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), (QStringList{"b.jpg", "notes.tmp"}));
    }

    // An output kept in a subfolder is written only inside the output folder: a link in the way or a climbing
    // path fails the picture, with the output folder's message when a folder cannot be made, and nothing is
    // written where the link leads.
    void subfolderOutsideTheOutputFolderFails_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("folderMessage");
        // Through the link, the folder cannot be made inside the output folder and
        // kCantCreateFolderMessage is given; the climbing path fails with some other message.
        QTest::newRow("through a link") << "link/a.jpg" << true;
        QTest::newRow("climbing") << "../elsewhere/a.jpg" << false;
    }
    void subfolderOutsideTheOutputFolderFails() {
        QFETCH(QString, relative);
        QFETCH(bool, folderMessage);
        const QString source = copyIn("jpeg/testorig.jpg");
        const QString elsewhere = scratch_->filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, scratch_->out + "/link"));
        PictureJob job = halfAtLevel80(source, scratch_->out + "/" + relative);
        // outputRoot names the output folder that the written file must stay within.
        job.outputRoot = scratch_->out;
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, PictureStatus::Failed);
        QCOMPARE(outcome.message == kCantCreateFolderMessage, folderMessage);
        QCOMPARE(ScratchFolders::entriesOf(elsewhere), QStringList());
        // PlanPicture already fails the climbing path, while the link only shows up when the
        // folder is made, so planning passes that row.
        QCOMPARE(PlanPicture(job).status, folderMessage ? PictureStatus::Ok : PictureStatus::Failed);
    }

    // Never bigger: only a source whose own bytes show the same picture as the output would is copied (an
    // upright JPEG at its own size); every other output bigger than its source is written and flagged.
    void neverBigger_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<ResizeSettings>("resize");
        QTest::addColumn<CompressSettings>("compress");
        QTest::addColumn<bool>("neverBigger");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("larger");
        const ResizeSettings full{.percent = 100};
        const CompressSettings level100{.level = 100};
        // At full size and level 100 a new JPEG would be bigger, so the upright source's own bytes
        // are copied instead.
        QTest::newRow("upright jpeg, level 100: copied") << "jpeg/testorig.jpg" << full << level100 << true << true
                                                         << false;
        QTest::newRow("option off: the bigger JPEG is written")
            << "jpeg/testorig.jpg" << full << level100 << false << false << true;
        // The orientation tag turns this JPEG, so its own bytes do not show the upright output
        // picture; it is encoded anew and flagged as larger.
        QTest::newRow("turned by its orientation: written, larger")
            << "jpeg/pil_hopper_orientation_6.jpg" << full << level100 << true << false << true;
        QTest::newRow("png source: written, larger") << "png/basi2c08.png" << full << level100 << true << false
                                                     << true;
        // At 99 % the pixels differ from the source's, so the source can never stand in.
        QTest::newRow("resized: never the original") << "jpeg/testorig.jpg" << ResizeSettings{.percent = 99}
                                                     << level100 << true << false << true;
        // At level 60 the new JPEG is already smaller, so it is written and not flagged.
        QTest::newRow("smaller anyway: the new JPEG")
            << "jpeg/exif_Landscape_1.jpg" << ResizeSettings{.percent = 100} << CompressSettings{.level = 60}
            << true << false << false;
        // Together with the next row this puts testorig.jpg between 4 KB and 7 KB: under a 7 KB
        // target it is copied, over a 4 KB one it is encoded to fit.
        QTest::newRow("size mode, source under the target: copied")
            << "jpeg/testorig.jpg" << full << CompressSettings{.mode = CompressMode::BySize, .fileSizeKb = 7}
            << true << true << false;
        QTest::newRow("size mode, source over the target: encoded")
            << "jpeg/testorig.jpg" << full << CompressSettings{.mode = CompressMode::BySize, .fileSizeKb = 4}
            << true << false << false;
    }
    void neverBigger() {
        QFETCH(QString, fixture);
        QFETCH(ResizeSettings, resize);
        QFETCH(CompressSettings, compress);
        QFETCH(bool, neverBigger);
        QFETCH(bool, kept);
        QFETCH(bool, larger);
        const QString source = copyIn(fixture);
        const QString output = scratch_->out + "/a.jpg";
        // The options come fifth in the job's member order.
        const PictureOutcome outcome = ProcessPicture({source, output, resize, compress, {.neverBigger = neverBigger}});
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QCOMPARE(outcome.keptOriginal, kept);
        QCOMPARE(outcome.larger, larger);
        const QByteArray written = ScratchFolders::readAll(output);
        QCOMPARE(written.size(), outcome.bytes);
        // Kept means the output's bytes equal the source's exactly.
        QCOMPARE(written == ScratchFolders::readAll(source), kept);
        QCOMPARE(outcome.bytes > QFileInfo(source).size(), larger);
        // The warning appears only with the option on; with it off, the larger file is written
        // without a word.
        QCOMPARE(outcome.warning.contains("larger than the original"), larger && neverBigger);
        const auto header = ImageCodec::ReadHeader(output);
        QVERIFY(header.ok());
        QCOMPARE(header->width, outcome.width);
        QCOMPARE(header->height, outcome.height);
        if (compress.mode == CompressMode::BySize)
            QVERIFY(IsUnderTarget(written.size(), compress.fileSizeKb));
    }

    // A photo that gives away where it was taken in every place a JPEG can say it (photodetails.h), read
    // back with exiftool and byte by byte: no output tells the place, whether the photo is encoded anew or
    // kept as it was (never bigger), with "keep details" or without; with it, the fields it names are there,
    // without it none. A kept original shows exactly its source's pixels and has no more bytes.
    void noOutputTellsThePlace_data() {
        QTest::addColumn<bool>("keepDetails");
        QTest::addColumn<bool>("keptOriginal");
        QTest::newRow("encoded") << false << false;
        QTest::newRow("encoded, details kept") << true << false;
        QTest::newRow("kept original") << false << true;
        QTest::newRow("kept original, details kept") << true << true;
    }
    void noOutputTellsThePlace() {
        QFETCH(bool, keepDetails);
        QFETCH(bool, keptOriginal);
        using namespace photodetails;
        const QString source = scratch_->in + "/photo.jpg";
        // The prepared photo is made once in fixtures_ and copied in for each row.
        QVERIFY(QFile::copy(photoGivingAwayThePlace(), source));

        // Kept: at its own size, and under a target it already meets. Encoded: at half its size.
        PictureJob job = keptOriginal ? PictureJob{source, scratch_->out + "/photo.jpg", {.percent = 100},
                                                   {.mode = CompressMode::BySize, .fileSizeKb = 200}}
                                      : halfAtLevel80(source, scratch_->out + "/photo.jpg");
        // Never bigger is on in every row: the kept rows rely on it to keep the source's coded
        // pixels, and the encoded rows at half size come out smaller anyway, hence no warning.
        job.options = {.neverBigger = true, .keepDetails = keepDetails};
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QCOMPARE(outcome.keptOriginal, keptOriginal);
        QCOMPARE(outcome.warning, QString());
        QCOMPARE(QFileInfo(job.output).size(), outcome.bytes);

        const QJsonObject after = tagsOf(job.output);
        QCOMPARE(placeGivenAway(job.output, after), QStringList());
        // The details the prepared photo carries besides the place; with keep details each must
        // come through unchanged, whether the photo was encoded or kept.
        const QList<std::pair<QString, QJsonValue>> kept{
            {"IFD0:Make", "QuolmirTest"},           {"IFD0:Model", "Test Camera 5"},
            {"ExifIFD:DateTimeOriginal", "2021:05:06 07:08:09"}, {"IFD0:Artist", "A. Person"},
            {"IFD0:Copyright", "(c) A. Person"},    {"ExifIFD:ExposureTime", 0.004},
            {"XMP-dc:Rights", "All rights reserved"}};
        if (keepDetails) {
            for (const auto& [tag, value] : kept)
                QVERIFY2(after.value(tag) == value, qPrintable(tag + ": " + after.value(tag).toVariant().toString()));
        } else {
            // Without keep details, no IFD0, ExifIFD or XMP tag is left at all.
            QCOMPARE(tagNamesContaining(after, {"IFD0", "ExifIFD", "XMP"}), QStringList());
        }
        if (!keptOriginal)
            return;
        QVERIFY(outcome.bytes <= QFileInfo(source).size());
        const auto original = ImageCodec::Load(source);
        const auto output = ImageCodec::Load(job.output);
        QVERIFY(original && output);
        QCOMPARE(output->image.width(), original->image.width());
        QCOMPARE(output->image.height(), original->image.height());
        // Both are cast to int before subtracting so negative differences keep their size; a
        // maximum absolute difference of 0 means identical pixels.
        QCOMPARE((output->image.cast(VIPS_FORMAT_INT) - original->image.cast(VIPS_FORMAT_INT)).abs().max(), 0.0);
    }

    // A kept original with its details has no more bytes than its source, even when the source's details
    // are few: nothing it lacked (orientation, pixel sizes) is added to its own upright pixels.
    void keptOriginalWithFewDetailsIsNoBigger_data() {
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("tag");
        QTest::newRow("a camera make") << QStringList{"-Make=Q"} << "IFD0:Make";
        QTest::newRow("XMP rights") << QStringList{"-XMP-dc:Rights=R"} << "XMP-dc:Rights";
    }
    void keptOriginalWithFewDetailsIsNoBigger() {
        QFETCH(QStringList, details);
        QFETCH(QString, tag);
        const QString source = copyIn("jpeg/testorig.jpg", "photo.jpg");
        // The copy is made writable by its owner because exiftool rewrites it in place.
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
        photodetails::runExiftool(QStringList{"-q", "-overwrite_original"} + details + QStringList{source});
        const PictureOutcome outcome =
            ProcessPicture({source, scratch_->out + "/photo.jpg", {.percent = 100},
                            {.mode = CompressMode::BySize, .fileSizeKb = 100}, {.neverBigger = true, .keepDetails = true}});
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QVERIFY(outcome.keptOriginal);
        // On failure the message shows both sizes.
        QVERIFY2(outcome.bytes <= QFileInfo(source).size(),
                 qPrintable(QStringLiteral("%1 > %2").arg(outcome.bytes).arg(QFileInfo(source).size())));
        QVERIFY(!outcome.larger);
        QCOMPARE(outcome.warning, QString());
        // The one detail added by exiftool is in the output.
        QVERIFY(photodetails::tagsOf(scratch_->out + "/photo.jpg").contains(tag));
    }

    // The details of every kind of file that carries them are read through the opened file: the metadata
    // library reads some formats piece by piece and maps others (TIFF) whole.
    void detailsReadFromEveryKindOfFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("tag");
        QTest::newRow("TIFF, EXIF") << "tiff/pil_hopper_lzw.tif" << QStringList{"-Make=QuolmirTest"} << "IFD0:Make";
        QTest::newRow("PNG, XMP") << "png/basn2c08.png" << QStringList{"-XMP-dc:Rights=R"} << "XMP-dc:Rights";
    }
    void detailsReadFromEveryKindOfFile() {
        QFETCH(QString, file);
        QFETCH(QStringList, details);
        QFETCH(QString, tag);
        const QString source = copyIn(file, QFileInfo(file).fileName());
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
        photodetails::runExiftool(QStringList{"-q", "-overwrite_original"} + details + QStringList{source});
        // Half size at level 80, so the output is encoded anew and its details must come from
        // reading the source.
        PictureJob job = halfAtLevel80(source, scratch_->out + "/photo.jpg");
        job.options.keepDetails = true;
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, PictureStatus::Ok);
        QCOMPARE(outcome.warning, QString());
        QVERIFY(photodetails::tagsOf(job.output).contains(tag));
    }

    // A picture is opened once, and everything of it comes from that opening: its pixels, its details, its
    // own bytes for a kept original and its size. A file renamed over its name after it was opened, another
    // photo with details of its own (and then deleted too), changes nothing of what is made.
    void everythingFromTheOneOpening_data() {
        QTest::addColumn<bool>("keepDetails");
        QTest::addColumn<bool>("keptOriginal");
        QTest::addColumn<bool>("heic");
        QTest::newRow("encoded") << false << false << false;
        QTest::newRow("encoded, details kept") << true << false << false;
        QTest::newRow("kept original") << false << true << false;
        QTest::newRow("kept original, details kept") << true << true << false;
        QTest::newRow("HEIC, details kept") << true << false << true;
    }
    void everythingFromTheOneOpening() {
        QFETCH(bool, keepDetails);
        QFETCH(bool, keptOriginal);
        QFETCH(bool, heic);
        using namespace photodetails;
        const QString source = scratch_->in + (heic ? "/photo.heic" : "/photo.jpg");
        QVERIFY(QFile::copy(heic ? heicGivingAwayThePlace() : photoGivingAwayThePlace(), source));
        // No output path is given: the expected result is made in memory by MakePictureBytes and
        // nothing is written.
        PictureJob job = keptOriginal ? PictureJob{source, QString(), {.percent = 100},
                                                   {.mode = CompressMode::BySize, .fileSizeKb = 200}}
                                      : halfAtLevel80(source, QString());
        job.options = {.neverBigger = true, .keepDetails = keepDetails};
        // The expected result, made by MakePictureBytes from the job alone while the source file
        // is still in place.
        const auto expected = MakePictureBytes(job);
        QVERIFY2(expected, qPrintable(expected.error()));
        QCOMPARE(expected->keptOriginal, keptOriginal);
        // sourceBytes reports the size of the source file as opened.
        QCOMPARE(expected->sourceBytes, QFileInfo(source).size());

        // The impostor: a smaller photo of another camera, the same kind of file.
        const QString impostor = scratch_->filePath(heic ? "impostor.heic" : "impostor.jpg");
        QVERIFY(QFile::copy(heic ? QStringLiteral(QUOLMIR_TESTDATA "/modern/heic/photo.heic")
                                 : QStringLiteral(QUOLMIR_TESTDATA "/formats/jpeg/testorig.jpg"),
                            impostor));
        QVERIFY(QFile::setPermissions(impostor, QFile::ReadOwner | QFile::WriteOwner));
        runExiftool({"-q", "-overwrite_original", "-Make=Impostor", "-Copyright=(c) Someone Else", impostor});
        // The sizes differ, so a size taken after the swap would show in sourceBytes.
        QVERIFY(QFileInfo(impostor).size() != QFileInfo(source).size());

        // From here on the picture must be served by this opening; the rename then puts the
        // impostor at the same path, and the second pass removes the path altogether.
        const auto opened = OpenedPicture::Open(source, job.limits);
        QVERIFY2(opened, qPrintable(opened.error()));
        QCOMPARE(std::rename(QFile::encodeName(impostor).constData(), QFile::encodeName(source).constData()), 0);
        for (const bool deleted : {false, true}) {
            if (deleted)
                QVERIFY(QFile::remove(source));
            const auto made = MakePictureBytes(job, opened.value());
            QVERIFY2(made, qPrintable(made.error()));
            QCOMPARE(made->warnings, expected->warnings);
            QCOMPARE(made->keptOriginal, expected->keptOriginal);
            QCOMPARE(made->sourceBytes, expected->sourceBytes);
            QCOMPARE(made->width, expected->width);
            QCOMPARE(made->height, expected->height);
            // Compared in both passes, with the impostor at the path and then with nothing there.
            QVERIFY2(made->bytes == expected->bytes, deleted ? "differs once the file is gone" : "differs");
        }
    }

    // A HEIC whose EXIF and XMP another tool added, laid out as that tool lays them: the details are read
    // from them and the place is not; an EXIF item that cannot be read is said, and the picture is still
    // written.
    void heifDetailsAddedByAnotherTool_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("as exiftool wrote them") << false;
        QTest::newRow("EXIF offset past the item's end") << true;
    }
    void heifDetailsAddedByAnotherTool() {
        QFETCH(bool, damaged);
        using namespace photodetails;
        const QString source = scratch_->in + "/phone.heic";
        QVERIFY(QFile::copy(heicGivingAwayThePlace(), source));
        QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
        if (damaged) {
            QByteArray bytes = readAll(source);
            // Finds the byte pattern that opens the EXIF item's data, which must occur after the
            // file's start.
            const qsizetype exif = bytes.indexOf(QByteArray("\0\0\0\x06" "Exif\0\0", 10));
            QVERIFY(exif > 0);
            // Overwrites the first four bytes of the pattern, which the row name describes as an
            // offset past the item's end.
            bytes.replace(exif, 4, QByteArray("\xFF\xFF\xFF\x00", 4));
            writeAll(source, bytes);
        }

        PictureJob job = halfAtLevel80(source, scratch_->out + "/phone.jpg");
        job.options.keepDetails = true;
        const PictureOutcome outcome = ProcessPicture(job);
        QCOMPARE(outcome.status, PictureStatus::Ok);
        const QJsonObject after = tagsOf(job.output);
        QCOMPARE(placeGivenAway(job.output, after), QStringList());
        if (damaged) {
            // The unreadable EXIF becomes a warning while the status stays Ok, and no IFD0,
            // ExifIFD or XMP tag comes through.
            QVERIFY2(outcome.warning.contains("photo details cannot be read"), qPrintable(outcome.warning));
            QCOMPARE(tagNamesContaining(after, {"IFD0", "ExifIFD", "XMP"}), QStringList());
        } else {
            QCOMPARE(outcome.warning, QString());
            // Read as the other tool laid them out, the rights, camera make and date all come
            // through while the place does not.
            QCOMPARE(after.value("XMP-dc:Rights").toString(), QStringLiteral("All rights reserved"));
            QCOMPARE(after.value("IFD0:Make").toString(), QStringLiteral("QuolmirTest"));
            QCOMPARE(after.value("ExifIFD:DateTimeOriginal").toString(), QStringLiteral("2021:05:06 07:08:09"));
        }
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestPictureJob)
#include "test_picturejob.moc"
