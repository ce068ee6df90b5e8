#include "batch/sourcelist.h"
#include "deepfolders.h"
#include "filepermissions.h"
#include "imaging/codec.h"
#include "imaging/write/outputformat.h"
#include "independentdecode.h"
#include "photodetails.h"
#include "scratchfolders.h"
#include "settings/datafiles.h"
#include "settings/fileliststore.h"
#include "settings/profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quolmir;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// No time limit: a slow machine must not fail the test; ctest's own timeout catches a hang. A run "as any
// user" reads folders only as their permissions allow, also when the test runs as root.
enum class As { TheTest, AnyUser };
Run runBatch(const QStringList& arguments, const QString& workingFolder = {}, const QByteArray& input = {},
             As as = As::TheTest) {
    QProcess process; // inherits XDG_DATA_HOME, where a test keeps its own profile and file list
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (as == As::AnyUser)
        process.setChildProcessModifier(filepermissions::dropOverrideInChild);
    process.start(QStringLiteral(QUOLMIR_BATCH_EXE), arguments);
    if (!process.waitForStarted(-1))
        qFatal("quolmir-batch did not start: %s", qPrintable(process.errorString()));
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1))
        qFatal("quolmir-batch did not run: %s", qPrintable(process.errorString()));
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QJsonObject reportOf(const Run& run) {
    return QJsonDocument::fromJson(run.out).object();
}

QStringList sourcesOf(const Run& run) {
    QStringList sources;
    for (const QJsonValue& p : reportOf(run).value("pictures").toArray())
        sources << p.toObject().value("source").toString();
    return sources;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

using photodetails::runExiftool;
using photodetails::tagNamesContaining;
using photodetails::tagsOf;

} // namespace

// Runs the built quolmir-batch on copies of the shared pictures.
class TestCli : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchFolders> scratch_;
    QTemporaryDir fixtures_; // made once: exiftool takes a while to start

    QString copyIn(const QString& relative, const QString& name) { return scratch_->copyIn(relative, name); }

    QString photoGivingAwayThePlace() { return photodetails::photoGivingAwayThePlace(fixtures_.path()); }

private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }
    void init() {
        scratch_ = std::make_unique<ScratchFolders>();
        QVERIFY(scratch_->isValid());
    }
    void cleanup() { scratch_.reset(); }

    void badArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--percent 0") << QStringList{"--percent", "0"};
        QTest::newRow("--percent 101") << QStringList{"--percent", "101"};
        QTest::newRow("--percent abc") << QStringList{"--percent", "abc"};
        QTest::newRow("--size 0x10") << QStringList{"--size", "0x10"};
        QTest::newRow("--size abc") << QStringList{"--size", "abc"};
        QTest::newRow("--size too wide") << QStringList{"--size", "2147483648x10"};
        QTest::newRow("--match nope") << QStringList{"--size", "10x10", "--match", "nope"};
        QTest::newRow("--match without --size") << QStringList{"--match", "exact"};
        QTest::newRow("--level 101") << QStringList{"--level", "101"};
        QTest::newRow("--level -1") << QStringList{"--level", "-1"};
        QTest::newRow("--max-kb 0") << QStringList{"--max-kb", "0"};
        QTest::newRow("--level with --max-kb") << QStringList{"--level", "50", "--max-kb", "10"};
        QTest::newRow("--looks with --level") << QStringList{"--looks", "excellent", "--level", "50"};
        QTest::newRow("--looks with --max-kb") << QStringList{"--looks", "85", "--max-kb", "10"};
        QTest::newRow("--looks 0") << QStringList{"--looks", "0"};
        QTest::newRow("--looks 101") << QStringList{"--looks", "101"};
        QTest::newRow("--looks unknown name") << QStringList{"--looks", "superb"};
        QTest::newRow("--percent with --size") << QStringList{"--percent", "50", "--size", "10x10"};
        QTest::newRow("unknown option") << QStringList{"--colour", "red"};
        QTest::newRow("--json with --json-lines") << QStringList{"--json", "--json-lines"};
        QTest::newRow("missing --output") << QStringList{"<drop-output>"};
        QTest::newRow("no inputs") << QStringList{"<drop-inputs>"};
        QTest::newRow("--shard 0/3") << QStringList{"--shard", "0/3"};
        QTest::newRow("--shard 4/3") << QStringList{"--shard", "4/3"};
        QTest::newRow("--shard 2") << QStringList{"--shard", "2"};
        QTest::newRow("--null without --list") << QStringList{"--null"};
        QTest::newRow("--memory-limit lots") << QStringList{"--memory-limit", "lots"};
        QTest::newRow("--memory-limit 0") << QStringList{"--memory-limit", "0"};
        QTest::newRow("--memory-limit 1K") << QStringList{"--memory-limit", "1K"};
        QTest::newRow("--memory-limit under 16M") << QStringList{"--memory-limit", "16383K"};
        QTest::newRow("--memory-limit under 16M a job") << QStringList{"--jobs", "4", "--memory-limit", "63M"};
        QTest::newRow("--list of a missing file") << QStringList{"--list", "/nonexistent/list.txt"};
        QTest::newRow("--list of a folder") << QStringList{"--list", "/"};
        QTest::newRow("--keep-details with --from-profile")
            << QStringList{"--from-profile", "--keep-details", "<drop-output>", "<drop-inputs>"};
        QTest::newRow("--never-bigger with --from-profile")
            << QStringList{"--from-profile", "--never-bigger", "<drop-output>", "<drop-inputs>"};
        QTest::newRow("--list with --from-profile") << QStringList{"--from-profile", "--list", "-", "<drop-output>",
                                                                   "<drop-inputs>"};
    }
    // Bad arguments stop before any picture is touched: exit 2, the usage on stderr, nothing written.
    void badArguments() {
        QFETCH(QStringList, arguments);
        const QString picture = copyIn("jpeg/testorig.jpg", "a.png");
        QStringList all = arguments;
        if (!all.removeOne("<drop-output>"))
            all << "--output" << scratch_->out;
        if (!all.removeOne("<drop-inputs>"))
            all << picture;
        const Run run = runBatch(all);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("usage: quolmir-batch"), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(scratch_->out));
    }

    // A folder with a good picture, a corrupt one and a text file named .jpg: the good one is written,
    // the others fail, and the report says so picture by picture and in its totals.
    void jsonReport() {
        const QString good = copyIn("jpeg/testorig.jpg", "good.jpg");
        const QString corrupt = copyIn("png/xc1n0g08.png", "broken.png");
        const QString text = scratch_->in + "/notes.jpg";
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture\n");
        f.close();

        const Run run =
            runBatch({"--json", "--percent", "50", "--level", "80", "--output", scratch_->out, scratch_->in});
        QVERIFY2(run.exitCode == 1, run.err.constData());
        const QJsonObject report = reportOf(run);
        const QJsonArray pictures = report.value("pictures").toArray();
        QCOMPARE(pictures.size(), 3);

        const QStringList sources{corrupt, good, text};
        const QStringList statuses{"failed", "ok", "failed"};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject p = pictures.at(i).toObject();
            QCOMPARE(p.value("source").toString(), sources[i]);
            QCOMPARE(p.value("output").toString(),
                     scratch_->out + u'/' + QFileInfo(sources[i]).completeBaseName() + ".jpg");
            QCOMPARE(p.value("status").toString(), statuses[i]);
            if (statuses[i] == "failed") {
                QVERIFY(!p.value("error").toString().isEmpty());
                QVERIFY(!QFileInfo::exists(p.value("output").toString()));
            }
        }

        const QJsonObject written = pictures.at(1).toObject();
        QVERIFY(written.value("error").isNull());
        const QString output = written.value("output").toString();
        const auto header = ImageCodec::ReadHeader(output);
        QVERIFY2(header.ok(), qPrintable(header.error()));
        QCOMPARE(header->format, PictureFormat::Jpeg);
        QCOMPARE(written.value("width").toInt(), 113);
        QCOMPARE(written.value("height").toInt(), 74);
        QCOMPARE(header->width, 113);
        QCOMPARE(header->height, 74);
        QCOMPARE(written.value("bytes").toInteger(), QFileInfo(output).size());
        QCOMPARE(written.value("level").toInt(-1), 80);

        const QJsonObject totals = report.value("totals").toObject();
        QCOMPARE(totals.value("pictures").toInt(), 3);
        QCOMPARE(totals.value("written").toInt(), 1);
        QCOMPARE(totals.value("failed").toInt(), 2);
        QCOMPARE(totals.value("skipped").toInt(), 0);
        QCOMPARE(totals.value("outputBytes").toInteger(), QFileInfo(output).size());
        // Before and after compare the same pictures: the sources of what was written.
        QCOMPARE(totals.value("sourceBytes").toInteger(), QFileInfo(good).size());
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"good.jpg"});
    }

    // --never-bigger at the defaults (100 %, level 100): the upright JPEG comes back as it was, the PNG and the
    // turned JPEG are written bigger and say so; without the option nothing is copied, but "larger" is told.
    void neverBigger_data() {
        QTest::addColumn<bool>("option");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void neverBigger() {
        QFETCH(bool, option);
        const QString upright = copyIn("jpeg/testorig.jpg", "a.jpg");
        copyIn("jpeg/pil_hopper_orientation_6.jpg", "b.jpg");
        copyIn("png/basi2c08.png", "c.png");
        QStringList arguments{"--json", "--output", scratch_->out, scratch_->in};
        if (option)
            arguments << "--never-bigger";
        const Run run = runBatch(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonArray pictures = reportOf(run).value("pictures").toArray();
        QCOMPARE(pictures.size(), 3);
        for (const QJsonValue& value : pictures) {
            const QJsonObject p = value.toObject();
            const QString source = p.value("source").toString();
            const QByteArray written = ScratchFolders::readAll(p.value("output").toString());
            QCOMPARE(written.size(), p.value("bytes").toInteger());
            const bool kept = option && source == upright;
            QCOMPARE(p.value("status").toString(), kept ? QStringLiteral("kept original") : QStringLiteral("ok"));
            QCOMPARE(written == ScratchFolders::readAll(source), kept);
            QCOMPARE(p.value("larger").toBool(), !kept);
            QCOMPARE(p.value("level").isNull(), kept);
        }
        const QJsonObject totals = reportOf(run).value("totals").toObject();
        QCOMPARE(totals.value("larger").toInt(), option ? 2 : 3);
        QCOMPARE(totals.value("keptOriginal").toInt(), option ? 1 : 0);
        // The whole batch grew: the advice to lower the level is given either way.
        QVERIFY2(run.err.contains("a level near 80"), run.err.constData());
    }

    // --keep-subfolders: a picture found in a folder argument keeps its path below it, a picture named by
    // itself goes to the top; a link in the output folder where a subfolder belongs fails that picture alone.
    void keepSubfolders() {
        QVERIFY(QDir().mkpath(scratch_->in + "/trip/day 1") && QDir().mkpath(scratch_->in + "/trip/day 2"));
        QVERIFY(QDir().mkpath(scratch_->in + "/trip/linked"));
        copyIn("png/basn2c08.png", "trip/day 1/IMG_1.png");
        copyIn("png/basn2c08.png", "trip/day 2/IMG_1.png");
        copyIn("png/basn2c08.png", "trip/linked/IMG_1.png");
        const QString single = copyIn("png/basn2c08.png", "trip/day 2/single.png");
        const QString elsewhere = scratch_->filePath("elsewhere");
        QVERIFY(QDir().mkpath(scratch_->out) && QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, scratch_->out + "/linked"));

        const Run run = runBatch({"--json", "--keep-subfolders", "--output", scratch_->out, scratch_->in + "/trip",
                                  single});
        QCOMPARE(run.exitCode, 1);
        QMap<QString, QString> statusOf;
        for (const QJsonValue& value : reportOf(run).value("pictures").toArray())
            statusOf.insert(value.toObject().value("output").toString(), value.toObject().value("status").toString());
        QCOMPARE(statusOf, (QMap<QString, QString>{{scratch_->out + "/day 1/img_1.jpg", "ok"},
                                                   {scratch_->out + "/day 2/img_1.jpg", "ok"},
                                                   {scratch_->out + "/day 2/single.jpg", "ok"},
                                                   {scratch_->out + "/linked/img_1.jpg", "failed"},
                                                   {scratch_->out + "/single.jpg", "ok"}}));
        for (const QString& output : statusOf.keys())
            QCOMPARE(ImageCodec::ReadHeader(output).ok(), statusOf[output] == "ok");
        QCOMPARE(ScratchFolders::entriesOf(elsewhere), QStringList());
        QVERIFY2(run.err.contains("Can't create folder when resize"), run.err.constData());
    }

    // --keep-details, read back by exiftool: the date, camera, lens, exposure, artist, copyright and XMP rights
    // are there; the location, maker notes, thumbnail and the rest of the XMP are not; the orientation is 1
    // and the pixel sizes are the output's. Without the option the output carries no details at all. The
    // JPEG is a shared photo stored turned (orientation 6) given the rest here; the AVIF is a shared phone
    // photo with its own GPS block.
    void keepDetails_data() {
        QTest::addColumn<bool>("option");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void keepDetails() {
        QFETCH(bool, option);
        const QString photo = copyIn("jpeg/exif_Landscape_6.jpg", "photo.jpg");
        QVERIFY(QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner));
        const QString makerNote = scratch_->filePath("makernote.bin");
        writeFile(makerNote, "QuolmirMakerNote0123456789");
        runExiftool({"-q", "-overwrite_original", "-Make=QuolmirTest", "-Model=Test Camera 5",
                     "-DateTimeOriginal=2021:05:06 07:08:09", "-Artist=A. Person", "-Copyright=(c) A. Person",
                     "-LensModel=Test 50mm", "-ExposureTime=1/250", "-GPSLatitude=48.85", "-GPSLatitudeRef=N",
                     "-GPSLongitude=2.35", "-GPSLongitudeRef=E", "-XMP-dc:Rights=All rights reserved",
                     "-XMP-xmpRights:Marked=True", "-XMP-dc:Title=Where we live",
                     "-ThumbnailImage<=" QUOLMIR_TESTDATA "/formats/jpeg/testorig.jpg", "-MakerNotes<=" + makerNote,
                     photo});
        const QJsonObject before = tagsOf(photo);
        for (const char* present : {"GPS:GPSLatitude", "IFD1:ThumbnailImage", "ExifIFD:MakerNoteUnknownText",
                                    "XMP-dc:Title", "IFD0:Orientation"})
            QVERIFY2(before.contains(QLatin1String(present)), present);
        const QString phone = scratch_->in + "/phone.avif";
        QVERIFY(QFile::copy(QUOLMIR_TESTDATA "/modern/avif/lavif_paris_icc_exif_xmp.avif", phone));
        QVERIFY(tagsOf(phone).contains("GPS:GPSLatitude"));

        QStringList arguments{"--json", "--percent", "50", "--output", scratch_->out, photo, phone};
        if (option)
            arguments << "--keep-details";
        const Run run = runBatch(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonArray pictures = reportOf(run).value("pictures").toArray();
        QCOMPARE(pictures.size(), 2);

        const QJsonObject fromPhoto = tagsOf(pictures.at(0).toObject().value("output").toString());
        const QJsonObject fromPhone = tagsOf(pictures.at(1).toObject().value("output").toString());
        const QStringList dropped{"GPS", "Thumbnail", "MakerNote", "XMP-dc:Title", "ICC"};
        QCOMPARE(tagNamesContaining(fromPhoto, dropped), QStringList());
        QCOMPARE(tagNamesContaining(fromPhone, dropped), QStringList());
        if (!option) {
            QCOMPARE(tagNamesContaining(fromPhoto, {"IFD0", "ExifIFD", "XMP"}), QStringList());
            QCOMPARE(tagNamesContaining(fromPhone, {"IFD0", "ExifIFD", "XMP"}), QStringList());
            return;
        }
        const QList<std::pair<QString, QJsonValue>> photoKept{
            {"IFD0:Make", "QuolmirTest"},
            {"IFD0:Model", "Test Camera 5"},
            {"ExifIFD:DateTimeOriginal", "2021:05:06 07:08:09"},
            {"IFD0:Artist", "A. Person"},
            {"IFD0:Copyright", "(c) A. Person"},
            {"ExifIFD:LensModel", "Test 50mm"},
            {"ExifIFD:ExposureTime", 0.004},
            {"XMP-dc:Rights", "All rights reserved"},
            {"XMP-xmpRights:Marked", true},
            {"IFD0:Orientation", 1},
            {"ExifIFD:ExifImageWidth", 900}, // stored 1200 x 1800, turned upright, half size
            {"ExifIFD:ExifImageHeight", 600},
        };
        for (const auto& [tag, value] : photoKept)
            QVERIFY2(fromPhoto.value(tag) == value, qPrintable(tag + ": " + fromPhoto.value(tag).toVariant().toString()));
        const QList<std::pair<QString, QJsonValue>> phoneKept{
            {"IFD0:Make", "Google"},
            {"IFD0:Model", "Pixel 4a"},
            {"ExifIFD:DateTimeOriginal", "2022:08:22 20:30:46"},
            {"ExifIFD:LensModel", "Pixel 4a back camera 4.38mm f/1.73"},
            {"ExifIFD:FNumber", 1.7},
            {"IFD0:Orientation", 1},
            {"ExifIFD:ExifImageWidth", 201},
            {"ExifIFD:ExifImageHeight", 151},
        };
        for (const auto& [tag, value] : phoneKept)
            QVERIFY2(fromPhone.value(tag) == value, qPrintable(tag + ": " + fromPhone.value(tag).toVariant().toString()));
    }

    // --never-bigger keeps an upright JPEG under --max-kb as it was, but for what would tell where it was
    // taken (photodetails.h), with or without --keep-details: the kept original, like the PNG encoded beside
    // it, tells nothing of the place when exiftool reads it back, and keeps the details only when asked to.
    void keptOriginalTellsNoPlace_data() {
        QTest::addColumn<bool>("keepDetails");
        QTest::newRow("--keep-details") << true;
        QTest::newRow("without --keep-details") << false;
    }
    void keptOriginalTellsNoPlace() {
        QFETCH(bool, keepDetails);
        const QString photo = scratch_->in + "/photo.jpg";
        QVERIFY(QFile::copy(photoGivingAwayThePlace(), photo));
        const QString png = copyIn("png/basn2c08.png", "drawing.png");
        QStringList arguments{"--json", "--never-bigger", "--max-kb", "100", "--output", scratch_->out, photo, png};
        if (keepDetails)
            arguments << "--keep-details";
        const Run run = runBatch(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonArray pictures = reportOf(run).value("pictures").toArray();
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.at(0).toObject().value("status").toString(), QStringLiteral("kept original"));
        QCOMPARE(pictures.at(1).toObject().value("status").toString(), QStringLiteral("ok"));
        for (const QJsonValue& value : pictures) {
            const QString output = value.toObject().value("output").toString();
            const QJsonObject tags = tagsOf(output);
            QCOMPARE(photodetails::placeGivenAway(output, tags), QStringList());
            QCOMPARE(value.toObject().value("bytes").toInteger(), QFileInfo(output).size());
            if (output.endsWith("photo.jpg"))
                QCOMPARE(tags.value("IFD0:Make").toString(), keepDetails ? QStringLiteral("QuolmirTest") : QString());
            else
                QCOMPARE(tagNamesContaining(tags, {"IFD0", "ExifIFD", "XMP"}), QStringList());
        }
        QVERIFY(pictures.at(0).toObject().value("bytes").toInteger() <= QFileInfo(photo).size());
    }

    // A folder of phone, web and scanner pictures: each is found by its ending, read by its content and
    // written upright at its own size.
    void modernPicturesFromAFolder() {
        const QList<std::tuple<QString, QString, QSize>> pictures = {
            {"../modern/heic/phone_portrait_grid_irot_p3.heic", "IMG_0001.HEIC", QSize(999, 1500)},
            {"../modern/avif/animated_8frames.avif", "clip.avif", QSize(480, 270)},
            {"../modern/webp/orient6.webp", "web.webp", QSize(682, 1024)},
            {"../modern/jxl/orient8.jxl", "art.jxl", QSize(683, 1024)},
            {"../modern/misnamed/jpeg_named.heic", "really_a_jpeg.heif", QSize(640, 360)},
            {"tiff/pil_g4_orientation_6.tif", "scan.tiff", QSize()},
        };
        for (const auto& [relative, name, size] : pictures)
            copyIn(relative, name);
        const Run run = runBatch({"--json", "--percent", "50", "--output", scratch_->out, scratch_->in});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonArray written = reportOf(run).value("pictures").toArray();
        QCOMPARE(written.size(), pictures.size());
        for (const auto& [relative, name, size] : pictures) {
            const QString output = scratch_->out + u'/' + QFileInfo(name).completeBaseName().toLower() + ".jpg";
            const auto header = ImageCodec::ReadHeader(output);
            QVERIFY2(header.ok(), qPrintable(name + ": " + header.error()));
            if (size.isValid())
                QCOMPARE(QSize(header->width, header->height), QSize(size.width() / 2, size.height() / 2));
        }
    }

    // --json-lines: the same pictures and totals as --json, one compact object a line, the totals last.
    void jsonLinesSameAsJson() {
        copyIn("jpeg/testorig.jpg", "good.jpg");
        copyIn("png/xc1n0g08.png", "broken.png");
        writeFile(scratch_->in + "/notes.jpg", "not a picture\n");
        const QStringList common{"--percent", "50", "--output", scratch_->out, scratch_->in};
        const Run json = runBatch(QStringList{"--json"} + common);
        QVERIFY(QDir(scratch_->out).removeRecursively());
        const Run lines = runBatch(QStringList{"--json-lines"} + common);
        QCOMPARE(lines.exitCode, json.exitCode);

        const QList<QByteArray> objects = lines.out.split('\n');
        QCOMPARE(objects.size(), 5); // three pictures, the totals, and the end of the last line
        QVERIFY(objects.last().isEmpty());
        QJsonArray pictures;
        for (int i = 0; i < 3; ++i)
            pictures.append(QJsonDocument::fromJson(objects[i]).object());
        QCOMPARE(pictures, reportOf(json).value("pictures").toArray());
        QJsonObject totals = QJsonDocument::fromJson(objects[3]).object().value("totals").toObject();
        QJsonObject jsonTotals = reportOf(json).value("totals").toObject();
        totals.remove("seconds");
        jsonTotals.remove("seconds");
        QCOMPARE(totals, jsonTotals);
        QCOMPARE(totals.value("pictures").toInt(), 3);
    }

    // A driver reads each picture's line while the batch goes on.
    void jsonLinesArriveAsPicturesFinish() {
        QStringList sources;
        for (int i = 0; i < 40; ++i)
            sources << copyIn("jpeg/exif_Landscape_1.jpg", QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QProcess process;
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      {"--json-lines", "--jobs", "1", "--level", "100", "--output", scratch_->out, scratch_->in});
        QVERIFY(process.waitForStarted(-1));
        while (!process.canReadLine() && process.waitForReadyRead(-1)) {
        }
        const QJsonObject first = QJsonDocument::fromJson(process.readLine()).object();
        QCOMPARE(first.value("source").toString(), sources.first());
        QCOMPARE(process.state(), QProcess::Running); // 39 large photos are still to come
        process.kill();
        process.waitForFinished(-1);
    }

    void settingsReachThePictures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("maxKb"); // 0: no size target
        QTest::newRow("exact size") << QStringList{"--size", "100x60", "--match", "exact"} << 100 << 60 << 0;
        QTest::newRow("defaults: 100%") << QStringList{} << 227 << 149 << 0;
        QTest::newRow("under 3 KB") << QStringList{"--max-kb", "3"} << 227 << 149 << 3;
    }
    void settingsReachThePictures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, maxKb);
        const QString source = copyIn("jpeg/testorig.jpg", "Photo.JPG");
        const Run run = runBatch(arguments + QStringList{"--json", "--output", scratch_->out, source});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject report = reportOf(run);
        const QJsonObject p = report.value("pictures").toArray().at(0).toObject();
        QCOMPARE(p.value("status").toString(), QStringLiteral("ok"));
        const QString output = scratch_->out + "/photo.jpg";
        QCOMPARE(p.value("output").toString(), output);
        const auto header = ImageCodec::ReadHeader(output);
        QVERIFY2(header.ok(), qPrintable(header.error()));
        QCOMPARE(header->width, width);
        QCOMPARE(header->height, height);
        if (maxKb > 0)
            QVERIFY(QFileInfo(output).size() / 1024 < maxKb);
        else
            QCOMPARE(p.value("level").toInt(-1), 100);
    }

    void textModeOneLinePerPicture() {
        const QString first = copyIn("jpeg/testorig.jpg", "one.jpg");
        const QString second = copyIn("png/s32n3p04.png", "two.png");
        const Run run = runBatch({"--output", scratch_->out, first, second});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // one per picture, then the totals
        QVERIFY2(lines[0].startsWith(first) && lines[0].contains(scratch_->out + "/one.jpg"),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(second) && lines[1].contains(scratch_->out + "/two.jpg"),
                 qPrintable(lines[1]));
        QVERIFY2(!lines[2].startsWith(scratch_->in), qPrintable(lines[2]));
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), (QStringList{"one.jpg", "two.jpg"}));
    }

    // Writing into the pictures' own folder must not replace a picture already named as its output.
    void sourceNeverOverwritten() {
        const QString source = copyIn("jpeg/testorig.jpg", "a.jpg");
        const QByteArray before = ScratchFolders::readAll(source);
        const Run run = runBatch({"--json", "--percent", "50", "--output", scratch_->in, scratch_->in});
        QVERIFY2(run.exitCode == 1, run.err.constData());
        const QJsonObject report = reportOf(run);
        const QJsonObject p = report.value("pictures").toArray().at(0).toObject();
        QCOMPARE(p.value("status").toString(), QStringLiteral("skipped"));
        QVERIFY(!p.value("error").toString().isEmpty());
        QCOMPARE(report.value("totals").toObject().value("skipped").toInt(), 1);
        QCOMPARE(ScratchFolders::readAll(source), before);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->in), QStringList{"a.jpg"});
    }

    // A memory limit under 16M a worker in the profile is refused as the option is, rather than leaving each
    // worker a share of nothing, which would mean no limit.
    void memoryLimitOfTheProfileBelowTheFloor() {
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", scratch_->filePath("data").toUtf8());
        const QString a = copyIn("gif/pil_hopper.gif", "a.gif");
        QList<FileListRow> rows{{a, QStringLiteral("128X128")}};
        const bool saved = SaveFileList(rows, nullptr).written &&
                           ProfileChanges()
                               .SetResizeMode(ResizeMode::ByPercent)
                               .SetResizePercent(50)
                               .SetCompressMode(CompressMode::ByLevel)
                               .SetCompressLevel(80)
                               .SetOutputFolder(scratch_->out)
                               .Write();
        QFile profile(GetProfilePath());
        const bool limitSaved = profile.open(QIODevice::Append) && profile.write("[Batch]\r\nMemoryLimit=1K\r\n") > 0;
        profile.close();
        const Run refused = runBatch({"--from-profile"});
        const Run overridden = runBatch({"--from-profile", "--jobs", "1", "--memory-limit", "16M"});
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(saved && limitSaved);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("MemoryLimit") && refused.err.contains("at least 16M"), refused.err.constData());
        QCOMPARE(overridden.exitCode, 0);
    }

    // A symbolic link under an output's name, in an output folder others may write to: the output replaces the
    // link itself, never the file it names (nor creates the file a dangling one names), also when an up-to-date
    // check would have taken what it names for the output. A link to a source of the batch leaves the source
    // as it was: that picture is skipped.
    void linksInTheOutputFolder_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QString>("status");
        QTest::newRow("to a file elsewhere") << "elsewhere" << QStringList() << "ok";
        QTest::newRow("dangling") << "dangling" << QStringList() << "ok";
        QTest::newRow("to a newer file, --skip-existing") << "elsewhere" << QStringList{"--skip-existing"} << "ok";
        QTest::newRow("to a source of the batch") << "source" << QStringList() << "skipped";
        QTest::newRow("to a source, --skip-existing") << "source" << QStringList{"--skip-existing"} << "skipped";
    }
    void linksInTheOutputFolder() {
        QFETCH(QString, link);
        QFETCH(QStringList, more);
        QFETCH(QString, status);
        const QString photo = copyIn("png/basn2c08.png", "photo.png");
        const QString other = copyIn("jpeg/testorig.jpg", "other.jpg");
        const QString elsewhere = scratch_->filePath("theirs/precious.jpg");
        QVERIFY(QDir().mkpath(scratch_->out) && QDir().mkpath(scratch_->filePath("theirs")));
        if (link == "elsewhere") {
            writeFile(elsewhere, "someone else's");
            QFile file(elsewhere);
            QVERIFY(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        }
        const QString target = link == "source" ? other : elsewhere;
        const QByteArray before = ScratchFolders::readAll(target);
        const QString output = scratch_->out + "/photo.jpg";
        QVERIFY(QFile::link(target, output));

        const Run run = runBatch(QStringList{"--json", "--output", scratch_->out, photo, other} + more);
        QCOMPARE(run.exitCode, status == "ok" ? 0 : 1);
        const QJsonObject p = reportOf(run).value("pictures").toArray().at(0).toObject();
        QCOMPARE(p.value("output").toString(), output);
        QCOMPARE(p.value("status").toString(), status);
        QCOMPARE(ScratchFolders::readAll(target), before);
        if (link == "dangling")
            QVERIFY(!QFileInfo::exists(elsewhere));
        QCOMPARE(QFileInfo(output).isSymLink(), status != "ok");
        if (status == "ok")
            QVERIFY(ImageCodec::ReadHeader(output).ok());
        QCOMPARE(ScratchFolders::entriesOf(scratch_->filePath("theirs")),
                 link == "elsewhere" ? QStringList{"precious.jpg"} : QStringList());
    }

    // Pictures the walk cannot reach are never left out unsaid: a folder that may not be read or looked into,
    // given or found, and one whose paths grow longer than the system allows are each told once, by path and
    // reason, and make the exit status 1; the pictures that can be read are written.
    void unreachablePicturesReported_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("subfolder that may not be read") << "unreadable" << "Permission denied";
        QTest::newRow("subfolder whose names cannot be looked at") << "names only" << "Permission denied";
        QTest::newRow("folder argument that may not be read") << "argument" << "Permission denied";
        QTest::newRow("paths longer than the system allows") << "deep" << "longer than the system allows";
    }
    void unreachablePicturesReported() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString good = copyIn("png/basn2c08.png", "good.png");
        const QString sub = scratch_->in + "/sub";
        QVERIFY(QDir().mkpath(sub));
        QString told = sub;
        if (kind == "deep") {
            const QStringList levels = deepfolders::make(sub, 24, good);
            told = sub;
            for (const QString& level : levels) {
                if (QFile::encodeName(told + u'/' + level).size() >= PATH_MAX)
                    break;
                told += u'/' + level;
            }
        } else {
            QVERIFY(QFile::copy(good, sub + "/inside.png"));
            QCOMPARE(::chmod(QFile::encodeName(sub).constData(), kind == "names only" ? 0444 : 0), 0);
        }
        const QStringList inputs = kind == "argument" ? QStringList{good, sub} : QStringList{scratch_->in};
        const Run run = runBatch(QStringList{"--json", "--output", scratch_->out} + inputs, {}, {}, As::AnyUser);
        const Run readable = runBatch({"--dry-run", "--output", scratch_->out, sub}, {}, {}, As::AnyUser);
        ::chmod(QFile::encodeName(sub).constData(), 0755);
        if (kind == "deep")
            deepfolders::remove(sub);
        if (kind != "deep" && readable.out.contains("inside.png ->")) // planned: read as it should not be
            QSKIP("the program reads every folder here whatever its permissions");

        QCOMPARE(run.exitCode, 1);
        const QByteArray line = "quolmir-batch: ";
        QCOMPARE(run.err.count(line), 1);
        QVERIFY2(run.err.contains(told.toUtf8()) && run.err.contains(reason.toUtf8()), run.err.constData());
        if (kind == "deep") // the pictures above the limit are worked on
            QVERIFY(sourcesOf(run).size() > 2);
        else
            QCOMPARE(sourcesOf(run), QStringList{good});
        QCOMPARE(reportOf(run).value("totals").toObject().value("leftOut").toInt(), 1);
        QVERIFY(ImageCodec::ReadHeader(scratch_->out + "/good.jpg").ok());
    }

    // A NUL byte in a line of a list names no file the system can open: such a line fails with its number and
    // why, and the batch goes on; nothing is made of the bytes on either side of the NUL. A list written with
    // NULs and read as lines is one such line.
    void nulInAListLine_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("told");
        QTest::newRow("in one line") << QByteArrayLiteral("a.png\nb.png\0c.png\n\nd.png\n")
                                     << QStringList{"a.png", "d.png"} << "line 2 of the list holds a NUL byte";
        QTest::newRow("a list written NUL-separated")
            << QByteArrayLiteral("a.png\0d.png\0") << QStringList() << "line 1 of the list holds a NUL byte";
    }
    void nulInAListLine() {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, sources);
        QFETCH(QString, told);
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
            copyIn("png/basn2c08.png", QString::fromLatin1(name));
        const Run run = runBatch({"--json", "--output", scratch_->out, "--list", "-"}, scratch_->in, list);
        QCOMPARE(run.exitCode, 1);
        QStringList expected;
        for (const QString& name : sources)
            expected << scratch_->in + u'/' + name;
        QCOMPARE(sourcesOf(run), expected);
        QCOMPARE(run.err.count("holds a NUL byte"), 1);
        QVERIFY2(run.err.contains(told.toUtf8()) && run.err.contains("--null"), run.err.constData());
        QCOMPARE(reportOf(run).value("totals").toObject().value("leftOut").toInt(), 1);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out).size(), sources.size());
    }

    // A walk follows no link to a folder: not one out of the tree (to someone else's photos, to "/"), not one
    // back up. Links to pictures are read, and a folder named as an argument or in a list is walked as given,
    // through a link too.
    void linksToFoldersNotFollowed() {
        const QString photos = scratch_->in + "/photos";
        const QString elsewhere = scratch_->filePath("elsewhere");
        QVERIFY(QDir().mkpath(photos) && QDir().mkpath(elsewhere + "/deeper"));
        copyIn("png/basn2c08.png", "photos/a.png");
        QVERIFY(QFile::copy(photos + "/a.png", elsewhere + "/b.png"));
        QVERIFY(QFile::copy(photos + "/a.png", elsewhere + "/deeper/c.png"));
        QVERIFY(QFile::link(elsewhere, photos + "/to-elsewhere"));
        QVERIFY(QFile::link(photos, photos + "/loop"));
        QVERIFY(QFile::link(elsewhere + "/b.png", photos + "/linked.png"));
        QVERIFY(QFile::link(photos, scratch_->in + "/photos-link"));
        QVERIFY(QFile::link(elsewhere, scratch_->in + "/elsewhere-link"));

        const Run walked = runBatch({"--json", "--dry-run", "--output", scratch_->out, photos});
        QCOMPARE(walked.exitCode, 0);
        QCOMPARE(sourcesOf(walked), (QStringList{photos + "/a.png", photos + "/linked.png"}));

        const Run given = runBatch({"--json", "--dry-run", "--output", scratch_->out, "--list", "-",
                                    scratch_->in + "/photos-link"},
                                   scratch_->in, "elsewhere-link\n");
        QCOMPARE(given.exitCode, 0);
        QCOMPARE(sourcesOf(given),
                 (QStringList{scratch_->in + "/photos-link/a.png", scratch_->in + "/photos-link/linked.png",
                              scratch_->in + "/elsewhere-link/b.png", scratch_->in + "/elsewhere-link/deeper/c.png"}));
    }

    // a.bmp and a.png would share the output a.jpg: the first in the list (name order) keeps the name, the
    // later one is written beside it as "a (2).jpg".
    // Control characters in file names reach the terminal escaped: a newline cannot split a report line and
    // an escape sequence cannot drive the terminal; names without them are printed as they are.
    // A saved file list that cannot be read is a failure with its reason, never "0 written".
    void unreadableSavedList_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << "it is not a regular file";
        QTest::newRow("folder") << "folder" << "it is a folder";
        QTest::newRow("binary junk") << "junk" << "it holds no file list";
        QTest::newRow("over the size limit") << "huge" << "it is larger than";
        QTest::newRow("missing") << "missing" << "it does not exist";
    }
    void unreadableSavedList() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", scratch_->filePath("data").toUtf8());
        const bool saved = ProfileChanges().SetOutputFolder(scratch_->out).Write();
        const QString list = GetFileListPath();
        QFile::remove(list);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(list));
        else if (kind == "junk")
            writeFile(list, QByteArray::fromHex("00ff13a7c3deadbeef0a0d0000fe7f") + QByteArray(3000, '\x9c'));
        else if (kind == "huge") {
            writeFile(list, "[FileList]\n");
            QCOMPARE(::truncate(QFile::encodeName(list).constData(), qint64(129) << 20), 0); // sparse
        }
        const Run run = runBatch({"--from-profile"});
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(saved);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("the saved file list cannot be read: " + reason.toUtf8()), run.err.constData());
        QVERIFY(!run.out.contains("0 written"));
    }

    // A "Count" far beyond the stored entries: the entries that are there are worked, the missing ones are
    // reported once, not as a thousand failures without a name.
    void savedListCountBeyondItsEntries() {
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", scratch_->filePath("data").toUtf8());
        const QString a = copyIn("png/basn2c08.png", "a.png");
        const bool saved = ProfileChanges().SetOutputFolder(scratch_->out).Write();
        writeFile(GetFileListPath(), "[FileList]\nFile0=" + a.toUtf8() + "\n[Total]\nCount=5000\n");
        const Run run = runBatch({"--json", "--from-profile"});
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(saved);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(sourcesOf(run), QStringList{a});
        QCOMPARE(run.err.count("hold no path"), 1);
        QVERIFY2(run.err.contains("4999 entries of the saved file list hold no path"), run.err.constData());
    }

    // One picture given several times, however spelled, is worked once and the duplicates are counted.
    void samePictureGivenTwice() {
        const QString a = copyIn("png/basn2c08.png", "a.png");
        const QString b = copyIn("gif/pil_hopper.gif", "b.gif");
        const QString spelledOtherwise = scratch_->in + "/./a.png";
        const Run run = runBatch({"--json", "--output", scratch_->out, a, b, a, spelledOtherwise, scratch_->in});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(sourcesOf(run), (QStringList{a, b}));
        QCOMPARE(reportOf(run).value("totals").toObject().value("duplicates").toInt(), 4);
        QVERIFY2(run.err.contains("4 pictures were given more than once"), run.err.constData());
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), (QStringList{"a.jpg", "b.jpg"}));
    }

    // An output folder inside the folder read: its outputs are not taken as pictures by the next run.
    void outputFolderInsideTheInputFolder() {
        copyIn("png/basn2c08.png", "a.png");
        copyIn("gif/pil_hopper.gif", "b.gif");
        const QString out = scratch_->in + "/small";
        for (int run = 0; run < 2; ++run) {
            const Run r = runBatch({"--json", "--output", out, scratch_->in});
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(sourcesOf(r), (QStringList{scratch_->in + "/a.png", scratch_->in + "/b.gif"}));
            QCOMPARE(reportOf(r).value("totals").toObject().value("written").toInt(), 2);
        }
        QCOMPARE(ScratchFolders::entriesOf(out), (QStringList{"a.jpg", "b.jpg"}));
    }

    // A name of Latin-1 bytes, found in a folder or named in a list, fails with its reason: never left out. A
    // folder of such a name, which cannot be walked, fails once for the pictures in it.
    void namesThatAreNotUtf8() {
        const QByteArray latin1 = QFile::encodeName(scratch_->in) + "/lat1\xe9.png";
        const QByteArray latin1Folder = QFile::encodeName(scratch_->in) + "/fold\xe9";
        const QByteArray inFolder = latin1Folder + "/inside.png";
        QCOMPARE(::mkdir(latin1Folder.constData(), 0755), 0);
        QVERIFY(QFile::copy(QStringLiteral(QUOLMIR_TESTDATA "/formats/png/basn2c08.png"), scratch_->in + "/good.png"));
        {
            QFile good(scratch_->in + "/good.png");
            QVERIFY(good.open(QIODevice::ReadOnly));
            const QByteArray bytes = good.readAll();
            const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
            const int inner = ::open(inFolder.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(inner >= 0);
            QCOMPARE(::write(inner, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(inner);
        }
        const QString listFile = scratch_->filePath("list.txt");
        writeFile(listFile, latin1 + "\n");
        for (const QStringList& given : {QStringList{scratch_->in}, QStringList{"--list", listFile}}) {
            const Run run = runBatch(QStringList{"--json", "--output", scratch_->out} + given);
            QCOMPARE(run.exitCode, 1);
            const QJsonArray pictures = reportOf(run).value("pictures").toArray();
            bool reported = false;
            for (const QJsonValue& p : pictures)
                reported = reported || (p.toObject().value("status") == "failed" &&
                                        p.toObject().value("error").toString().contains("not valid UTF-8"));
            QVERIFY2(reported, run.out.constData());
            if (given.size() == 1) {
                int folderFailures = 0;
                for (const QJsonValue& p : pictures)
                    folderFailures += p.toObject().value("error").toString().contains("folder name is not valid UTF-8");
                QVERIFY2(folderFailures == 1, run.out.constData());
            }
        }
        // Names the temporary folder's clean-up cannot reach.
        ::unlink(inFolder.constData());
        ::rmdir(latin1Folder.constData());
        ::unlink(latin1.constData());
    }

    // libjxl traces a damaged JPEG XL file on standard error, line by line from its sources
    // ("./lib/jxl/dec_ans.cc:233: JXL_FAILURE: ..."). None of that reaches quolmir-batch's standard error;
    // its own lines there come whole and in the order of the pictures, the last one too.
    void libraryTraceKeptOffStderr() {
        const QStringList given = {
            copyIn("png/basn2c08.png", "a.png"),
            copyIn("../modern/jxl/corrupt_data_scrambled.jxl", "b.jxl"),
            copyIn("bmp/b_badbitcount.bmp", "c.bmp"),
            copyIn("../modern/jxl/corrupt_random_after_signature.jxl", "d.jxl"),
            copyIn("png/basn2c08.png", "e.png"),
            copyIn("../modern/jxl/corrupt_truncated_half.jxl", "f.jxl"),
        };
        for (const char* jobs : {"1", "2"}) {
            const Run run = runBatch(QStringList{"--jobs", QString::fromLatin1(jobs), "--output", scratch_->out} + given);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(!run.err.contains("JXL_") && !run.err.contains("lib/jxl"), run.err.constData());
            QVERIFY2(run.err.endsWith('\n'), run.err.constData());
            QStringList failed;
            for (const QByteArray& line : run.err.split('\n'))
                if (line.startsWith(scratch_->in.toUtf8()))
                    failed << QFileInfo(QString::fromUtf8(line.left(line.indexOf(':')))).fileName();
            QCOMPARE(failed, (QStringList{"b.jxl", "c.bmp", "d.jxl", "f.jxl"}));
        }
    }

    // Standard error goes through the trace filter, but on a terminal the progress bar is still drawn.
    void progressBarOnATerminal() {
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        const auto closeTerminal = qScopeGuard([terminal] { ::close(terminal); });
        QVERIFY(grantpt(terminal) == 0 && unlockpt(terminal) == 0);
        QProcess process;
        process.setStandardErrorFile(QString::fromLocal8Bit(ptsname(terminal)));
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      {"--output", scratch_->out, copyIn("png/basn2c08.png", "a.png"), copyIn("png/basn2c08.png", "b.png")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QByteArray shown;
        ::fcntl(terminal, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        QVERIFY2(shown.contains("] 2/2"), shown.constData());
    }

    void controlCharactersInNamesAreEscaped() {
        copyIn("png/basn2c08.png", "two\nlines.png");
        copyIn("png/basn2c08.png", "red\x1b[31m.png");
        copyIn("bmp/b_badbitcount.bmp", "bad\tname.bmp");
        copyIn("png/basn2c08.png", "plain.png");
        const Run run = runBatch({"--output", scratch_->out, scratch_->in});
        QCOMPARE(run.exitCode, 1);
        for (const QByteArray& text : {run.out, run.err}) {
            QVERIFY2(!text.contains('\x1b') && !text.contains('\t'), text.constData());
        }
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 5); // four pictures, then the totals
        QVERIFY2(run.out.contains("'" + scratch_->in.toUtf8() + "/two\\nlines.png' -> '" + scratch_->out.toUtf8() +
                                  "/two\\nlines.jpg'"),
                 run.out.constData());
        QVERIFY2(run.out.contains("/red\\x1b[31m.png'"), run.out.constData());
        QVERIFY2(run.out.contains("'" + scratch_->in.toUtf8() + "/bad\\tname.bmp': failed"), run.out.constData());
        QVERIFY2(run.out.contains(scratch_->in.toUtf8() + "/plain.png -> "), run.out.constData());
    }

    void picturesOfTheSameNameKeptApart() {
        copyIn("bmp/g_pal8.bmp", "a.bmp");
        copyIn("png/s32n3p04.png", "a.png");
        const Run run = runBatch({"--json", "--output", scratch_->out, scratch_->in});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject report = reportOf(run);
        const QJsonArray pictures = report.value("pictures").toArray();
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.at(0).toObject().value("width").toInt(), 127);
        QCOMPARE(pictures.at(1).toObject().value("width").toInt(), 32);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), (QStringList{"a (2).jpg", "a.jpg"}));
        QCOMPARE(pictures.at(1).toObject().value("output").toString(), scratch_->out + "/a (2).jpg");
        const auto header = ImageCodec::ReadHeader(scratch_->out + "/a (2).jpg");
        QVERIFY(header.ok());
        QCOMPARE(header->width, 32);
        QCOMPARE(header->height, 32);
        QCOMPARE(ImageCodec::ReadHeader(scratch_->out + "/a.jpg")->width, 127);
    }

    // Each format, at a level and under a size: the output has the format's ending, is told as that format
    // in the JSON, is read by the format's own tools (not the libraries that wrote it) at the size reported,
    // and in size mode stays under the limit.
    void outputFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("compress");
        for (const OutputFormat format : kOutputFormats) {
            const QString name = OutputFormatName(format);
            QTest::addRow("%s, level 70", qPrintable(name)) << name << QStringList{"--level", "70"};
            QTest::addRow("%s, under 4 KB", qPrintable(name)) << name << QStringList{"--max-kb", "4"};
        }
    }
    void outputFormats() {
        QFETCH(QString, format);
        QFETCH(QStringList, compress);
        const OutputFormat outputFormat = *ParseOutputFormat(format);
        copyIn("jpeg/exif_Landscape_1.jpg", "Photo.JPG");
        const Run run = runBatch(QStringList{"--json", "--format", format, "--size", "160x160", "--output",
                                             scratch_->out, scratch_->in} +
                                 compress);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QString output = scratch_->out + "/photo." + OutputFormatSuffix(outputFormat);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{QFileInfo(output).fileName()});
        const QJsonObject picture = reportOf(run).value("pictures").toArray().at(0).toObject();
        QCOMPARE(picture.value("output").toString(), output);
        QCOMPARE(picture.value("format").toString(), format);
        const qint64 bytes = QFileInfo(output).size();
        QCOMPARE(picture.value("bytes").toInteger(), bytes);
        if (compress.first() == "--max-kb") {
            QVERIFY2(bytes < 4 * 1024, qPrintable(QString::number(bytes)));
            QVERIFY(picture.value("level").toInt() < 100);
            QVERIFY(!picture.contains("warning"));
        } else {
            QCOMPARE(picture.value("level").toInt(), 70);
        }
        const vips::VImage decoded = testpictures::decodedIndependently(outputFormat, output, scratch_->filePath(""));
        QVERIFY(decoded.get_image());
        QCOMPARE(QSize(decoded.width(), decoded.height()),
                 QSize(picture.value("width").toInt(), picture.value("height").toInt()));
        QCOMPARE(QSize(decoded.width(), decoded.height()), QSize(159, 106));
    }

    // "Looks like the original" by name or score: every picture's JSON carries its score (null where it could
    // not be scored), each written picture reaches the target below level 100, and the totals give the lowest
    // and the median score; the text report says the same in its lines.
    void looksLikeTheOriginal_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<double>("score");
        QTest::newRow("excellent") << "excellent" << 85.0;
        QTest::newRow("a score") << "72" << 72.0;
    }
    void looksLikeTheOriginal() {
        QFETCH(QString, target);
        QFETCH(double, score);
        copyIn("jpeg/exif_Landscape_1.jpg", "a.jpg");
        copyIn("jpeg/testorig.jpg", "b.jpg");
        copyIn("png/basn0g01.png", "tiny.png"); // 32 x 32 at 10 %: too small to compare
        const QStringList settings{"--looks", target, "--percent", "10", "--output", scratch_->out, scratch_->in};
        const Run run = runBatch(QStringList{"--json", "--jobs", "2"} + settings);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject report = reportOf(run);
        QList<double> scores;
        for (const QJsonValue& value : report.value("pictures").toArray()) {
            const QJsonObject picture = value.toObject();
            QCOMPARE(picture.value("status").toString(), QStringLiteral("ok"));
            QVERIFY(picture.contains("score"));
            if (picture.value("source").toString().endsWith("tiny.png")) {
                QVERIFY(picture.value("score").isNull());
                QCOMPARE(picture.value("level").toInt(), 100);
                continue;
            }
            QVERIFY2(picture.value("score").toDouble() >= score, qPrintable(picture.value("source").toString()));
            QVERIFY(picture.value("level").toInt() < 100);
            scores << picture.value("score").toDouble();
        }
        QCOMPARE(scores.size(), 2);
        std::sort(scores.begin(), scores.end());
        const QJsonObject totals = report.value("totals").toObject();
        QCOMPARE(totals.value("lowestScore").toDouble(), scores.first());
        QCOMPARE(totals.value("medianScore").toDouble(), std::round((scores[0] + scores[1]) / 2 * 100) / 100);

        const Run text = runBatch(settings);
        QVERIFY2(text.exitCode == 0, text.err.constData());
        QVERIFY2(text.out.contains(", score "), text.out.constData());
        QVERIFY2(text.out.contains("; scores: lowest "), text.out.constData());
    }

    // --score gives the scores with a fixed level too (a kept original's as well); without it there is none.
    void scoresWithALevel() {
        copyIn("jpeg/exif_Landscape_1.jpg", "a.jpg");
        copyIn("jpeg/testorig.jpg", "b.jpg");
        const QStringList settings{"--json", "--level", "60", "--percent", "10", "--output", scratch_->out,
                                   scratch_->in};
        const Run scored = runBatch(QStringList{"--score"} + settings);
        QVERIFY2(scored.exitCode == 0, scored.err.constData());
        const QJsonObject report = reportOf(scored);
        for (const QJsonValue& picture : report.value("pictures").toArray()) {
            QCOMPARE(picture.toObject().value("level").toInt(), 60);
            const double score = picture.toObject().value("score").toDouble(-1000);
            QVERIFY2(score > 0 && score < 90, qPrintable(QString::number(score)));
        }
        QVERIFY(report.value("totals").toObject().contains("medianScore"));
        const Run plain = runBatch(settings);
        QVERIFY2(plain.exitCode == 0, plain.err.constData());
        QVERIFY(!reportOf(plain).value("pictures").toArray().at(0).toObject().contains("score"));
        QVERIFY(!reportOf(plain).value("totals").toObject().contains("medianScore"));
    }

    // --format auto names each output by the format chosen for it, which the JSON says with its score: the
    // graphic goes to PNG, the photo stays JPEG. --scale-down-to-fit makes a picture smaller until it is under
    // the size, and the JSON and the summary say so.
    void automaticFormatAndScaleDown() {
        copyIn("png/PngSuite.png", "graphic.png");
        copyIn("jpeg/testorig.jpg", "photo.jpg");
        const Run chosen = runBatch({"--json", "--format", "auto", "--auto-formats", "jpeg,png", "--looks", "high",
                                     "--output", scratch_->out, scratch_->in});
        QVERIFY2(chosen.exitCode == 0, chosen.err.constData());
        QMap<QString, QJsonObject> pictures;
        for (const QJsonValue& picture : reportOf(chosen).value("pictures").toArray())
            pictures.insert(QFileInfo(picture.toObject().value("source").toString()).fileName(), picture.toObject());
        QCOMPARE(pictures.value("graphic.png").value("format").toString(), QStringLiteral("png"));
        QCOMPARE(pictures.value("graphic.png").value("output").toString(), scratch_->out + "/graphic.png");
        QCOMPARE(pictures.value("photo.jpg").value("format").toString(), QStringLiteral("jpeg"));
        QCOMPARE(pictures.value("photo.jpg").value("output").toString(), scratch_->out + "/photo.jpg");
        for (const QJsonObject& picture : pictures)
            QVERIFY2(picture.value("score").toDouble() >= 70, qPrintable(picture.value("source").toString()));
        QCOMPARE(QDir(scratch_->out).entryList(QDir::Files), QStringList({"graphic.png", "photo.jpg"}));

        const QString smaller = scratch_->filePath("smaller");
        const QString large = copyIn("jpeg/exif_Landscape_1.jpg", "large.jpg");
        const Run fitted = runBatch({"--json", "--max-kb", "1", "--scale-down-to-fit", "--output", smaller, large});
        QVERIFY2(fitted.exitCode == 0, fitted.err.constData());
        const QJsonObject report = reportOf(fitted);
        const QJsonObject picture = report.value("pictures").toArray().at(0).toObject();
        QCOMPARE(picture.value("scaledDown").toBool(), true);
        QVERIFY(picture.value("bytes").toInt() < 1024);
        QVERIFY(picture.value("width").toInt() < 1800);
        QCOMPARE(report.value("totals").toObject().value("scaledDown").toInt(), 1);
        const Run text = runBatch({"--max-kb", "1", "--scale-down-to-fit", "--output", smaller + "-text", large});
        QVERIFY2(text.out.contains("made smaller to fit under 1 KB"), text.out.constData());
    }

    // A format or effort the run cannot use stops it before any picture is touched: exit 2 and one line that
    // says what can be given, no usage, nothing written, not even the output folder. The profile's settings
    // play no part in the refusal of an option. The automatic format needs a target it can compare formats by
    // and at least one format to choose from.
    void unusableFormatOrEffort_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        const QString formats = "quolmir-batch: --format must be jpeg, webp, avif, jxl, png or auto, not '%1'";
        const QString autoNeedsTarget =
            "quolmir-batch: --format auto needs --looks or --max-kb: levels of different formats cannot be compared";
        const QString autoFormats = "quolmir-batch: --auto-formats must name one or more of jpeg, webp, avif, jxl "
                                    "and png, separated by commas, not '%1'";
        QTest::newRow("--format auto alone") << QStringList{"--format", "auto"} << autoNeedsTarget;
        QTest::newRow("--format auto --level") << QStringList{"--format", "AUTO", "--level", "80"} << autoNeedsTarget;
        QTest::newRow("--auto-formats empty")
            << QStringList{"--format", "auto", "--looks", "high", "--auto-formats", ""} << autoFormats.arg("");
        QTest::newRow("--auto-formats unknown")
            << QStringList{"--format", "auto", "--max-kb", "50", "--auto-formats", "jpeg,gif"}
            << autoFormats.arg("jpeg,gif");
        QTest::newRow("--auto-formats without auto")
            << QStringList{"--format", "webp", "--looks", "high", "--auto-formats", "jpeg"}
            << "quolmir-batch: --auto-formats needs --format auto";
        QTest::newRow("--format bogus") << QStringList{"--format", "bogus"} << formats.arg("bogus");
        QTest::newRow("--format jpg") << QStringList{"--format", "jpg"} << formats.arg("jpg");
        QTest::newRow("--format empty") << QStringList{"--format", ""} << formats.arg("");
        QTest::newRow("--format with a line break")
            << QStringList{"--format", "webp\nok"} << formats.arg("webp\\nok");
        QTest::newRow("--effort bogus") << QStringList{"--format", "webp", "--effort", "bogus"}
                                        << "quolmir-batch: --effort must be faster or smaller, not 'bogus'";
        QTest::newRow("--from-profile --format bogus")
            << QStringList{"--from-profile", "--format", "bogus"} << formats.arg("bogus");
    }
    void unusableFormatOrEffort() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        const QString picture = copyIn("jpeg/testorig.jpg", "a.jpg");
        if (!arguments.contains("--from-profile"))
            arguments << "--output" << scratch_->out << picture;
        const Run run = runBatch(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(QString::fromUtf8(run.err), line + u'\n');
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(scratch_->out));
    }

    // a.jpg and a.png written as WebP: the second takes "a (2).webp", in the dry run, in the run and in the
    // report of a picture that fails (named with the batch's format); a second run with --skip-existing finds
    // both outputs up to date by their WebP names and writes nothing.
    void namesFollowTheFormat() {
        copyIn("jpeg/testorig.jpg", "a.jpg");
        copyIn("png/basn2c08.png", "a.png");
        writeFile(scratch_->in + "/b.gif", "not a picture");
        const QStringList common{"--format", "webp", "--level", "80", "--output", scratch_->out, scratch_->in};
        const QStringList outputs{scratch_->out + "/a.webp", scratch_->out + "/a (2).webp",
                                  scratch_->out + "/b.webp"};

        const Run dry = runBatch(QStringList{"--dry-run"} + common);
        const QStringList lines = QString::fromUtf8(dry.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], scratch_->in + "/a.jpg -> " + outputs[0] + " (227x149)");
        QCOMPARE(lines[1], scratch_->in + "/a.png -> " + outputs[1] + " (32x32)");
        QVERIFY(!QFileInfo::exists(scratch_->out));

        const Run run = runBatch(QStringList{"--json"} + common);
        QCOMPARE(run.exitCode, 1);
        const QJsonArray pictures = reportOf(run).value("pictures").toArray();
        QCOMPARE(pictures.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject p = pictures.at(i).toObject();
            QCOMPARE(p.value("output").toString(), outputs[i]);
            QCOMPARE(p.value("format").toString(), "webp");
            QCOMPARE(p.value("status").toString(), i < 2 ? "ok" : "failed");
        }
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), (QStringList{"a (2).webp", "a.webp"}));
        QCOMPARE(testpictures::decodedIndependently(OutputFormat::Webp, outputs[1], scratch_->filePath("")).width(),
                 32);
        const QDateTime written = QFileInfo(outputs[0]).lastModified();

        const Run again = runBatch(QStringList{"--json-lines", "--skip-existing"} + common);
        const QList<QByteArray> jsonLines = again.out.trimmed().split('\n');
        QCOMPARE(jsonLines.size(), 4);
        for (int i = 0; i < 2; ++i) {
            const QJsonObject p = QJsonDocument::fromJson(jsonLines[i]).object();
            QCOMPARE(p.value("status").toString(), "up to date");
            QCOMPARE(p.value("output").toString(), outputs[i]);
            QCOMPARE(p.value("format").toString(), "webp");
        }
        QCOMPARE(QFileInfo(outputs[0]).lastModified(), written);
        QCOMPARE(QJsonDocument::fromJson(jsonLines[3]).object().value("totals").toObject().value("written").toInt(), 0);
    }

    // Without --format the outputs are the JPEGs they have always been, byte for byte: the same as --format
    // jpeg, which --effort does not change, and the bytes the encoder's own test pins for this photo.
    void defaultFormatIsTheJpegOfBefore_data() {
        QTest::addColumn<QStringList>("compress");
        QTest::addColumn<QByteArray>("sha256");
        QTest::newRow("level 80") << QStringList{"--level", "80"}
                                  << QByteArray("c4d1fd3a2514558a45395e200f553e5c05cac4d4fbef09b7c51afd742bac75fb");
        QTest::newRow("under 4 KB") << QStringList{"--max-kb", "4"}
                                    << QByteArray("9d405efcd73ddf2caecc19bcd5322c0626210c9bffb8b681c0540b77a772d6de");
    }
    void defaultFormatIsTheJpegOfBefore() {
        QFETCH(QStringList, compress);
        QFETCH(QByteArray, sha256);
        copyIn("jpeg/exif_Landscape_6.jpg", "photo.jpg");
        const QList<QStringList> chosen{{}, {"--format", "jpeg"}, {"--format", "JPEG", "--effort", "smaller"}};
        for (int i = 0; i < chosen.size(); ++i) {
            const QString folder = scratch_->filePath(QStringLiteral("out%1").arg(i));
            const Run run = runBatch(chosen[i] + compress + QStringList{"--percent", "50", "--json", "--output",
                                                                        folder, scratch_->in});
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QCOMPARE(reportOf(run).value("pictures").toArray().at(0).toObject().value("format").toString(), "jpeg");
            QCOMPARE(QCryptographicHash::hash(ScratchFolders::readAll(folder + "/photo.jpg"),
                                              QCryptographicHash::Sha256)
                         .toHex(),
                     sha256);
        }
    }

    // A list read from a file, from standard input or NUL-separated, with relative paths (taken from the working
    // folder), names with a space, folders (walked as an argument is) and a missing picture, split into 1, 3 and
    // 7 shards: the shards of each split together hold every picture exactly once, each with the output one
    // run of the whole list gives it.
    void listSplitIntoShards_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("file") << "file";
        QTest::newRow("standard input") << "stdin";
        QTest::newRow("NUL-separated") << "null";
    }
    void listSplitIntoShards() {
        QFETCH(QString, how);
        QStringList given;
        for (int i = 0; i < 12; ++i)
            given << QFileInfo(copyIn("png/basn2c08.png", QStringLiteral("p %1.png").arg(i))).fileName();
        QVERIFY(QDir(scratch_->in).mkpath("sub/deeper"));
        QVERIFY(QFile::copy(scratch_->in + "/p 0.png", scratch_->in + "/sub/deeper/d.png"));
        QVERIFY(QFile::copy(scratch_->in + "/p 1.png", scratch_->in + "/sub/s.gif.png"));
        // The same names again in another folder: their outputs are "p N (2).jpg" in one run of the whole list.
        QVERIFY(QDir(scratch_->in).mkpath("again"));
        for (int i = 0; i < 12; ++i)
            QVERIFY(QFile::copy(scratch_->in + QStringLiteral("/p %1.png").arg(i),
                                scratch_->in + QStringLiteral("/again/p %1.png").arg(i)));
        given << "sub" << "again" << "missing.png" << copyIn("gif/pil_hopper.gif", "absolute.gif");
        const QStringList expected = [&] {
            QStringList all;
            for (int i = 0; i < 12; ++i)
                all << scratch_->in + QStringLiteral("/p %1.png").arg(i);
            all << scratch_->in + "/sub/s.gif.png" << scratch_->in + "/sub/deeper/d.png"
                << scratch_->in + "/missing.png" << scratch_->in + "/absolute.gif";
            for (int i = 0; i < 12; ++i)
                all << scratch_->in + QStringLiteral("/again/p %1.png").arg(i);
            return all;
        }();

        const char separator = how == "null" ? '\0' : '\n';
        QByteArray list;
        for (const QString& path : given)
            list += path.toUtf8() + separator;
        const QString listFile = scratch_->filePath("list.txt");
        writeFile(listFile, list);
        QStringList listArguments{"--list", how == "stdin" ? "-" : listFile};
        if (how == "null")
            listArguments << "--null";

        // Some picture and its namesake fall in different shards: each shard still names them as one run does.
        bool namesakesApart = false;
        for (int i = 0; i < 12; ++i)
            for (int k = 1; k <= 3; ++k)
                namesakesApart |= InShard(QStringLiteral("p %1.png").arg(i), {k, 3}) &&
                                  !InShard(QStringLiteral("again/p %1.png").arg(i), {k, 3});
        QVERIFY(namesakesApart);

        QMap<QString, QString> outputsOfOneRun;
        for (int n : {1, 3, 7}) {
            QStringList seen;
            for (int k = 1; k <= n; ++k) {
                const Run run = runBatch(QStringList{"--json", "--shard", QStringLiteral("%1/%2").arg(k).arg(n),
                                                     "--output", scratch_->out} +
                                             listArguments,
                                         scratch_->in, how == "stdin" ? list : QByteArray());
                const QStringList sources = sourcesOf(run);
                QCOMPARE(run.exitCode, sources.contains(scratch_->in + "/missing.png") ? 1 : 0);
                seen += sources;
                for (const QJsonValue& p : reportOf(run).value("pictures").toArray()) {
                    const QString source = p.toObject().value("source").toString();
                    const QString output = p.toObject().value("output").toString();
                    if (n == 1)
                        outputsOfOneRun.insert(source, output);
                    QCOMPARE(output, outputsOfOneRun.value(source));
                }
            }
            QStringList sortedSeen = seen, sortedExpected = expected;
            sortedSeen.sort();
            sortedExpected.sort();
            QCOMPARE(sortedSeen, sortedExpected);
        }
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out).size(), 27); // all but the missing one
        QCOMPARE(outputsOfOneRun.value(scratch_->in + "/again/p 3.png"), scratch_->out + "/p 3 (2).jpg");
    }

    // Arguments and a list together: the arguments come first, then the list, in the list's order.
    void argumentsThenList() {
        const QString a = copyIn("png/basn2c08.png", "a.png");
        const QString b = copyIn("gif/pil_hopper.gif", "b.gif");
        const QString c = copyIn("jpeg/testorig.jpg", "c.jpg");
        const Run run = runBatch({"--json", "--output", scratch_->out, "--list", "-", b}, {}, (c + "\n" + a).toUtf8());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(sourcesOf(run), (QStringList{b, c, a}));
    }

    // A dry run with --skip-existing: the up-to-date picture is said to be so, the other is planned with the
    // size the real run gives it, the broken one fails; nothing is written, in text or in JSON.
    void dryRun() {
        const QString done = copyIn("png/basn2c08.png", "done.png");
        const QString todo = copyIn("jpeg/testorig.jpg", "todo.jpg");
        const QString broken = scratch_->in + "/broken.png";
        writeFile(broken, "not a picture");
        QVERIFY(QDir().mkpath(scratch_->out));
        writeFile(scratch_->out + "/done.jpg", "finished earlier");
        const QStringList common{"--dry-run", "--skip-existing", "--percent", "50", "--output", scratch_->out,
                                 scratch_->in};

        const Run text = runBatch(common);
        QCOMPARE(text.exitCode, 1);
        const QStringList lines = QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(broken + ": failed: "), qPrintable(lines[0]));
        QCOMPARE(lines[1], done + " -> " + scratch_->out + "/done.jpg: up to date");
        QCOMPARE(lines[2], todo + " -> " + scratch_->out + "/todo.jpg (113x74)");
        QVERIFY2(lines[3].startsWith("dry run: 1 to write, 1 up to date, 0 skipped, 1 failed"), qPrintable(lines[3]));

        const Run json = runBatch(QStringList{"--json"} + common);
        const QJsonArray pictures = reportOf(json).value("pictures").toArray();
        QCOMPARE(pictures.size(), 3);
        const QJsonObject planned = pictures.at(2).toObject();
        QCOMPARE(planned.value("status").toString(), "planned");
        QCOMPARE(planned.value("width").toInt(), 113);
        QVERIFY(planned.value("bytes").isNull());
        const QJsonObject totals = reportOf(json).value("totals").toObject();
        QCOMPARE(totals.value("planned").toInt(), 1);
        QCOMPARE(totals.value("written").toInt(), 0);
        QCOMPARE(totals.value("upToDate").toInt(), 1);
        QCOMPARE(ScratchFolders::entriesOf(scratch_->out), QStringList{"done.jpg"});
        QCOMPARE(ScratchFolders::readAll(scratch_->out + "/done.jpg"), QByteArray("finished earlier"));
    }

    // --from-profile runs the saved list with the saved settings, read as the wizard's Start reads them: a
    // match mode the run does not know exactly fails every picture and shows its message once, on stderr,
    // with the number of pictures it stopped.
    void fromProfile_data() {
        QTest::addColumn<QString>("matchMode");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("messages");
        QTest::newRow("known mode") << "Exact Match Both" << 2 << 0;
        QTest::newRow("mode in other letters") << "exact match both" << 0 << 1;
    }
    void fromProfile() {
        QFETCH(QString, matchMode);
        QFETCH(int, written);
        QFETCH(int, messages);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", scratch_->filePath("data").toUtf8());
        const QStringList paths{copyIn("png/basn2c08.png", "a.png"), copyIn("gif/pil_hopper.gif", "b.gif")};
        QList<FileListRow> rows;
        for (const QString& path : paths)
            rows.append({path, QStringLiteral("32X32")});
        const bool saved = SaveFileList(rows, nullptr).written &&
                           ProfileChanges()
                               .SetResizeMode(ResizeMode::ByValue)
                               .SetResizeWidth(20)
                               .SetResizeHeight(10)
                               .SetMatchMode(matchMode)
                               .SetCompressMode(CompressMode::ByLevel)
                               .SetCompressLevel(80)
                               .SetOutputFolder(scratch_->out)
                               .Write();
        const Run run = runBatch({"--json", "--from-profile"});
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(saved);
        QCOMPARE(run.exitCode, written == 2 ? 0 : 1);
        QCOMPARE(reportOf(run).value("totals").toObject().value("written").toInt(), written);
        QCOMPARE(run.err.count("Error Match Mode when calc size"), messages);
        if (messages > 0)
            QVERIFY2(run.err.contains("Error Match Mode when calc size (2 pictures)\n"), qPrintable(run.err));
        for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
            const auto header = ImageCodec::ReadHeader(scratch_->out + u'/' + name);
            QCOMPARE(header.ok(), written == 2);
            if (header)
                QCOMPARE(QSize(header->width, header->height), QSize(20, 10));
        }
    }

    // --from-profile writes the profile's format, unless --format is given, which takes its place.
    void fromProfileFormat_data() {
        QTest::addColumn<QString>("profileFormat");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("written");
        QTest::newRow("the profile's") << "webp" << QStringList() << "webp";
        QTest::newRow("the profile's JPEG XL") << "jxl" << QStringList() << "jxl";
        QTest::newRow("--format in its place") << "webp" << QStringList{"--format", "png"} << "png";
        QTest::newRow("--format jpeg in its place") << "avif" << QStringList{"--format", "jpeg", "--effort", "smaller"}
                                                    << "jpeg";
    }
    void fromProfileFormat() {
        QFETCH(QString, profileFormat);
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", scratch_->filePath("data").toUtf8());
        const QString path = copyIn("png/basn2c08.png", "a.png");
        const bool saved = SaveFileList({{path, QStringLiteral("32X32")}}, nullptr).written &&
                           ProfileChanges()
                               .SetResizeMode(ResizeMode::ByPercent)
                               .SetResizePercent(100)
                               .SetCompressMode(CompressMode::ByLevel)
                               .SetCompressLevel(80)
                               .SetOutputFormat(*ParseOutputFormat(profileFormat))
                               .SetOutputFolder(scratch_->out)
                               .Write();
        const Run run = runBatch(QStringList{"--json", "--from-profile"} + arguments);
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(saved);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const OutputFormat format = *ParseOutputFormat(written);
        const QJsonObject picture = reportOf(run).value("pictures").toArray().at(0).toObject();
        QCOMPARE(picture.value("format").toString(), written);
        const QString output = scratch_->out + "/a." + OutputFormatSuffix(format);
        QCOMPARE(picture.value("output").toString(), output);
        QCOMPARE(testpictures::decodedIndependently(format, output, scratch_->filePath("")).width(), 32);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
