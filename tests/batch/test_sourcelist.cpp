/*
 * Checks the batch source-list helpers: the shard hash and shard membership, parsing of shard
 * specs such as "3/7", and reading a list of paths from a stdio stream. Each slot calls the
 * library directly, and data-driven slots take their rows from the matching _data function.
 */
#include "batch/sourcelist.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

using namespace quolmir;

class TestSourceList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Machines that split one list must agree forever: the published FNV-1a test values, and a path's shard.
    void hashIsFnv1a64() {
        QCOMPARE(ShardHash(""), 0xcbf29ce484222325ULL);
        QCOMPARE(ShardHash("a"), 0xaf63dc4c8601ec8cULL);
        QCOMPARE(ShardHash("foobar"), 0x85944171f73967e8ULL);
        QCOMPARE(ShardHash(QByteArray("\xff\x00", 2)), 0x0a99a607b6f60beaULL); // bytes, not characters
        QCOMPARE(ShardHash("photos/IMG_0001.JPG"), 0x17bbaf0b7406b77fULL);
        // Shards are numbered from 1, so these two checks tie the hash above to a fixed shard for
        // counts 3 and 7; any change to how InShard maps a hash to a shard fails them.
        QVERIFY(InShard("photos/IMG_0001.JPG", {1, 3}));
        QVERIFY(InShard("photos/IMG_0001.JPG", {2, 7}));
    }

    void shardsSplitExactlyOnce() {
        // For each count, every one of 200 paths spread over seven folders must be claimed by
        // exactly one shard k in 1..n, so there are no gaps and no overlaps.
        for (int n : {1, 2, 3, 7, 64}) {
            for (int i = 0; i < 200; ++i) {
                const QString path = QStringLiteral("photos/%1/IMG_%2.JPG").arg(i % 7).arg(i);
                int owners = 0;
                for (int k = 1; k <= n; ++k)
                    owners += InShard(path, {k, n}) ? 1 : 0;
                QCOMPARE(owners, 1);
            }
        }
    }

    void parseShard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index"); // 0: refused
        QTest::addColumn<int>("count");
        QTest::newRow("1/1") << "1/1" << 1 << 1;
        QTest::newRow("3/7") << "3/7" << 3 << 7;
        QTest::newRow("7/7") << "7/7" << 7 << 7;
        // Refused rows cover index 0, an index above the count, a missing count, a sign, a leading
        // blank and a count too large for an int.
        QTest::newRow("0/3") << "0/3" << 0 << 0;
        QTest::newRow("4/3") << "4/3" << 0 << 0;
        QTest::newRow("no count") << "3" << 0 << 0;
        QTest::newRow("negative") << "-1/3" << 0 << 0;
        QTest::newRow("spaces") << " 1/3" << 0 << 0;
        QTest::newRow("too large") << "1/99999999999" << 0 << 0;
    }
    void parseShard() {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(int, count);
        const auto shard = ParseShard(text);
        // A row expects success exactly when its index is positive.
        QCOMPARE(shard.has_value(), index > 0);
        if (shard) {
            QCOMPARE(shard->index, index);
            QCOMPARE(shard->count, count);
        }
    }

    // Paths come back exactly as written: spaces, a leading blank, a backslash; empty entries are dropped.
    void readsPathsAsGiven_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<char>("separator");
        const QByteArray lines("a b.jpg\n\n sp.png\nback\\slash.gif\nno-newline.bmp");
        QTest::newRow("lines") << lines << '\n';
        // A newline is appended before replacing, so the last entry ends in a NUL; both rows must
        // yield the same list.
        QTest::newRow("NUL") << QByteArray(lines + '\n').replace('\n', '\0') << '\0';
    }
    void readsPathsAsGiven() {
        QFETCH(QByteArray, content);
        QFETCH(char, separator);
        std::FILE* file = std::tmpfile();
        QVERIFY(file);
        std::fwrite(content.constData(), 1, size_t(content.size()), file);
        // The write leaves the position at the end; without the rewind nothing would be read.
        std::rewind(file);
        QStringList paths;
        QString error;
        QVERIFY(ReadPathList(file, separator, [&](const QString& p) { paths << p; }, &error));
        std::fclose(file);
        QCOMPARE(paths, (QStringList{"a b.jpg", " sp.png", "back\\slash.gif", "no-newline.bmp"}));
    }

    void folderIsNotAList() {
        // This relies on fopen accepting a directory and only the later reads failing, so
        // ReadPathList must report the read error.
        std::FILE* file = std::fopen("/", "rb");
        QVERIFY(file);
        QString error;
        QVERIFY(!ReadPathList(file, '\n', [](const QString&) {}, &error));
        std::fclose(file);
        // A false return must also fill in the error text.
        QVERIFY(!error.isEmpty());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSourceList)
#include "test_sourcelist.moc"
