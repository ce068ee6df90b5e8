#include "app/messageboxsink.h"
#include "batch/batchwindow.h"
#include "batch/progressdialog.h"
#include "batch/progressjob.h"
#include "fakeservices.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <thread>

#include <vips/vips.h>

using namespace quolmir;

namespace {

QString TestPicture(const char* name) {
    return QDir(QStringLiteral(QUOLMIR_TESTDATA "/formats")).filePath(QLatin1String(name));
}

CBatchSummaryDlg* TakeSummary(QWidget& owner) {
    auto* summary = owner.findChild<CBatchSummaryDlg*>(QStringLiteral("batchSummary"));
    return summary;
}

} // namespace

class TestBatchWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // libvips changes the environment as it starts; that must have happened with the application object, on
    // this thread, before the first batch runs its workers (a worker starting it raced this thread's reads
    // of the environment and crashed the window).
    void libvipsStartedWithTheApplication() {
        QVERIFY(vips_get_argv0() != nullptr);
        QVERIFY(qEnvironmentVariableIsSet("VIPSHOME"));
    }

    // A real batch behind the window: the owner is disabled while it runs and enabled after, the captions
    // follow the pictures, and the summary names the failure.
    void runsABatchAndReportsIt() {
        FakeServices services;
        QTemporaryDir out;
        QWidget owner;
        owner.show();
        QStringList captions;
        bool ownerEnabledDuringBatch = true;

        BatchRequest request;
        request.sources = {TestPicture("jpeg/exif_Landscape_1.jpg"), TestPicture("png/basn2c08.png"),
                           TestPicture("png/xc1n0g08.png")};
        request.resize.percent = 50;
        request.compress.level = 80;
        request.outputFolder = out.path();

        // Watches the window from the user-interface thread while the batch runs.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = owner.findChild<CProgressDlg*>()) {
                ownerEnabledDuringBatch = ownerEnabledDuringBatch && !owner.isEnabled();
                if (captions.isEmpty() || captions.last() != dialog->windowTitle())
                    captions << dialog->windowTitle();
            }
        });
        watch.start(1);

        const BatchSummary summary = RunBatchWithProgress(&owner, request);
        watch.stop();

        QCOMPARE(summary.written, 2);
        QCOMPARE(summary.failed, 1);
        QVERIFY(ownerEnabledDuringBatch);
        QVERIFY(owner.isEnabled());
        QVERIFY(!owner.findChild<CProgressDlg*>());
        QVERIFY(!WorkIsRunning());
        // The window shows its own caption until the first picture, then "File i of 3" in list order.
        const QStringList allowed = {QStringLiteral("Current state"), QStringLiteral("File 0 of 3"),
                                     QStringLiteral("File 1 of 3"), QStringLiteral("File 2 of 3")};
        int last = -1;
        for (const QString& caption : captions) {
            const int at = int(allowed.indexOf(caption));
            QVERIFY2(at > last, qPrintable(captions.join(QStringLiteral(", "))));
            last = at;
        }

        CBatchSummaryDlg* report = TakeSummary(owner);
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QCOMPARE(report->findChild<QLabel*>(QStringLiteral("summaryHeadline"))->text(),
                 QStringLiteral("2 pictures written, 1 failed."));
        auto* details = report->findChild<QTreeWidget*>(QStringLiteral("summaryDetails"));
        QCOMPARE(details->topLevelItemCount(), 1);
        // The file name comes first, so that failures of one folder tell apart; the tooltip has the path.
        QVERIFY2(details->topLevelItem(0)->text(0).startsWith(QStringLiteral("xc1n0g08.png ")),
                 qPrintable(details->topLevelItem(0)->text(0)));
        QVERIFY(details->topLevelItem(0)->text(0).endsWith(QFileInfo(request.sources[2]).path()));
        QCOMPARE(details->topLevelItem(0)->toolTip(0), request.sources[2]);
        QVERIFY(!details->topLevelItem(0)->text(2).isEmpty());
    }

    // The caption and the bar count the pictures finished, whatever order they finish in. The largest
    // picture, first in the list, is begun first and takes longest; while it is still being worked on, the
    // small ones after it are done, and the window says so (it used to wait for the first picture of the
    // list and showed "File 0 of 4" until it was written).
    void progressCountsThePicturesAsTheyFinish() {
        FakeServices services;
        QTemporaryDir folder;
        const QString big = folder.filePath(QStringLiteral("big.jpg"));
        testpictures::ramp(6000, 4500).jpegsave(testpictures::fileName(big).constData(),
                                                vips::VImage::option()->set("Q", 95));
        QTemporaryDir out;
        QWidget owner;
        owner.show();
        BatchRequest request;
        request.sources = {big, TestPicture("png/basn2c08.png"), TestPicture("png/basn0g08.png"),
                           TestPicture("gif/pil_hopper.gif")};
        request.resize.percent = 50;
        request.compress.level = 80;
        request.outputFolder = out.path();
        request.jobs = 2;
        const QString bigOutput = QDir(out.path()).filePath(QStringLiteral("big.jpg"));

        struct Seen {
            QString caption;
            int bar;
            bool bigWritten;
        };
        QList<Seen> seen;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = owner.findChild<CProgressDlg*>()) {
                const Seen now{dialog->windowTitle(), dialog->findChild<QProgressBar*>()->value(),
                               QFileInfo::exists(bigOutput)};
                if (seen.isEmpty() || seen.last().caption != now.caption)
                    seen << now;
            }
        });
        watch.start(1);
        const BatchSummary summary = RunBatchWithProgress(&owner, request);
        watch.stop();
        QCOMPARE(summary.written, 4);

        QStringList shown;
        bool countedBeforeTheFirst = false;
        for (const Seen& s : seen) {
            shown << s.caption;
            if (!s.caption.startsWith(QStringLiteral("File ")))
                continue;
            const int done = s.caption.section(u' ', 1, 1).toInt();
            QCOMPARE(s.bar, done);
            QVERIFY(s.caption.endsWith(QStringLiteral(" of 4")));
            countedBeforeTheFirst = countedBeforeTheFirst || (done > 0 && !s.bigWritten);
        }
        QVERIFY2(countedBeforeTheFirst, qPrintable(shown.join(QStringLiteral(", "))));
    }

    // After a cancel, the summary names each picture that was not done: the largest are begun first, so
    // they are not simply the end of the list.
    void cancelledBatchNamesThePicturesNotDone() {
        FakeServices services;
        QTemporaryDir folder;
        const QString big = folder.filePath(QStringLiteral("big.jpg"));
        testpictures::ramp(4000, 3000).jpegsave(testpictures::fileName(big).constData(),
                                                vips::VImage::option()->set("Q", 95));
        QTemporaryDir out;
        QWidget owner;
        owner.show();
        BatchRequest request;
        request.sources = {TestPicture("png/basn2c08.png"), big, TestPicture("png/basn0g08.png"),
                           TestPicture("gif/pil_hopper.gif")};
        request.resize.percent = 50;
        request.compress.level = 80;
        request.outputFolder = out.path();
        request.jobs = 1;

        // Cancel as soon as the window says the large picture is under way.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = owner.findChild<CProgressDlg*>();
            if (dialog && dialog->findChild<QLabel*>(QStringLiteral("statusText"))->text() == big) {
                auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
                QTest::mouseClick(cancel, Qt::LeftButton);
                watch.stop();
            }
        });
        watch.start(1);
        const BatchSummary summary = RunBatchWithProgress(&owner, request);
        watch.stop();
        QVERIFY(summary.cancelled);
        QVERIFY(summary.notDone >= 1);

        CBatchSummaryDlg* report = TakeSummary(owner);
        QVERIFY(report);
        auto* details = report->findChild<QTreeWidget*>(QStringLiteral("summaryDetails"));
        QVERIFY(details);
        QStringList notDone;
        for (int row = 0; row < details->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = details->topLevelItem(row);
            if (item->text(1) == QStringLiteral("Not done"))
                notDone << item->toolTip(0);
        }
        QCOMPARE(notDone.size(), summary.notDone);
        // In list order; the first of the list, small, was not begun before the cancel.
        QCOMPARE(notDone.first(), request.sources[0]);
        QVERIFY(!notDone.contains(big));
        QVERIFY(QFileInfo::exists(QDir(out.path()).filePath(QStringLiteral("big.jpg"))));
        delete report;
    }

    // Cancel on the progress window reaches the job; the call returns with the job's result, the owner is
    // usable again, and the progress window's figures came from the job's thread.
    void cancelReachesTheJob() {
        QWidget owner;
        owner.show();
        QTimer::singleShot(50, [&] {
            auto* dialog = owner.findChild<CProgressDlg*>();
            QVERIFY(dialog);
            QVERIFY(WorkIsRunning());
            dialog->reject();
        });
        const int result = RunWithProgressFor<int>(&owner, QStringLiteral("Working"), [](JobProgress& progress) {
            progress.SetRange(4);
            while (!progress.Cancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return 7;
        });
        QCOMPARE(result, 7);
        QVERIFY(owner.isEnabled());
        QVERIFY(!WorkIsRunning());
    }

    // The job's messages never block it: a job raising the same message for many pictures finishes without
    // anyone answering a box, and each message is shown once afterwards, on this thread.
    void messagesShownOnceWhenTheJobIsOver() {
        QStringList shown;
        QList<bool> onUiThread;
        MessageBoxSink sink([&](const QString& text) {
            shown << text;
            onUiThread << (QThread::currentThread() == qApp->thread());
        });
        QWidget owner;
        owner.show();
        RunWithProgress(&owner, QStringLiteral("Working"), [&](JobProgress&) {
            for (int i = 0; i < 50; ++i)
                ShowMessage(QStringLiteral("Can't create folder when resize"));
            ShowMessage(QStringLiteral("Error Match Mode when calc size"));
            QVERIFY(shown.isEmpty());
        });
        QCOMPARE(shown, (QStringList{"Can't create folder when resize", "Error Match Mode when calc size"}));
        QCOMPARE(onUiThread, (QList<bool>{true, true}));
    }

    // A batch whose output folder cannot be made: one message, no box per picture, and a summary that says
    // why nothing was done. A batch refused before its first picture opens no summary.
    void batchMessagesAndARefusedBatch() {
        FakeServices services;
        QStringList shown;
        MessageBoxSink sink([&](const QString& text) { shown << text; });
        QTemporaryDir scratch;
        QFile blocker(scratch.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QWidget owner;
        owner.show();
        BatchRequest request;
        request.sources = {TestPicture("png/basn2c08.png"), TestPicture("gif/pil_hopper.gif"),
                           TestPicture("jpeg/exif_Landscape_1.jpg")};
        request.outputFolder = scratch.filePath("blocker/out");
        const BatchSummary stopped = RunBatchWithProgress(&owner, request);
        QCOMPARE(shown, QStringList{QStringLiteral("Can't create folder when resize")});
        QCOMPARE(stopped.notDone, 3);
        CBatchSummaryDlg* report = TakeSummary(owner);
        QVERIFY(report);
        QVERIFY(report->findChild<QLabel*>(QStringLiteral("summaryHeadline"))->text().contains("Stopped"));
        delete report;

        shown.clear();
        request.outputFolder.clear();
        const BatchSummary summary = RunBatchWithProgress(&owner, request);
        QVERIFY(!summary.started);
        QCOMPARE(shown, QStringList{QStringLiteral("Please choose an output folder.")});
        QVERIFY(!TakeSummary(owner));
        QVERIFY(services.openedFolders.isEmpty());
    }
};

QTEST_MAIN(TestBatchWindow)
#include "test_batchwindow.moc"
