// quolmir-batch under the faults a long batch meets: a full disk, a read-only folder, pictures deleted on the
// way, a kill in the middle, Ctrl-C and SIGTERM, a report that cannot be written.

#include "imaging/codec.h"
#include "damagedjpegs.h"
#include "memorybombs.h"
#include "scratchfolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <QMap>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList manyCopies(const ScratchFolders& dirs, const QString& relative, int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << dirs.copyIn(relative, QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    return paths;
}

// Every file with a final output name must be a whole JPEG that decodes.
void verifyOutputsWhole(const QString& folder) {
    for (const QString& name : ScratchFolders::entriesOf(folder)) {
        if (!name.endsWith(QLatin1String(".jpg")))
            continue;
        const QByteArray bytes = ScratchFolders::readAll(folder + u'/' + name);
        QVERIFY2(bytes.endsWith("\xFF\xD9"), qPrintable(name));
        QVERIFY2(quolmir::ImageCodec::ReadHeader(folder + u'/' + name).ok(), qPrintable(name));
    }
}

// Starts a two-worker batch of everything in `in` and returns once `count` outputs have appeared.
bool startAndWaitForOutputs(QProcess& process, const ScratchFolders& dirs, int count,
                            const QStringList& more = {}) {
    process.start(QStringLiteral(QUOLMIR_BATCH_EXE), more + QStringList{"--jobs", "2", "--output", dirs.out, dirs.in});
    if (!process.waitForStarted())
        return false;
    for (int i = 0; i < 600 && ScratchFolders::entriesOf(dirs.out).size() < count; ++i)
        QTest::qWait(50);
    return true;
}

// Makes a folder read-only for as long as it lives. Permissions do not hold back the superuser, so then the
// folder is marked immutable instead (where the file system allows).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
        if (::geteuid() != 0)
            ok_ = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        else
            ok_ = immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    }
    ~ReadOnlyFolder() {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
        else
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool ok() const { return ok_; }

private:
    QString folder_;
    bool ok_ = false;
    bool immutable_ = false;
};

// Finds the metafile helper the batch started (quolmir-metafile, a child of the batch) and stops it, so that
// the picture it draws is held under way for as long as the test wants. 0 when the batch ended first.
pid_t stopMetafileHelper(const QProcess& process) {
    const QByteArray parent = QByteArray::number(process.processId());
    while (process.state() == QProcess::Running) {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            const QByteArray stat = ScratchFolders::readAll("/proc/" + entry + "/stat");
            // pid (name) state ppid ...
            const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == parent && stat.contains("(quolmir-metafil")) {
                const pid_t helper = pid_t(entry.toInt());
                ::kill(helper, SIGSTOP);
                return helper;
            }
        }
    }
    return 0;
}

// Each output's file and last change, to see whether a later run touched it.
QMap<QString, QPair<ino_t, qint64>> outputStamps(const QString& folder) {
    QMap<QString, QPair<ino_t, qint64>> stamps;
    for (const QString& name : ScratchFolders::entriesOf(folder)) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder + u'/' + name).constData(), &st) == 0)
            stamps.insert(name, {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return stamps;
}


// A hostile or unlucky input, made in the test, and what its report line must say.
struct HostileInput {
    QString name;
    std::function<void(const QString&)> make;
    QString error;        // in the picture's error, or its warning when it is written
    bool written = false; // a damaged picture that is written, with a warning
};

QList<HostileInput> hostileInputs() {
    using namespace memorybombs;
    auto bytes = [](const QByteArray& content) { return [content](const QString& p) { writeBytes(p, content); }; };
    return {
        {"bomb.gif", bytes(gifOfHugeFrame()), "65535 x 65535 pixels its decoder would hold"},
        {"bomb.jpg", bytes(progressiveJpegClaiming(65500, 65500)), "65500 x 65500 pixels its decoder would hold"},
        {"interlaced.png", [](const QString& p) { savePng16(p, 2000, 2000, true); }, "an interlaced PNG is held whole"},
        {"strip.tif", bytes(tiffOfOneStrip(5000, 5000)), "a TIFF of one strip is held whole"},
        {"cut.jpg", bytes(damagedjpegs::cut(damagedjpegs::photo(), 0.9)), "cut short"},
        {"cut-progressive.jpg", bytes(damagedjpegs::cut(damagedjpegs::photo(true), 0.9)), "cut short"},
        {"no-end-marker.jpg", bytes(damagedjpegs::withoutEnd(damagedjpegs::photo())), "", true},
    };
}

} // namespace

class TestCliFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { quolmir::ImageCodec::Initialise(); }

    // A metafile helper whose program is killed goes with it, rather than drawing on alone. The helper
    // caught is stopped first, so that it is alive when the program dies, however fast it would draw.
    void helperGoesWithTheProgram() {
        ScratchFolders dirs;
        QStringList inputs;
        for (int i = 0; i < 200; ++i)
            inputs << dirs.copyIn("wmf/ant.wmf", QStringLiteral("w%1.wmf").arg(i));
        QProcess process;
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE), QStringList{"--jobs", "1", "--output", dirs.out} + inputs);
        QVERIFY(process.waitForStarted());
        const pid_t helper = stopMetafileHelper(process);
        QVERIFY2(helper != 0, "no helper was caught before the batch ended");
        process.kill();
        process.waitForFinished();
        auto gone = [helper] {
            const QByteArray stat = ScratchFolders::readAll(QStringLiteral("/proc/%1/stat").arg(helper));
            return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2).startsWith('Z');
        };
        for (int i = 0; i < 600 && !gone(); ++i)
            QThread::msleep(100);
        const bool helperGone = gone();
        if (!helperGone)
            ::kill(helper, SIGKILL);
        QVERIFY(helperGone);
    }

    // Hostile inputs in the middle of twenty good pictures: each fails alone with its reason, and the
    // twenty are written. The memory limit is small (16M a worker), so each bomb is refused before it is
    // decoded.
    void hostileInputsAmidGoodPictures() {
        ScratchFolders dirs;
        QStringList inputs;
        const QList<HostileInput> hostile = hostileInputs();
        for (int i = 0; i < 20; ++i) {
            const QString good = dirs.in + QStringLiteral("/good%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            testpictures::ramp(120 + i, 90).jpegsave(testpictures::fileName(good).constData());
            inputs << good;
            if (i % 2 == 1 && i / 2 < hostile.size()) {
                const HostileInput& input = hostile[i / 2];
                inputs << dirs.in + u'/' + input.name;
                input.make(inputs.last());
            }
        }
        QProcess process;
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE), QStringList{"--jobs", "2", "--memory-limit", "32M", "--size",
                                                                     "80x60", "--json", "--output", dirs.out} +
                                                             inputs);
        QVERIFY(process.waitForFinished(300000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QMap<QString, QJsonObject> reports;
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        for (const QJsonValue& p : json.value("pictures").toArray())
            reports.insert(QFileInfo(p.toObject().value("source").toString()).fileName(), p.toObject());
        int written = 0;
        for (const HostileInput& input : hostile) {
            const QJsonObject report = reports.value(input.name);
            written += input.written;
            const bool asExpected =
                input.written ? report.value("status") == "ok" && report.value("warning").toString().contains(input.error)
                              : report.value("status") == "failed" && report.value("error").toString().contains(input.error);
            QVERIFY2(asExpected, qPrintable(input.name + ": " + QJsonDocument(report).toJson()));
        }
        const QJsonObject totals = json.value("totals").toObject();
        QCOMPARE(totals.value("written").toInt(), 20 + written);
        QCOMPARE(totals.value("failed").toInt(), int(hostile.size()) - written);
        verifyOutputsWhole(dirs.out);
    }

    // Pictures of a few kilobytes whose files run on for 64 GB of zeros never written (downloads set to
    // their full length and cut off), amid good pictures, under a small memory limit: the batch reads each
    // as the picture it holds, in moments, and reports every one. Read whole, such a file ended the batch
    // with no report.
    void hugeSparseFilesAmidGoodPictures() {
        ScratchFolders dirs;
        const QByteArray jpeg = damagedjpegs::photo(true);
        const struct {
            QString name;
            QByteArray data;
            QString status;
            QString error;
        } huge[] = {
            {"whole.jpg", damagedjpegs::withoutEnd(jpeg), "ok", ""},
            {"cut.jpg", damagedjpegs::cut(jpeg, 0.5), "failed", "cut short"},
        };
        QStringList inputs;
        for (int i = 0; i < 4; ++i) {
            inputs << dirs.in + QStringLiteral("/good%1.jpg").arg(i);
            testpictures::ramp(100 + i, 80).jpegsave(testpictures::fileName(inputs.last()).constData());
            if (i < int(std::size(huge))) {
                inputs << dirs.in + u'/' + huge[i].name;
                memorybombs::writeBytes(inputs.last(), huge[i].data);
                QFile file(inputs.last());
                QVERIFY(file.resize(qint64(64) << 30));
                QVERIFY(file.open(QIODevice::ReadOnly));
                if (::lseek(file.handle(), (qint64(64) << 30) - 1, SEEK_DATA) >= 0 || errno != ENXIO)
                    QSKIP("this file system keeps no holes in files");
            }
        }
        QProcess process;
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      QStringList{"--jobs", "2", "--memory-limit", "64M", "--json", "--output", dirs.out} + inputs);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QMap<QString, QJsonObject> reports;
        for (const QJsonValue& p : json.value("pictures").toArray())
            reports.insert(QFileInfo(p.toObject().value("source").toString()).fileName(), p.toObject());
        QCOMPARE(reports.size(), inputs.size());
        for (const auto& file : huge) {
            const QJsonObject report = reports.value(file.name);
            QVERIFY2(report.value("status") == file.status && report.value("error").toString().contains(file.error),
                     qPrintable(file.name + ": " + QJsonDocument(report).toJson()));
        }
        QCOMPARE(json.value("totals").toObject().value("written").toInt(), 5);
        verifyOutputsWhole(dirs.out);
    }

    // A disk that fills up, or the file-size limit (ulimit -f): the picture that does not fit fails with the
    // system's reason, the batch is not killed by SIGXFSZ, the one written before stays whole, and the
    // earlier output of the failing picture is not destroyed.
    void fullDisk() {
        ScratchFolders dirs;
        const QString small = dirs.copyIn("png/basn2c08.png", "a.png");
        const QString large = dirs.copyIn("jpeg/exif_Landscape_1.jpg", "b.jpg");
        QVERIFY(QDir().mkpath(dirs.out));
        QFile earlier(dirs.out + "/b.jpg");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier output");
        earlier.close();

        QProcess process;
        // Files may grow to 16 KB only, as under ulimit -f: writes past it raise SIGXFSZ, whose default
        // action ends the process, and then fail with EFBIG.
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{16 * 1024, 16 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      {"--jobs", "1", "--level", "100", "--output", dirs.out, small, large});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(quolmir::ImageCodec::ReadHeader(dirs.out + "/a.jpg").ok());
        QCOMPARE(ScratchFolders::readAll(dirs.out + "/b.jpg"), QByteArray("earlier output"));
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.contains("b.jpg") && err.contains("File too large"), err.constData());
        QCOMPARE(ScratchFolders::entriesOf(dirs.out), (QStringList{"a.jpg", "b.jpg"}));
    }

    // A disk that is really full: the picture that does not fit fails with the system's reason. The full
    // disk is a small memory file system of the test's own, mounted in a namespace of its own.
    void noSpaceLeft() {
        ScratchFolders dirs;
        const QString small = dirs.copyIn("png/basn2c08.png", "a.png");
        const QString large = dirs.copyIn("jpeg/exif_Landscape_1.jpg", "b.jpg");
        QVERIFY(QDir().mkpath(dirs.out));
        if (QProcess::execute("unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", dirs.out}) != 0)
            QSKIP("no user namespace here to mount a small file system in");
        QProcess process;
        process.start("unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\"", dirs.out,
                                  QStringLiteral(QUOLMIR_BATCH_EXE), "--jobs", "1", "--level", "100", "--output",
                                  dirs.out, small, large});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 1);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.contains("b.jpg") && err.contains("No space left on device"), err.constData());
        QVERIFY2(!err.contains("a.png"), err.constData());
    }

    // Killed without warning in the middle of a batch: what was finished is whole, and no half-written
    // file carries a final name.
    void killedMidBatch() {
        ScratchFolders dirs;
        manyCopies(dirs, "jpeg/exif_Landscape_1.jpg", 24);
        QProcess process;
        QVERIFY(startAndWaitForOutputs(process, dirs, 3)); // then kill while others are being written
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        verifyOutputsWhole(dirs.out);
    }

    // A scheduler kills a run without warning and starts the same command again: with --skip-existing the
    // second run leaves every output the first one finished untouched, makes the others, and succeeds.
    void killedThenResumed_data() {
        QTest::addColumn<int>("outputsBeforeKill");
        QTest::newRow("at once") << 0;
        QTest::newRow("after the first") << 1;
        QTest::newRow("half way") << 10;
        QTest::newRow("near the end") << 19;
    }
    void killedThenResumed() {
        QFETCH(int, outputsBeforeKill);
        ScratchFolders dirs;
        const QStringList sources = manyCopies(dirs, "jpeg/exif_Landscape_1.jpg", 20);
        QProcess first;
        QVERIFY(startAndWaitForOutputs(first, dirs, outputsBeforeKill, {"--skip-existing"}));
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(30000));
        verifyOutputsWhole(dirs.out);
        const auto finished = outputStamps(dirs.out);
        QVERIFY(finished.size() >= outputsBeforeKill);

        QProcess second;
        second.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                     {"--skip-existing", "--json", "--jobs", "2", "--output", dirs.out, dirs.in});
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(second.exitCode(), 0);
        const QJsonObject report = QJsonDocument::fromJson(second.readAllStandardOutput()).object();
        const QJsonArray pictures = report.value("pictures").toArray();
        QCOMPARE(pictures.size(), 20);
        for (int i = 0; i < 20; ++i) {
            const QJsonObject p = pictures.at(i).toObject();
            QCOMPARE(p.value("source").toString(), sources[i]);
            const QString name = QFileInfo(p.value("output").toString()).fileName();
            QCOMPARE(p.value("status").toString(), finished.contains(name) ? "up to date" : "ok");
        }
        const QJsonObject totals = report.value("totals").toObject();
        QCOMPARE(totals.value("upToDate").toInt(), finished.size());
        QCOMPARE(totals.value("written").toInt(), 20 - finished.size());
        const auto after = outputStamps(dirs.out);
        QCOMPARE(after.size(), 20);
        for (auto it = finished.cbegin(); it != finished.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        verifyOutputsWhole(dirs.out);
    }

    // An output folder nobody may write to: every picture fails with the reason, none stops the batch.
    void readOnlyOutputFolder() {
        ScratchFolders dirs;
        const QStringList sources = manyCopies(dirs, "png/basn2c08.png", 3);
        QVERIFY(QDir().mkpath(dirs.out));
        const ReadOnlyFolder readOnly(dirs.out);
        if (!readOnly.ok())
            QSKIP("cannot make a folder read-only here");
        QProcess process;
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE), QStringList{"--json", "--output", dirs.out} + sources);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 1);
        const QJsonObject totals = QJsonDocument::fromJson(process.readAllStandardOutput())
                                       .object()
                                       .value("totals")
                                       .toObject();
        QCOMPARE(totals.value("failed").toInt(), 3);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()).count("cannot write"), 3);
        QVERIFY(ScratchFolders::entriesOf(dirs.out).isEmpty());
    }

    // Pictures deleted while the batch runs fail alone; the others are written.
    void pictureDeletedMidBatch() {
        ScratchFolders dirs;
        const QStringList sources = manyCopies(dirs, "jpeg/exif_Landscape_1.jpg", 30);
        QProcess process;
        // All copies are the same size, so they are taken in list order.
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      QStringList{"--json", "--jobs", "1", "--output", dirs.out} + sources);
        QVERIFY(process.waitForStarted());
        for (int i = 0; i < 600 && ScratchFolders::entriesOf(dirs.out).isEmpty(); ++i)
            QTest::qWait(20);
        for (const QString& source : sources.mid(25))
            QVERIFY(QFile::remove(source));
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 1);
        const QJsonArray pictures =
            QJsonDocument::fromJson(process.readAllStandardOutput()).object().value("pictures").toArray();
        QCOMPARE(pictures.size(), 30);
        for (int i = 0; i < 30; ++i) {
            const QJsonObject p = pictures.at(i).toObject();
            QCOMPARE(p.value("status").toString(), i < 25 ? QStringLiteral("ok") : QStringLiteral("failed"));
            if (i >= 25)
                QVERIFY2(p.value("error").toString().contains("does not exist"),
                         qPrintable(p.value("error").toString()));
        }
        QCOMPARE(ScratchFolders::entriesOf(dirs.out).size(), 25);
        verifyOutputsWhole(dirs.out);
    }

    // Ctrl-C, or the SIGTERM a scheduler sends before it kills, starts no other picture (Ctrl-C lets the ones
    // under way finish, SIGTERM stops them); exit 3 says so, and the JSON lines name every picture once, in list
    // order, the rest as not done.
    // Pictures not done are named with the output the run would have given them: " (2)" for the second of two
    // namesakes, and the ending of the format asked for.
    void interrupted_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("format"); // empty: none given
        QTest::newRow("Ctrl-C") << int(SIGINT) << QString();
        QTest::newRow("SIGTERM") << int(SIGTERM) << QString();
        QTest::newRow("SIGTERM, namesakes as WebP") << int(SIGTERM) << "webp";
    }
    void interrupted() {
        QFETCH(int, signal);
        QFETCH(QString, format);
        ScratchFolders dirs;
        QStringList sources;
        QStringList outputs;
        if (format.isEmpty()) {
            sources = manyCopies(dirs, "jpeg/exif_Landscape_1.jpg", 40);
            for (const QString& source : sources)
                outputs << dirs.out + u'/' + QFileInfo(source).fileName();
        } else {
            for (int i = 0; i < 20; ++i) {
                const QString name = QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
                sources << dirs.copyIn("jpeg/exif_Landscape_1.jpg", name + ".jpg")
                        << dirs.copyIn("png/basn2c08.png", name + ".png");
                outputs << dirs.out + u'/' + name + ".webp" << dirs.out + u'/' + name + " (2).webp";
            }
        }
        QProcess process;
        QVERIFY(startAndWaitForOutputs(process, dirs, 2,
                                       format.isEmpty() ? QStringList{"--json-lines"}
                                                        : QStringList{"--json-lines", "--format", format}));
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 41);
        int notDone = 0;
        for (int i = 0; i < 40; ++i) {
            const QJsonObject p = QJsonDocument::fromJson(lines[i]).object();
            QCOMPARE(p.value("source").toString(), sources[i]);
            QCOMPARE(p.value("output").toString(), outputs[i]);
            QCOMPARE(p.value("format").toString(), format.isEmpty() ? QStringLiteral("jpeg") : format);
            const QString status = p.value("status").toString();
            QVERIFY2(status == "ok" || status == "not done", qPrintable(status));
            QCOMPARE(QFileInfo::exists(p.value("output").toString()), status == "ok");
            notDone += status == "not done" ? 1 : 0;
        }
        const QJsonObject totals = QJsonDocument::fromJson(lines[40]).object().value("totals").toObject();
        QVERIFY(totals.value("cancelled").toBool());
        QVERIFY(notDone > 0);
        QCOMPARE(totals.value("notDone").toInt(), notDone);
        QCOMPARE(totals.value("written").toInt(), 40 - notDone);
        verifyOutputsWhole(dirs.out);
        const QStringList leftovers = ScratchFolders::entriesOf(dirs.out).filter(QRegularExpression("\\.jpg.+$"));
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
    }

    // A scheduler's SIGTERM comes a grace period (often 30 s) before its kill: the picture under way, however
    // slow, stops at its next look at its time limit and is not done, and the run ends with its report whole.
    // Slow here is a picture whose decoder is held stopped, which only its 60 s limit would end, or a PNG of
    // 400 megapixels, decoded and scaled strip by strip. Ctrl-C still lets the picture finish and write its
    // output.
    void signalWhileAPictureIsSlow_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("slow");
        QTest::addColumn<QString>("status");
        QTest::newRow("SIGTERM, decoder held stopped") << int(SIGTERM) << "held" << "not done";
        QTest::newRow("Ctrl-C, decoder held stopped") << int(SIGINT) << "held" << "ok";
        QTest::newRow("SIGTERM, 400-megapixel PNG") << int(SIGTERM) << "large" << "not done";
    }
    void signalWhileAPictureIsSlow() {
        QFETCH(int, signal);
        QFETCH(QString, slow);
        QFETCH(QString, status);
        ScratchFolders dirs;
        QStringList sources{dirs.copyIn("png/basn2c08.png", "a.png")};
        if (slow == "held") {
            sources << dirs.copyIn("wmf/ant.wmf", "b.wmf");
        } else {
            sources << dirs.in + "/b.png"; // 1.7 MB of deflated zeros, 400 MB decoded
            vips::VImage::black(20000, 20000)
                .cast(VIPS_FORMAT_UCHAR)
                .pngsave(testpictures::fileName(sources.last()).constData(),
                         vips::VImage::option()->set("compression", 1)->set("filter", VIPS_FOREIGN_PNG_FILTER_NONE));
        }
        QProcess process;
        // One worker holds the metafile, the largest file, while the other picture waits; two workers for the
        // PNG, so that the small picture's line tells that the PNG is under way.
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      QStringList{"--json-lines", "--jobs", slow == "held" ? "1" : "2", "--size", "2000x2000",
                                  "--output", dirs.out} +
                          sources);
        QVERIFY(process.waitForStarted());
        pid_t helper = 0;
        if (slow == "held") {
            helper = stopMetafileHelper(process);
            QVERIFY2(helper != 0, "no helper was caught before the batch ended");
        } else {
            while (!process.canReadLine() && process.waitForReadyRead(-1)) {
            }
        }
        ::kill(pid_t(process.processId()), signal);
        if (signal == SIGINT)
            ::kill(helper, SIGCONT);
        QVERIFY(process.waitForFinished(300000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        const QJsonObject picture = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(picture.value("source").toString(), sources[1]);
        QCOMPARE(picture.value("status").toString(), status);
        QCOMPARE(QFileInfo::exists(dirs.out + "/b.jpg"), status == "ok");
        const QJsonObject totals = QJsonDocument::fromJson(lines[2]).object().value("totals").toObject();
        QVERIFY(totals.value("cancelled").toBool());
        QCOMPARE(totals.value("failed").toInt(), 0);
    }

    // A report that cannot be written (standard output on a full disk) is a failure, told on standard error,
    // never a success with the report cut off; the pictures themselves are written.
    void reportThatCannotBeWritten_data() {
        QTest::addColumn<QStringList>("format");
        QTest::newRow("text") << QStringList();
        QTest::newRow("--json") << QStringList{"--json"};
        QTest::newRow("--json-lines") << QStringList{"--json-lines"};
    }
    void reportThatCannotBeWritten() {
        QFETCH(QStringList, format);
        ScratchFolders dirs;
        const QStringList sources = manyCopies(dirs, "png/basn2c08.png", 3);
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE), format + QStringList{"--output", dirs.out} + sources);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QByteArray err = process.readAllStandardError();
        QCOMPARE(err.count("cannot write the report"), 1);
        QVERIFY2(err.contains("No space left on device"), err.constData());
        QCOMPARE(ScratchFolders::entriesOf(dirs.out).size(), 3);
    }

    // The progress bar on a terminal that goes away mid-run (its window closed): the batch still ends, but
    // not as a success, since what it wrote there was lost. The picture under way is held (its decoder
    // stopped) until the terminal is gone, so the bar's later lines surely meet the closed terminal.
    void progressBarOnATerminalThatGoes() {
        ScratchFolders dirs;
        const QStringList sources{dirs.copyIn("wmf/ant.wmf", "a.wmf"), dirs.copyIn("png/basn2c08.png", "b.png")};
        int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        // Held by the test alone: a copy in the batch would keep the terminal there after the test closes it.
        QVERIFY(::fcntl(terminal, F_SETFD, FD_CLOEXEC) == 0);
        auto closeTerminal = qScopeGuard([&terminal] {
            if (terminal >= 0)
                ::close(terminal);
        });
        QVERIFY(grantpt(terminal) == 0 && unlockpt(terminal) == 0);
        QProcess process;
        process.setStandardErrorFile(QString::fromLocal8Bit(ptsname(terminal)));
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE), QStringList{"--jobs", "1", "--output", dirs.out} + sources);
        QVERIFY(process.waitForStarted());
        const pid_t helper = stopMetafileHelper(process);
        QVERIFY2(helper != 0, "no helper was caught before the batch ended");
        QByteArray shown;
        for (int i = 0; i < 600 && !shown.contains('['); ++i) {
            pollfd ready{terminal, POLLIN, 0};
            char buffer[256];
            if (::poll(&ready, 1, 100) > 0) {
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                if (n > 0)
                    shown.append(buffer, n);
            }
        }
        ::close(std::exchange(terminal, -1));
        ::kill(helper, SIGCONT);
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(shown.contains('['), shown.constData());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(quolmir::ImageCodec::ReadHeader(dirs.out + "/b.jpg").ok());
    }
};

QTEST_GUILESS_MAIN(TestCliFaults)
#include "test_cli_faults.moc"
