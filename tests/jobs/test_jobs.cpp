#include "jobs/job.h"
#include "jobs/jobpools.h"
#include "program/messages.h"

#include "recordingsink.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace quolmir;

namespace {

// Work that runs until it is cancelled, or gives up after a long while (then it says so in its result).
int RunUntilCancelled(JobProgress& progress) {
    QElapsedTimer clock;
    clock.start();
    while (!progress.Cancelled()) {
        if (clock.elapsed() > 20000)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

} // namespace

class TestJobs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The work runs off this thread; its figures, results, messages and its one finished arrive here.
    void deliversWhatTheWorkReports() {
        JobPools pools;
        RecordingSink sink;
        QThread* workThread = nullptr;
        auto* job = StartJob<int>(JobPool::Scan, [&workThread](JobContext<int>& context) {
            workThread = QThread::currentThread();
            context.SetRange(3);
            context.SetCaptionAndPosition(QStringLiteral("File 2 of 3"), 2);
            context.SetStatus(QStringLiteral("/a.jpg"));
            context.AddResult(1);
            context.AddResult(2);
            for (int i = 0; i < 3; ++i)
                ShowMessage(QStringLiteral("Can't write file "));
            context.Say(QStringLiteral("Can't open file list path"));
        });
        std::unique_ptr<JobBase> owned(job);
        QSignalSpy finished(job, &JobBase::finished);
        QSignalSpy results(job, &JobBase::resultsReady);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QCOMPARE(job->ResultCount(), 2);
        QCOMPARE(job->Result(), 2);
        QVERIFY(!results.isEmpty());
        const JobFigures figures = job->Figures();
        QCOMPARE(figures.range, 3);
        QCOMPARE(figures.position, 2);
        QCOMPARE(figures.caption, QStringLiteral("File 2 of 3"));
        QCOMPARE(figures.status, QStringLiteral("/a.jpg"));
        // Kept for the owner, each once with how often it was said; nothing reached the sink.
        const QList<RaisedMessage> said = job->Messages();
        QCOMPARE(said.size(), 2);
        QCOMPARE(said[0].text, QStringLiteral("Can't write file "));
        QCOMPARE(said[0].count, 3);
        QCOMPARE(said[1].text, QStringLiteral("Can't open file list path"));
        QVERIFY(sink.messages().isEmpty());
        QTest::qWait(20);
        QCOMPARE(finished.size(), 1);
    }

    // Cancel only raises the flag: the work stops when it looks, and finished still comes, with its result.
    // A work that throws still finishes.
    void finishedComesAfterACancelAndAThrow() {
        JobPools pools;
        std::unique_ptr<Job<int>> job(StartJob<int>(JobPool::Window, [](JobContext<int>& c) { return RunUntilCancelled(c); }));
        QSignalSpy finished(job.get(), &JobBase::finished);
        QVERIFY(!finished.wait(50));
        job->Cancel();
        QVERIFY(job->IsCancelled());
        QVERIFY(finished.wait(20000));
        QCOMPARE(job->Result(), 1);

        std::unique_ptr<Job<int>> thrower(StartJob<int>(JobPool::Window, [](JobContext<int>&) -> int {
            throw std::runtime_error("broken");
        }));
        QSignalSpy thrown(thrower.get(), &JobBase::finished);
        QVERIFY(thrown.wait(20000));
        QCOMPARE(thrower->ResultCount(), 0);
    }

    // A job deleted by its owner is cancelled, and nothing of it arrives any more.
    void deletingAJobCancelsIt() {
        JobPools pools;
        auto stoppedByCancel = std::make_shared<std::atomic<int>>(0);
        auto* job = StartJob<int>(JobPool::Measure, [stoppedByCancel](JobContext<int>& c) {
            c.SetRange(1);
            stoppedByCancel->store(RunUntilCancelled(c));
            c.SetPosition(1);
            return 0;
        });
        QTest::qWait(20);
        delete job;
        pools.Shutdown();
        QCOMPARE(stoppedByCancel->load(), 1);
        QTest::qWait(20); // a figure posted to the deleted job must not be delivered
    }

    // Shutdown cancels every job before it waits for any, waits for all, and lets none start afterwards;
    // the job that never ran still finishes.
    void shutdownCancelsThenWaitsThenDestroys() {
        auto pools = std::make_unique<JobPools>();
        QCOMPARE(&JobPools::Current(), pools.get());
        auto windowEnded = std::make_shared<std::atomic<int>>(0);
        auto previewEnded = std::make_shared<std::atomic<int>>(0);
        std::unique_ptr<JobBase> window(StartJob<int>(JobPool::Window, [windowEnded](JobContext<int>& c) {
            windowEnded->store(RunUntilCancelled(c));
            return 0;
        }));
        std::unique_ptr<JobBase> preview(StartJob<int>(JobPool::Preview, [previewEnded](JobContext<int>& c) {
            previewEnded->store(RunUntilCancelled(c));
            return 0;
        }));
        QTRY_VERIFY(pools->Pool(JobPool::Window)->activeThreadCount() == 1 &&
                    pools->Pool(JobPool::Preview)->activeThreadCount() == 1);
        QElapsedTimer clock;
        clock.start();
        pools->Shutdown();
        // Both were told at once, not the second after the first ended on its own.
        QCOMPARE(windowEnded->load(), 1);
        QCOMPARE(previewEnded->load(), 1);
        QVERIFY(clock.elapsed() < 15000);
        QVERIFY(pools->IsShutDown());
        QVERIFY(!pools->Pool(JobPool::Window));

        bool ran = false;
        std::unique_ptr<Job<int>> late(StartJob<int>(JobPool::Scan, [&ran](JobContext<int>&) {
            ran = true;
            return 1;
        }));
        QSignalSpy finished(late.get(), &JobBase::finished);
        QVERIFY(late->IsFinished() || finished.wait(5000));
        QVERIFY(!ran);
        QCOMPARE(late->ResultCount(), 0);
        pools.reset();
    }

    // Progress reported on every row reaches the owner at most once per turn of its event loop.
    void progressDoesNotFloodTheOwner() {
        JobPools pools;
        std::unique_ptr<Job<int>> job(StartJob<int>(JobPool::Scan, [](JobContext<int>& c) {
            c.SetRange(100000);
            for (int i = 0; i < 100000; ++i)
                c.SetPosition(i + 1);
            return 0;
        }));
        int notices = 0;
        connect(job.get(), &JobBase::progressed, this, [&notices] { ++notices; });
        QSignalSpy finished(job.get(), &JobBase::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(job->Figures().position, 100000);
        QVERIFY2(notices < 1000, qPrintable(QString::number(notices)));
    }
};

QTEST_MAIN(TestJobs)
#include "test_jobs.moc"
