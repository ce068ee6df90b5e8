#include "batch/batchrunner.h"
#include "batch/progresstext.h"
#include "imaging/codec.h"
#include "imaging/deadline.h"
#include "imaging/metafile.h"
#include "imaging/resize.h"
#include "settings/fileliststore.h"
#include "settings/profile.h"

#include "recordingsink.h"
#include "scratchfolders.h"

#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <thread>

using namespace quolmir;

namespace {

// Records what the runner reports, and can ask for a cancel once a given picture is reported.
class Recorder : public BatchObserver {
public:
    QStringList events;
    int cancelAfter = -1;
    std::atomic<bool> cancel{false};

    void PictureStarted(int index, int count, const QString& source) override {
        events << QStringLiteral("start %1/%2 %3").arg(index).arg(count).arg(QFileInfo(source).fileName());
    }
    void PictureFinished(int index, const PictureJob&, const PictureOutcome& outcome) override {
        events << QStringLiteral("done %1 %2").arg(index).arg(PictureStatusName(outcome.status));
        if (index == cancelAfter)
            cancel.store(true);
    }
    struct Progress {
        int done;
        int total;
        QString working;
    };
    QList<Progress> progress;
    void PicturesDone(int done, int total, const QString& working) override {
        progress.append({done, total, working});
    }
};

BatchRequest request(const QStringList& sources, const QString& out, int jobs) {
    BatchRequest r;
    r.sources = sources;
    r.outputFolder = out;
    r.jobs = jobs;
    r.resize.percent = 50;
    r.compress.level = 80;
    return r;
}

} // namespace

class TestBatchRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void percentText_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << 3 << "0%";
        QTest::newRow("one of three") << 1 << 3 << "33%";
        QTest::newRow("two of three") << 2 << 3 << "66%";
        QTest::newRow("the end") << 3 << 3 << "100%";
        QTest::newRow("past the end wraps") << 4 << 3 << "33%";
        QTest::newRow("empty range") << 0 << 0 << "0%";
        QTest::newRow("large batch") << 99999 << 100000 << "99%";
        QTest::newRow("no overflow") << 2000000000 << 2100000000 << "95%";
    }
    void percentText() {
        QFETCH(int, position);
        QFETCH(int, high);
        QFETCH(QString, text);
        QCOMPARE(PercentText(position, 0, high), text);
    }

    void batchCaption() {
        QLocale::setDefault(QLocale::c());
        QCOMPARE(BatchCaption(0, 3), QStringLiteral("File 0 of 3"));
        QCOMPARE(BatchCaption(1234, 5000), QStringLiteral("File 1234 of 5000"));
        // The counts as the user's locale writes them.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(BatchCaption(1234, 5000), QStringLiteral("File 1.234 of 5.000"));
        QLocale::setDefault(QLocale::system());
    }

    // The runner shows nothing itself: the batch's messages come back with its summary, each once.
    void refusesWithoutOutputFolder() {
        RecordingSink sink;
        Recorder recorder;
        const BatchSummary s = RunBatch(request({"/nowhere/a.png"}, QString(), 1), &recorder, nullptr);
        QVERIFY(!s.started);
        QCOMPARE(s.messages.size(), 1);
        QCOMPARE(s.messages[0].text, QStringLiteral("Please choose an output folder."));
        QVERIFY(sink.messages().isEmpty());
        QVERIFY(recorder.events.isEmpty());
    }

    // An output folder that cannot be made stops the batch before its first picture, with one message,
    // instead of failing each picture with it; the rest is reported as not done.
    void outputFolderThatCannotBeMadeStopsTheBatch() {
        ScratchFolders dirs;
        QFile blocker(dirs.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QStringList sources{dirs.copyIn("png/basn2c08.png"), dirs.copyIn("gif/pil_hopper.gif"),
                                  dirs.copyIn("jpeg/testorig.jpg")};
        Recorder recorder;
        const BatchSummary s = RunBatch(request(sources, dirs.filePath("blocker/out"), 2), &recorder, nullptr);
        QVERIFY(s.started);
        QCOMPARE(s.written + s.failed, 0);
        QCOMPARE(s.notDone, 3);
        QVERIFY(s.stopped.contains(dirs.filePath("blocker/out")));
        QCOMPARE(s.messages.size(), 1);
        QCOMPARE(s.messages[0].text, QStringLiteral("Can't create folder when resize"));
        QVERIFY(recorder.events.isEmpty());
    }

    // An unknown match mode fails every picture; its message comes back once, counted for each picture.
    void oneMessageForManyPictures() {
        ScratchFolders dirs;
        BatchRequest r = request({dirs.copyIn("png/basn2c08.png"), dirs.copyIn("gif/pil_hopper.gif")}, dirs.out, 2);
        r.resize.mode = ResizeMode::ByValue;
        r.resize.width = r.resize.height = 10;
        r.resize.matchMode = QStringLiteral("exact match both");
        const BatchSummary s = RunBatch(r, nullptr, nullptr);
        QCOMPARE(s.failed, 2);
        QCOMPARE(s.messages.size(), 1);
        QCOMPARE(s.messages[0].text, QStringLiteral("Error Match Mode when calc size"));
        QCOMPARE(s.messages[0].count, 2);
    }

    // Workers take the largest files first, yet the observer hears of every picture in list order, and a
    // picture that fails does not stop the others.
    void reportsInListOrder_data() {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("side by side") << 2;
        QTest::newRow("more workers than pictures") << 8;
    }
    void reportsInListOrder() {
        QFETCH(int, jobs);
        ScratchFolders dirs;
        const QStringList sources = {
            dirs.copyIn("png/basn2c08.png"),            // small
            dirs.copyIn("png/xc1n0g08.png"),            // damaged
            dirs.copyIn("jpeg/exif_Landscape_1.jpg"),   // largest
            dirs.copyIn("gif/pil_hopper.gif"),
        };
        Recorder recorder;
        const BatchSummary s = RunBatch(request(sources, dirs.out, jobs), &recorder, nullptr);
        QCOMPARE(recorder.events, (QStringList{"start 0/4 basn2c08.png", "done 0 ok", "start 1/4 xc1n0g08.png",
                                               "done 1 failed", "start 2/4 exif_Landscape_1.jpg", "done 2 ok",
                                               "start 3/4 pil_hopper.gif", "done 3 ok"}));
        QVERIFY(s.started);
        QVERIFY(!s.cancelled);
        QCOMPARE(s.total, 4);
        QCOMPARE(s.written, 3);
        QCOMPARE(s.failed, 1);
        QCOMPARE(s.problems.size(), 1);
        QCOMPARE(s.problems.first().index, 1);
        QVERIFY(!s.problems.first().reason.isEmpty());
        QVERIFY(s.outputBytes > 0 && s.outputBytes < s.sourceBytes);
        QCOMPARE(ScratchFolders::entriesOf(dirs.out),
                 (QStringList{"basn2c08.jpg", "exif_landscape_1.jpg", "pil_hopper.jpg"}));

        // Beside the reports in list order, the count of pictures done: from none to all, never back, and
        // naming only pictures of the batch as under way.
        QVERIFY(!recorder.progress.isEmpty());
        QCOMPARE(recorder.progress.first().done, 0);
        QCOMPARE(recorder.progress.last().done, 4);
        QCOMPARE(recorder.progress.last().working, QString());
        for (qsizetype k = 0; k < recorder.progress.size(); ++k) {
            const Recorder::Progress& p = recorder.progress[k];
            QCOMPARE(p.total, 4);
            QVERIFY(p.working.isEmpty() || sources.contains(p.working));
            if (k > 0)
                QVERIFY(p.done >= recorder.progress[k - 1].done);
        }
    }

    // a.png and a.bmp both become a.jpg: the first in the list keeps the name, the later one is written
    // beside it as "a (2).jpg" and the summary says so, also side by side and when the first cannot be read.
    void sameNameKeptApart_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("firstReadable");
        QTest::newRow("both readable") << "png/basn2c08.png" << true;
        QTest::newRow("first damaged") << "bmp/b_badbitcount.bmp" << false;
    }
    void sameNameKeptApart() {
        QFETCH(QString, first);
        QFETCH(bool, firstReadable);
        ScratchFolders dirs;
        const QString a = dirs.copyIn(first, first.endsWith(".png") ? "a.png" : "a.bmp");
        const QString b = dirs.copyIn("bmp/g_rgb24.bmp", "A.BMP"); // 127 x 64
        QStringList sources{a, b};
        for (int i = 0; i < 6; ++i) // other work, so that both workers are busy
            sources << dirs.copyIn("gif/pil_hopper.gif", QStringLiteral("p%1.gif").arg(i));
        const BatchSummary s = RunBatch(request(sources, dirs.out, 2), nullptr, nullptr);
        QCOMPARE(s.failed, firstReadable ? 0 : 1);
        QCOMPARE(s.written, firstReadable ? 8 : 7);
        QCOMPARE(QFileInfo::exists(dirs.out + "/a.jpg"), firstReadable);
        const auto renamed = ImageCodec::ReadHeader(dirs.out + "/a (2).jpg");
        QVERIFY(renamed.ok());
        QCOMPARE(renamed->width, 63);
        bool listed = false;
        for (const BatchProblem& p : s.problems)
            listed = listed || (p.source == b && p.status == PictureStatus::Ok && p.reason.contains("a (2).jpg"));
        QVERIFY(listed);
    }

    // Keeping subfolders below the batch's common folder: two pictures of one name in two subfolders each get
    // the plain name, and a source path that climbs out ("..") is refused while the rest of the batch goes on.
    void keepsSubfolders() {
        ScratchFolders dirs;
        QVERIFY(QDir().mkpath(dirs.in + "/a/deep") && QDir().mkpath(dirs.in + "/b"));
        const QString a = dirs.copyIn("png/basn2c08.png", "a/deep/IMG_1.png");
        const QString b = dirs.copyIn("png/basn2c08.png", "b/IMG_1.png");
        const QString climbing = dirs.in + "/a/../b/IMG_1.png"; // the common folder is "in": "a/../b" climbs
        BatchRequest r = request({a, b, climbing}, dirs.out, 2);
        r.options.keepSubfolders = true;
        const BatchSummary s = RunBatch(r, nullptr, nullptr);
        QCOMPARE(s.written, 2);
        QCOMPARE(s.failed, 1);
        QVERIFY(s.problems.size() == 1 && s.problems[0].reason.contains("out of the output folder"));
        QVERIFY(ImageCodec::ReadHeader(dirs.out + "/a/deep/img_1.jpg").ok());
        QVERIFY(ImageCodec::ReadHeader(dirs.out + "/b/img_1.jpg").ok());
        QCOMPARE(ScratchFolders::entriesOf(dirs.out), (QStringList{"a", "b"}));
        QCOMPARE(ScratchFolders::entriesOf(dirs.out + "/b"), QStringList{"img_1.jpg"});
    }

    // A long list is handed out a stretch at a time: still reported in list order, each picture once, and
    // two pictures of one name far apart in the list still get their own outputs, the first the plain name.
    void longListInListOrder() {
        ScratchFolders dirs;
        QStringList sources{dirs.copyIn("png/basn2c08.png", "a.png")}; // 32 x 32
        for (int i = 0; i < 9000; ++i)
            sources << dirs.in + QStringLiteral("/missing/m%1.gif").arg(i);
        sources << dirs.copyIn("bmp/g_rgb24.bmp", "a.bmp"); // 127 x 64, also named a.jpg
        for (int i = 0; i < 3; ++i)
            sources << dirs.copyIn("gif/pil_hopper.gif", QStringLiteral("p%1.gif").arg(i));
        BatchRequest r = request(sources, dirs.out, 2);
        r.collectProblems = false;
        class : public BatchObserver {
        public:
            QList<int> order;
            QStringList outputs;
            void PictureFinished(int index, const PictureJob& job, const PictureOutcome&) override {
                order << index;
                outputs << job.output;
            }
        } observer;
        const BatchSummary s = RunBatch(r, &observer, nullptr);
        QCOMPARE(observer.order.size(), sources.size());
        for (int i = 0; i < observer.order.size(); ++i)
            QCOMPARE(observer.order[i], i);
        QCOMPARE(s.written, 5);
        QCOMPARE(s.failed, 9000);
        QVERIFY(s.problems.isEmpty()); // the caller reported them as they came
        QCOMPARE(observer.outputs[0], dirs.out + "/a.jpg");
        QCOMPARE(observer.outputs[9001], dirs.out + "/a (2).jpg");
        for (const auto& [name, width] : {std::pair{"/a.jpg", 16}, std::pair{"/a (2).jpg", 63}}) {
            const auto header = ImageCodec::ReadHeader(dirs.out + name);
            QVERIFY(header.ok());
            QCOMPARE(header->width, width);
        }
    }

    // One shard of a list: only its pictures are worked on and reported, named as in a batch of the whole list.
    void onlyIncludedPictures() {
        ScratchFolders dirs;
        QStringList sources{dirs.copyIn("png/basn2c08.png", "a.png"), dirs.copyIn("gif/pil_hopper.gif", "b.gif")};
        QVERIFY(QDir(dirs.in).mkpath("x"));
        QVERIFY(QFile::copy(sources[0], dirs.in + "/x/a.png"));
        sources << dirs.in + "/x/a.png";
        BatchRequest r = request(sources, dirs.out, 2);
        r.include = {false, true, true};
        Recorder recorder;
        const BatchSummary s = RunBatch(r, &recorder, nullptr);
        QCOMPARE(s.total, 2);
        QCOMPARE(s.written, 2);
        QCOMPARE(recorder.events, (QStringList{"start 1/3 b.gif", "done 1 ok", "start 2/3 a.png", "done 2 ok"}));
        QCOMPARE(ScratchFolders::entriesOf(dirs.out), (QStringList{"a (2).jpg", "b.jpg"}));
    }

    void sourcesNeverOverwritten() {
        ScratchFolders dirs;
        const QString source = dirs.copyIn("jpeg/testorig.jpg", "photo.jpg");
        const QByteArray before = ScratchFolders::readAll(source);
        const BatchSummary s = RunBatch(request({source}, dirs.in, 2), nullptr, nullptr);
        QCOMPARE(s.skipped, 1);
        QCOMPARE(s.problems.first().status, PictureStatus::Skipped);
        QCOMPARE(ScratchFolders::readAll(source), before);
    }

    // Skipping existing outputs: only an output at least as new as its source counts as done; anything else is
    // worked on as usual, and an output that is not a file is never taken for one.
    void skipExisting_data() {
        QTest::addColumn<QString>("existing"); // what is at the output's name before the batch
        QTest::addColumn<QString>("status");
        QTest::newRow("newer output") << "newer" << "up to date";
        QTest::newRow("same time") << "same" << "up to date";
        QTest::newRow("older output") << "older" << "ok";
        QTest::newRow("no output") << "none" << "ok";
        QTest::newRow("a folder") << "folder" << "failed";
        // A link is no output, whatever it names: the output replaces it, and the file it names stays as it is.
        QTest::newRow("link to a newer file") << "link" << "ok";
    }
    void skipExisting() {
        QFETCH(QString, existing);
        QFETCH(QString, status);
        ScratchFolders dirs;
        const QString source = dirs.copyIn("png/basn2c08.png", "a.png");
        const QString output = dirs.out + "/a.jpg";
        QVERIFY(QDir().mkpath(dirs.out));
        // Whole seconds, so that "the same time" is the same to the nanosecond.
        const QDateTime sourceTime = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600);
        QFile sourceFile(source);
        QVERIFY(sourceFile.open(QIODevice::ReadOnly));
        QVERIFY(sourceFile.setFileTime(sourceTime, QFileDevice::FileModificationTime));
        sourceFile.close();
        const QString linked = dirs.filePath("theirs.jpg");
        if (existing == "folder") {
            QVERIFY(QDir().mkpath(output));
        } else if (existing == "link") {
            QFile f(linked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
            f.flush();
            QVERIFY(f.setFileTime(sourceTime.addSecs(60), QFileDevice::FileModificationTime));
            QVERIFY(QFile::link(linked, output));
        } else if (existing != "none") {
            QFile f(output);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier output");
            f.flush(); // before the time is set: a later write would move it
            const int offset = existing == "newer" ? 60 : existing == "older" ? -60 : 0;
            QVERIFY(f.setFileTime(sourceTime.addSecs(offset), QFileDevice::FileModificationTime));
        }
        BatchRequest r = request({source}, dirs.out, 1);
        r.skipExisting = true;
        Recorder recorder;
        const BatchSummary s = RunBatch(r, &recorder, nullptr);
        QCOMPARE(recorder.events.last(), "done 0 " + status);
        QCOMPARE(s.upToDate, status == "up to date" ? 1 : 0);
        QCOMPARE(s.written, status == "ok" ? 1 : 0);
        if (status == "up to date")
            QCOMPARE(ScratchFolders::readAll(output), QByteArray("earlier output"));
        if (status == "ok")
            QVERIFY(ImageCodec::ReadHeader(output).ok());
        if (existing == "link") {
            QVERIFY(!QFileInfo(output).isSymLink());
            QCOMPARE(ScratchFolders::readAll(linked), QByteArray("someone else's"));
        }
    }

    // However small the memory limit, each worker's share of it is a limit: a share of none would mean no limit
    // at all. Four GIFs, whose decoder holds the whole frame, on four workers sharing three bytes all fail.
    void tinyMemoryLimitStillLimits() {
        ScratchFolders dirs;
        QStringList sources;
        for (int i = 0; i < 4; ++i)
            sources << dirs.copyIn("gif/pil_hopper.gif", QStringLiteral("g%1.gif").arg(i));
        BatchRequest r = request(sources, dirs.out, 4);
        r.memoryLimit = 3;
        const BatchSummary s = RunBatch(r, nullptr, nullptr);
        QCOMPARE(s.failed, 4);
        for (const BatchProblem& problem : s.problems)
            QVERIFY2(problem.reason.contains("one picture may use"), qPrintable(problem.reason));
        QVERIFY(ScratchFolders::entriesOf(dirs.out).isEmpty());
    }

    // Ending every time limit stops a picture under way at its next look at its limit: here one whose decoder
    // (a metafile helper that never answers) holds it until its 60 s are up. It is not done, the batch stops
    // as after a cancel, and the picture already finished is written.
    void endingTimeLimitsStopsPicturesUnderWay() {
        ScratchFolders dirs;
        const QString helper = dirs.filePath("hanging-helper.sh");
        const QString started = helper + ".started";
        {
            QFile script(helper);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n: > \"$0.started\"\nexec sleep 600\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        MetafileRenderer::SetHelperForTesting(helper);
        const QStringList sources{dirs.copyIn("png/basn2c08.png", "a.png"), dirs.copyIn("wmf/ant.wmf", "b.wmf")};
        std::thread ender([&started] {
            // Generous: a slow machine only makes the test slower.
            for (int i = 0; i < 6000 && !QFileInfo::exists(started); ++i)
                QThread::msleep(20);
            EndAllTimeLimits();
        });
        Recorder recorder;
        const BatchSummary s = RunBatch(request(sources, dirs.out, 2), &recorder, nullptr);
        ender.join();
        RestoreTimeLimitsForTesting();
        MetafileRenderer::SetHelperForTesting({});
        QVERIFY(QFileInfo::exists(started));
        QVERIFY(s.cancelled);
        QCOMPARE(s.written, 1);
        QCOMPARE(s.notDone, 1);
        QCOMPARE(s.failed, 0);
        QCOMPARE(recorder.events, (QStringList{"start 0/2 a.png", "done 0 ok", "start 1/2 b.wmf"}));
        QCOMPARE(ScratchFolders::entriesOf(dirs.out), QStringList{"a.jpg"});
    }

    // Every picture's decoding looks at its time limit: once all limits are ended, each fails at its first
    // look, whichever way it is decoded and scaled.
    void endedTimeLimitsStopDecoding_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("percent");
        QTest::newRow("JPEG, scaled by the Lanczos scaler") << "formats/jpeg/exif_Landscape_1.jpg" << 50;
        QTest::newRow("JPEG, kept at its size") << "formats/jpeg/exif_Landscape_1.jpg" << 100;
        QTest::newRow("turned JPEG") << "formats/jpeg/exif_Landscape_6.jpg" << 100;
        QTest::newRow("JPEG XL") << "modern/jxl/photo.jxl" << 50;
    }
    void endedTimeLimitsStopDecoding() {
        QFETCH(QString, picture);
        QFETCH(int, percent);
        const QString path = QStringLiteral(QUOLMIR_TESTDATA "/") + picture;
        ResizeSettings settings;
        settings.percent = percent;
        QVERIFY(ResizePicture(path, settings).ok());
        EndAllTimeLimits();
        const auto stopped = ResizePicture(path, settings);
        RestoreTimeLimitsForTesting();
        QVERIFY(!stopped.ok());
        QVERIFY2(stopped.error().contains("took longer"), qPrintable(stopped.error()));
    }

    // A dry run measures every picture and writes nothing, not even the output folder.
    void dryRun() {
        ScratchFolders dirs;
        const QString notAPicture = dirs.in + "/notes.jpg";
        QFile text(notAPicture);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a picture\n") > 0);
        text.close();
        const QStringList sources{dirs.copyIn("png/basn2c08.png", "a.png"), dirs.copyIn("jpeg/testorig.jpg"),
                                  notAPicture, dirs.in + "/missing.gif"};
        BatchRequest r = request(sources, dirs.out, 2);
        r.dryRun = true;
        QList<PictureOutcome> outcomes;
        class : public BatchObserver {
        public:
            QList<PictureOutcome>* outcomes = nullptr;
            void PictureFinished(int, const PictureJob&, const PictureOutcome& outcome) override {
                outcomes->append(outcome);
            }
        } observer;
        observer.outcomes = &outcomes;
        const BatchSummary s = RunBatch(r, &observer, nullptr);
        QCOMPARE(s.written, 2);
        QCOMPARE(s.failed, 2);
        QCOMPARE(outcomes.size(), 4);
        QCOMPARE(QSize(outcomes[0].width, outcomes[0].height), QSize(16, 16));
        QCOMPARE(QSize(outcomes[1].width, outcomes[1].height), QSize(113, 74)); // what the real run writes
        QCOMPARE(outcomes[2].status, PictureStatus::Failed);
        QVERIFY(outcomes[3].error.contains("does not exist"));
        QVERIFY(!QFileInfo::exists(dirs.out));
    }

    // A cancel lets the picture under way finish and starts no other; nothing is left half written. (How
    // far the worker ran ahead of the reports before the cancel depends on the machine's load: many
    // pictures keep some of them not done however far it ran.)
    void cancel() {
        ScratchFolders dirs;
        QStringList sources;
        for (int i = 0; i < 40; ++i)
            sources << dirs.copyIn("jpeg/testorig.jpg",
                                   QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        Recorder recorder;
        recorder.cancelAfter = 0;
        const BatchSummary s = RunBatch(request(sources, dirs.out, 1), &recorder, &recorder.cancel);
        QVERIFY(s.cancelled);
        QVERIFY(s.written >= 1);
        QCOMPARE(s.written + s.notDone, 40);
        QVERIFY(s.notDone >= 1);
        // Each picture not done is named, in list order.
        QStringList notDone;
        for (const BatchProblem& problem : s.problems)
            if (problem.notDone)
                notDone << problem.source;
        QCOMPARE(notDone.size(), s.notDone);
        QCOMPARE(notDone, sources.mid(s.written));
        const QStringList written = ScratchFolders::entriesOf(dirs.out);
        QCOMPARE(written.size(), s.written);
        for (const QString& name : written)
            QVERIFY2(ImageCodec::ReadHeader(dirs.out + u'/' + name).ok(), qPrintable(name));

        std::atomic<bool> early{true};
        const BatchSummary none = RunBatch(request(sources, dirs.filePath("never"), 2), nullptr, &early);
        QCOMPARE(none.written, 0);
        QCOMPARE(none.notDone, 40);
        QVERIFY(!QFileInfo::exists(dirs.filePath("never")));
    }

    // The wizard's batch: the saved list and the profile, read as the run reads them.
    void wizardRequestFromProfile() {
        QStandardPaths::setTestModeEnabled(true);
        ScratchFolders dirs;
        qputenv("XDG_DATA_HOME", dirs.filePath("data").toUtf8());
        const QStringList paths{dirs.copyIn("png/basn2c08.png"), dirs.copyIn("gif/pil_hopper.gif")};
        QList<FileListRow> rows;
        for (const QString& p : paths)
            rows.append({p, QStringLiteral("32X32")});
        QVERIFY(SaveFileList(rows, nullptr).written);
        QVERIFY(ProfileChanges()
                    .SetResizeMode(ResizeMode::ByValue)
                    .SetResizeWidth(20)
                    .SetResizeHeight(10)
                    .SetMatchMode(MatchMode::ExactMatchBoth)
                    .SetCompressMode(CompressMode::BySize)
                    .SetCompressFileSize(7)
                    .SetOutputFolder(dirs.out)
                    .Write());
        const BatchRequest r = WizardBatchRequest();
        QCOMPARE(r.sources, paths);
        QCOMPARE(r.outputFolder, dirs.out);
        QCOMPARE(r.resize.mode, ResizeMode::ByValue);
        QCOMPARE(r.resize.matchMode, MatchMode::ExactMatchBoth);
        QCOMPARE(r.compress.mode, CompressMode::BySize);
        QCOMPARE(r.compress.fileSizeKb, 7);
        const BatchSummary s = RunBatch(r, nullptr, nullptr);
        QCOMPARE(s.written, 2);
        const auto header = ImageCodec::ReadHeader(dirs.out + "/pil_hopper.jpg");
        QVERIFY(header.ok());
        QCOMPARE(header->width, 20);
        QCOMPARE(header->height, 10);
    }
};

QTEST_GUILESS_MAIN(TestBatchRunner)
#include "test_batchrunner.moc"
