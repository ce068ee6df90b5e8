// Every picture of the modern set (HEIC, AVIF, WebP, JPEG XL), cut short and with single bytes flipped: the
// big parsers under those loaders must give either a picture or a clear error for each damaged copy, never
// crash or hang.

#include "imaging/preview.h"
#include "imaging/scale/resize.h"

#include "resizesettings.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace quolmir;
using namespace testsettings;

namespace {

const QString kModern = QStringLiteral(QUOLMIR_TESTDATA "/modern");

QStringList modernFiles() {
    QStringList files;
    for (const char* folder : {"heic", "avif", "webp", "jxl", "misnamed"}) {
        QDirIterator it(kModern + u'/' + QLatin1String(folder), QDir::Files);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

// Lengths to cut a file of `size` bytes to: inside the headers, and at fractions of its coded data.
std::set<qsizetype> cuts(qsizetype size) {
    std::set<qsizetype> lengths;
    for (qsizetype n : {qsizetype(12), qsizetype(40), qsizetype(100), size / 4, size / 2, size * 9 / 10, size - 1})
        if (n > 0 && n < size)
            lengths.insert(n);
    return lengths;
}

// Single bytes to flip: in the headers (box sizes, chunk sizes, dimensions) and spread over the data.
std::set<qsizetype> flips(qsizetype size) {
    std::set<qsizetype> positions;
    for (qsizetype p : {qsizetype(3), qsizetype(11), qsizetype(25), qsizetype(50), qsizetype(150), size / 3,
                        size * 2 / 3})
        if (p >= 0 && p < size)
            positions.insert(p);
    return positions;
}

} // namespace

class TestCorruptSweep : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // A clear outcome: 8-bit sRGB pixels, or an error that says something.
    void check(const QString& label, const QByteArray& content) {
        const QString path = dir_.filePath(QStringLiteral("damaged"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const auto picture = ResizePicture(path, percent(50));
        if (picture) {
            QCOMPARE(picture->pixels.bands(), 3);
            QCOMPARE(picture->pixels.format(), VIPS_FORMAT_UCHAR);
        } else {
            QVERIFY2(!picture.error().isEmpty(), qPrintable(label));
        }
        const auto preview = DecodePreview(path, 120, 90);
        if (preview)
            QCOMPARE(preview->rgb.size(), qsizetype(preview->width) * preview->height * 3);
        else
            QVERIFY2(!preview.error().isEmpty(), qPrintable(label));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A decoder sent into endless work by a damaged file must be stopped, not wait for the test's timeout.
        SetPictureTimeLimitForTesting(std::chrono::seconds(20));
    }
    void cleanupTestCase() { SetPictureTimeLimitForTesting(std::chrono::milliseconds(0)); }

    void damagedCopies_data() {
        QTest::addColumn<QString>("path");
        const QStringList files = modernFiles();
        QVERIFY(files.size() >= 80);
        for (const QString& path : files)
            QTest::newRow(qPrintable(path.mid(kModern.size() + 1))) << path;
    }
    void damagedCopies() {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        for (qsizetype length : cuts(original.size())) {
            check(QStringLiteral("cut to %1 bytes").arg(length), original.left(length));
            if (QTest::currentTestFailed())
                return;
        }
        for (qsizetype at : flips(original.size())) {
            QByteArray damaged = original;
            damaged[at] = char(damaged[at] ^ 0xFF);
            check(QStringLiteral("byte %1 flipped").arg(at), damaged);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(TestCorruptSweep)
#include "test_corrupt_sweep.moc"
