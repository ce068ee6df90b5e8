#include "batch/atomicwrite.h"
#include "scratchfolders.h"

#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quolmir;

Q_DECLARE_METATYPE(quolmir::TemporaryFile)

namespace {

// The id of a process that has ended: a child that exits at once, and is reaped.
qint64 endedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

void setModified(const QString& path, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

class TestAtomicWrite : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void kinds_data() {
        QTest::addColumn<TemporaryFile>("temporary");
        QTest::newRow("unnamed where it can be") << TemporaryFile::Unnamed;
        QTest::newRow("named, as on network and FUSE mounts") << TemporaryFile::Named;
    }

    // A new file appears whole under its name, an old one is replaced and keeps its permissions, and no
    // temporary file is left beside them.
    void writesWholeFiles_data() { kinds_data(); }
    void writesWholeFiles() {
        QFETCH(TemporaryFile, temporary);
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        QCOMPARE(WriteFileAtomically(path, "first", temporary), QString());
        QCOMPARE(ScratchFolders::readAll(path), QByteArray("first"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(WriteFileAtomically(path, "second", temporary), QString());
        QCOMPARE(ScratchFolders::readAll(path), QByteArray("second"));
        QCOMPARE(QFile::permissions(path),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(ScratchFolders::entriesOf(dir.path()), QStringList{"photo.jpg"});
    }

    // A symbolic link planted under the name (in a folder others may write to) is replaced by the new file;
    // what it names is never written: another file stays as it was, a dangling link's target is not made.
    void linkReplacedNotWrittenThrough_data() {
        QTest::addColumn<TemporaryFile>("temporary");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file, unnamed") << TemporaryFile::Unnamed << false;
        QTest::newRow("link to a file, named") << TemporaryFile::Named << false;
        QTest::newRow("dangling link, unnamed") << TemporaryFile::Unnamed << true;
        QTest::newRow("dangling link, named") << TemporaryFile::Named << true;
    }
    void linkReplacedNotWrittenThrough() {
        QFETCH(TemporaryFile, temporary);
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("out")) && QDir().mkpath(dir.filePath("theirs")));
        const QString target = dir.filePath("theirs/precious.txt");
        if (!dangling) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("someone else's");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QString path = dir.filePath("out/photo.jpg");
        QVERIFY(QFile::link(target, path));
        QCOMPARE(WriteFileAtomically(path, "new", temporary), QString());
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(ScratchFolders::readAll(path), QByteArray("new"));
        QVERIFY(!QFileInfo(path).permissions().testFlag(QFile::ExeOwner)); // not the target's
        QCOMPARE(ScratchFolders::entriesOf(dir.filePath("out")), QStringList{"photo.jpg"});
        if (dangling)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(ScratchFolders::readAll(target), QByteArray("someone else's"));
    }

    // A write the system refuses part-way (the file-size limit) fails with the system's reason, leaves the
    // old file as it was and no temporary file.
    void failureLeavesNothing_data() { kinds_data(); }
    void failureLeavesNothing() {
        QFETCH(TemporaryFile, temporary);
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        QCOMPARE(WriteFileAtomically(path, "old", temporary), QString());
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{4096, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        const QString error = WriteFileAtomically(path, QByteArray(100000, 'x'), temporary);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        QVERIFY2(error.contains("File too large"), qPrintable(error));
        QCOMPARE(ScratchFolders::readAll(path), QByteArray("old"));
        QCOMPARE(ScratchFolders::entriesOf(dir.path()), QStringList{"photo.jpg"});
    }

    // The first write into a folder removes the temporary files a killed run of Quolmir left there (its
    // process has ended, or they were left a day ago by whatever machine), and nothing else: not those of a
    // running process or of another machine's recent run, nor anything merely named alike.
    void staleTemporaryFilesRemoved_data() { kinds_data(); }
    void staleTemporaryFilesRemoved() {
        QFETCH(TemporaryFile, temporary);
        QTemporaryDir dir;
        const qint64 ended = endedProcess();
        const qint64 running = getpid();
        const QString killed = TemporaryFileNameForTesting("a.jpg", ended);
        const QString fromOtherMachine =
            QStringLiteral(".b.jpg.quolmir-elsewhere.example-%1-0123abcd.tmp").arg(ended);
        const QString leftLongAgo =
            QStringLiteral(".c.jpg.quolmir-elsewhere.example-%1-0123abcd.tmp").arg(running);
        const QString beingWritten = TemporaryFileNameForTesting("d.jpg", running);
        const QStringList removed{killed, leftLongAgo};
        const QStringList kept{
            fromOtherMachine,
            beingWritten,
            killed.mid(1),                                           // no leading dot
            QString(killed).replace(".quolmir-", ".other-"),         // another program's
            QString(killed).replace("0123abcd", "0123ABCD"),         // not our random part
            QString(killed).replace(QString::number(ended), "12x4"), // no process id
            QString(killed).chopped(4) + ".part",                    // another ending
            QStringLiteral("holiday.jpg"),
            QStringLiteral("notes.tmp"),
        };
        for (const QString& name : removed + kept) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left");
        }
        setModified(dir.filePath(leftLongAgo), std::time(nullptr) - 25 * 60 * 60);
        // A folder named like a leftover is no file of ours.
        const QString folderAlike = TemporaryFileNameForTesting("e.jpg", ended);
        QVERIFY(QDir(dir.path()).mkdir(folderAlike));

        QCOMPARE(WriteFileAtomically(dir.filePath("new.jpg"), "new", temporary), QString());
        QStringList expected = kept;
        expected << folderAlike << "new.jpg";
        expected.sort();
        QStringList entries = ScratchFolders::entriesOf(dir.path());
        entries.sort();
        QCOMPARE(entries, expected);
    }

    // A name too long to take the temporary file's additions still gets a temporary file of a legal name.
    void longNamesWritten() {
        QTemporaryDir dir;
        const QString name = QString(120, QChar(0xE9)) + ".jpg"; // 244 bytes in UTF-8
        QCOMPARE(WriteFileAtomically(dir.filePath(name), "long", TemporaryFile::Named), QString());
        QCOMPARE(ScratchFolders::entriesOf(dir.path()), QStringList{name});
        QVERIFY(TemporaryFileNameForTesting(name, 1234567).toUtf8().size() <= 255);
    }
};

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "test_atomicwrite.moc"
