// quolmir-batch under the faults a long batch meets: a full disk, a kill in the middle, Ctrl-C.

#include "imaging/codec.h"
#include "scratchfolders.h"

#include <QProcess>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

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
bool startAndWaitForOutputs(QProcess& process, const ScratchFolders& dirs, int count) {
    process.start(QStringLiteral(QUOLMIR_BATCH_EXE), {"--jobs", "2", "--output", dirs.out, dirs.in});
    if (!process.waitForStarted())
        return false;
    for (int i = 0; i < 600 && ScratchFolders::entriesOf(dirs.out).size() < count; ++i)
        QTest::qWait(50);
    return true;
}

} // namespace

class TestCliFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A disk that fills up: the picture that does not fit fails, the one written before stays whole, and the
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
        // Files may grow to 16 KB only, as on a nearly full disk: writes past it fail with EFBIG.
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16 * 1024, 16 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(QStringLiteral(QUOLMIR_BATCH_EXE),
                      {"--jobs", "1", "--level", "100", "--output", dirs.out, small, large});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(quolmir::ImageCodec::ReadHeader(dirs.out + "/a.jpg").ok());
        QCOMPARE(ScratchFolders::readAll(dirs.out + "/b.jpg"), QByteArray("earlier output"));
        QVERIFY2(process.readAllStandardError().contains("b.jpg"), "the failure is reported");
        QCOMPARE(ScratchFolders::entriesOf(dirs.out), (QStringList{"a.jpg", "b.jpg"}));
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

    // Ctrl-C lets the pictures under way finish, starts no other, and the report says so.
    void interrupted() {
        ScratchFolders dirs;
        manyCopies(dirs, "jpeg/exif_Landscape_1.jpg", 40);
        QProcess process;
        QVERIFY(startAndWaitForOutputs(process, dirs, 2));
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardOutput().contains("cancelled"));
        verifyOutputsWhole(dirs.out);
        QVERIFY(ScratchFolders::entriesOf(dirs.out).size() < 40);
        const QStringList leftovers = ScratchFolders::entriesOf(dirs.out).filter(QRegularExpression("\\.jpg.+$"));
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(TestCliFaults)
#include "test_cli_faults.moc"
