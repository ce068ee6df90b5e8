#include "imaging/read/decodememory.h"
#include "imaging/scale/resize.h"

#include "memorybombs.h"
#include "pictures.h"
#include "resizesettings.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quolmir;
using namespace memorybombs;
using namespace testpictures;
using vips::VImage;

using Maker = std::function<void(const QString&)>;
Q_DECLARE_METATYPE(Maker)

namespace {

constexpr qint64 kMB = qint64(1) << 20;

Maker bytes(const QByteArray& content) {
    return [content](const QString& path) { writeBytes(path, content); };
}

// The JPEG with `more` between its start-of-image marker and the rest.
QByteArray withBytesAfterStart(const QByteArray& jpeg, const QByteArray& more) {
    return jpeg.left(2) + more + jpeg.mid(2);
}

} // namespace

class TestDecodeMemory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // A picture whose decoder would hold more than the budget fails before decoding, with the size it would
    // need; a picture that streams is decoded at any size under the same small budget.
    void budgetDecidesBeforeDecoding_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Maker>("make");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("refused");
        QTest::newRow("35-byte GIF of 65535 x 65535") << "bomb.gif" << bytes(gifOfHugeFrame()) << 64 * kMB << true;
        QTest::newRow("small GIF") << "small.gif"
                                   << Maker([](const QString& p) { ramp(300, 200).gifsave(fileName(p).constData()); })
                                   << 1 * kMB << false;
        QTest::newRow("progressive JPEG claiming 65500 x 65500")
            << "bomb.jpg" << bytes(progressiveJpegClaiming(65500, 65500)) << 64 * kMB << true;
        // libjpeg reads on past any number of segments and past stray bytes to the frame header: so must
        // whatever judges the memory, or the picture decodes without a budget.
        QTest::newRow("progressive JPEG behind 4,097 empty segments")
            << "padded.jpg" << bytes(withBytesAfterStart(progressiveJpegClaiming(8000, 8000),
                                                         QByteArray::fromHex("fffe0002").repeated(4097)))
            << 64 * kMB << true;
        QTest::newRow("progressive JPEG behind stray bytes")
            << "stray.jpg" << bytes(withBytesAfterStart(progressiveJpegClaiming(8000, 8000), QByteArray(3, '\x12')))
            << 64 * kMB << true;
        QTest::newRow("small progressive JPEG")
            << "small.jpg"
            << Maker([](const QString& p) {
                   ramp(800, 600).jpegsave(fileName(p).constData(), VImage::option()->set("interlace", true));
               })
            << 4 * kMB << false;
        QTest::newRow("large baseline JPEG streams")
            << "large.jpg" << Maker([](const QString& p) { ramp(4000, 3000).jpegsave(fileName(p).constData()); })
            << 4 * kMB << false;
        QTest::newRow("interlaced 16-bit PNG")
            << "interlaced.png" << Maker([](const QString& p) { savePng16(p, 2000, 2000, true); }) << 16 * kMB << true;
        QTest::newRow("plain 16-bit PNG streams")
            << "plain.png" << Maker([](const QString& p) { savePng16(p, 2000, 2000, false); }) << 16 * kMB << false;
        QTest::newRow("TIFF of one strip") << "strip.tif" << bytes(tiffOfOneStrip(3000, 3000)) << 4 * kMB << true;
        QTest::newRow("TIFF of many strips streams")
            << "strips.tif"
            << Maker([](const QString& p) { solid(3000, 3000, {64}).tiffsave(fileName(p).constData()); })
            << 4 * kMB << false;
        // A WebP is judged at the scale it is decoded at: an eighth of 2000 x 2000 for a box of 100 x 100.
        QTest::newRow("WebP") << "large.webp"
                              << Maker([](const QString& p) { ramp(2000, 2000).webpsave(fileName(p).constData()); })
                              << 128 * qint64(1024) << true;
        QTest::newRow("WebP decoded scaled") << "scaled.webp"
                              << Maker([](const QString& p) { ramp(2000, 2000).webpsave(fileName(p).constData()); })
                              << 512 * qint64(1024) << false;
    }
    void budgetDecidesBeforeDecoding() {
        QFETCH(QString, name);
        QFETCH(Maker, make);
        QFETCH(qint64, budget);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        make(path);
        const auto r =
            ResizePicture(path, testsettings::byValue(MatchMode::Names().at(0), 100, 100), {.memory = budget});
        QVERIFY2(!r == refused, r ? "decoded" : qPrintable(r.error()));
        if (refused) {
            QVERIFY2(r.error().contains("of memory at once") && r.error().contains(MemoryText(budget)),
                     qPrintable(r.error()));
        }
    }

    // The coefficient buffer is counted as libjpeg lays it out: 4:2:0 needs half again the luma's blocks.
    void progressiveJpegCountsItsCoefficients() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.jpg");
        writeBytes(path, progressiveJpegClaiming(65500, 65500));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const DecodeMemory need =
            EstimateDecodeMemory(PictureFormat::Jpeg, file.peek(kSniffBytes), &file, {65500, 65500, 3, 1});
        const qint64 lumaBlocks = qint64(8188) * 8188; // 65500 / 8 rounded up to whole 2 x 2 units
        QCOMPARE(need.bytes, lumaBlocks * 3 / 2 * 128);
    }
};

QTEST_GUILESS_MAIN(TestDecodeMemory)
#include "test_decodememory.moc"
