/*
 * Checks that FileSizeKB divides a file's byte count by 1024 and drops the remainder, counts sizes
 * past 32 bits in full, and gives 0 for a missing path or a folder.
 */
#include "program/filesize.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;

class TestFileSize : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileSizeKB() {
        QTemporaryDir dir;
        auto make = [&](const char* name, qint64 bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(bytes));
        };
        make("mib", 1048576);
        make("just-under-10k", 10239);
        // Sparse: takes no disk space, and shows that sizes past 4 GB are counted whole.
        make("4g3k", 4294970368LL);
        QCOMPARE(FileSizeKB(dir.filePath("mib")), quint64(1024));
        // 10239 / 1024 is about 9.999, and the expected 9 shows the remainder is dropped, not
        // rounded up.
        QCOMPARE(FileSizeKB(dir.filePath("just-under-10k")), quint64(9));
        // 4294970368 is 4294967296 + 3072 bytes, so 4194304 + 3 = 4194307 KB.
        QCOMPARE(FileSizeKB(dir.filePath("4g3k")), quint64(4194307));
        QCOMPARE(FileSizeKB(dir.filePath("missing")), quint64(0));
        QCOMPARE(FileSizeKB(dir.path()), quint64(0));
    }
};

QTEST_GUILESS_MAIN(TestFileSize)
#include "test_filesize.moc"
