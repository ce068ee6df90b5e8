// The folder scan's worker half: entries measured and handed over in walk order, in chunks, and nothing
// handed over once cancelled.
#include "filelist/fileentry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;

namespace {

const QString kPng = QStringLiteral(QUOLMIR_TESTDATA "/formats/png/basn0g08.png"); // 32 x 32

// folder/pNNNN.png, count hard links of one small picture.
void MakePictures(const QString& folder, int count) {
    QVERIFY(QDir().mkpath(folder));
    // Four-digit zero-padded names make name order match the index order, which the walk-order
    // check relies on. A hard link is tried first, and a copy is made when linking fails.
    for (int i = 0; i < count; ++i)
        QVERIFY(QFile::link(kPng, QStringLiteral("%1/p%2.png").arg(folder).arg(i, 4, 10, QChar('0'))) ||
                QFile::copy(kPng, QStringLiteral("%1/p%2.png").arg(folder).arg(i, 4, 10, QChar('0'))));
}

} // namespace

class TestFileEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chunksKeepTheWalkOrderAndLoseNothing() {
        QTemporaryDir dir;
        // With count = 2 × kScanChunkRows + 7 the rows cannot fit in two chunks, so at least three
        // deliveries must come.
        const int count = kScanChunkRows * 2 + 7; // two full chunks and a tail
        MakePictures(dir.filePath("many"), count);
        QList<FileEntry> all;
        int chunks = 0;
        ScanAndMeasure(
            dir.filePath("many"), true, [] { return false; },
            [&](QList<FileEntry> chunk) {
                // Every delivered chunk is non-empty and holds at most kScanChunkRows entries.
                QVERIFY(!chunk.isEmpty());
                QVERIFY(chunk.size() <= kScanChunkRows);
                ++chunks;
                all.append(chunk);
            });
        QCOMPARE(all.size(), count);
        QVERIFY(chunks >= 3);
        for (int i = 0; i < count; ++i) {
            // Entries arrive in name order across chunk boundaries, each measured at the test
            // picture's 32 by 32.
            QCOMPARE(QFileInfo(all.at(i).path).fileName(), QStringLiteral("p%1.png").arg(i, 4, 10, QChar('0')));
            QCOMPARE(all.at(i).width, 32);
            QCOMPARE(all.at(i).height, 32);
        }
    }

    void nothingArrivesAfterACancel() {
        QTemporaryDir dir;
        MakePictures(dir.filePath("some"), 20);
        int asked = 0;
        bool cancelled = false;
        int delivered = 0;
        ScanAndMeasure(
            dir.filePath("some"), false,
            [&] {
                // The first five asks answer no and the sixth answers yes.
                cancelled = ++asked > 5;
                return cancelled;
            },
            [&](const QList<FileEntry>& chunk) {
                // Once the cancel callback has answered yes, no chunk may arrive.
                QVERIFY(!cancelled);
                delivered += int(chunk.size());
            });
        // Exactly six asks: the scan stops asking once it is told to cancel.
        QCOMPARE(asked, 6);
        QVERIFY(delivered <= 5);
    }
};

QTEST_MAIN(TestFileEntry)
#include "test_fileentry.moc"
