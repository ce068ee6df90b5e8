#include "imaging/write/compress.h"

#include "imaging/scale/resize.h"
#include "pictures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quolmir;

namespace {

// An encoder whose output fits a 10 KB target exactly for the levels up to fitsUpTo. One that gives up returns
// nothing for an encoding that would reach the size its caller said was enough.
JpegEncoder steppedEncoder(int fitsUpTo, QList<int>* calls = nullptr, bool givesUp = false) {
    return [=](int level, qint64 enough) -> Result<QByteArray> {
        if (calls)
            calls->append(level);
        const int size = level <= fitsUpTo ? 5 * 1024 : 20 * 1024;
        if (givesUp && enough > 0 && size >= enough)
            return QByteArray();
        return QByteArray(size, 'x');
    };
}

} // namespace

class TestCompress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void underTarget_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("targetKb");
        QTest::addColumn<bool>("under");
        QTest::newRow("9 KB under 10") << qint64(10239) << 10 << true;
        QTest::newRow("exactly 10 KB") << qint64(10240) << 10 << false;
        QTest::newRow("10 KB and change") << qint64(11263) << 10 << false;
        QTest::newRow("nothing under 0") << qint64(0) << 0 << false;
        QTest::newRow("beyond 2 GB") << (qint64(5) << 30) << 2147483647 << true;
    }
    void underTarget() {
        QFETCH(qint64, bytes);
        QFETCH(int, targetKb);
        QFETCH(bool, under);
        QCOMPARE(IsUnderTarget(bytes, targetKb), under);
    }

    // The quality-100 encoding first; then the bisection's probes in order and the level it keeps.
    void sizeSearch_data() {
        QTest::addColumn<int>("fitsUpTo");
        QTest::addColumn<QList<int>>("probes");
        QTest::addColumn<QList<int>>("encoded");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("fits");
        const QList<int> upTo52{100, 50, 75, 62, 56, 53, 51};
        const QList<int> downTo0{100, 50, 24, 11, 5, 2, 0};
        QTest::newRow("everything fits") << 100 << QList<int>{100} << QList<int>{100} << 100 << true;
        QTest::newRow("up to 52: keeps 51") << 52 << upTo52 << upTo52 << 51 << true;
        QTest::newRow("up to 50: runs out, keeps 50") << 50 << upTo52 << upTo52 << 50 << true;
        // The bisection ends on 100 again; its encoding is reused.
        QTest::newRow("up to 99") << 99 << QList<int>{100, 50, 75, 88, 94, 97, 99, 100}
                                  << QList<int>{100, 50, 75, 88, 94, 97, 99} << 99 << true;
        QTest::newRow("only 0 fits") << 0 << downTo0 << downTo0 << 0 << true;
        QTest::newRow("nothing fits: lowest") << -1 << downTo0 << downTo0 << 0 << false;
    }
    void sizeSearch() {
        QFETCH(int, fitsUpTo);
        QFETCH(QList<int>, probes);
        QFETCH(QList<int>, encoded);
        QFETCH(int, level);
        QFETCH(bool, fits);
        // An encoder that gives up on probes too large for the target changes nothing but the work done: the
        // lowest level, kept when nothing fits, is then encoded in full once more.
        for (const bool givesUp : {false, true}) {
            QList<int> calls;
            const auto r = CompressToSize(steppedEncoder(fitsUpTo, &calls, givesUp), 10);
            QVERIFY(r.ok());
            QCOMPARE(r->probes, probes);
            QCOMPARE(calls, givesUp && !fits ? encoded + QList<int>{level} : encoded); // else nothing twice
            QCOMPARE(r->level, level);
            QCOMPARE(r->fitsTarget, fits);
            QCOMPARE(r->bytes.size(), level <= fitsUpTo ? 5 * 1024 : 20 * 1024);
        }
    }

    void encoderFailureReported() {
        const JpegEncoder failing = [](int, qint64) { return Result<QByteArray>::Failure("disk on fire"); };
        const auto r = CompressToSize(failing, 10);
        QVERIFY(!r);
        QCOMPARE(r.error(), QStringLiteral("disk on fire"));
        CompressSettings level;
        QVERIFY(!CompressPicture(failing, level));
    }

    // The look search over a fake encoder whose bytes are its level, in some unit, and whose encodings score
    // as the table says: the lowest level that reaches the target (or one above it, when the levels known to
    // miss and to reach it are two apart), the levels probed, and level 100 when nothing reaches it or nothing
    // can be scored. A smooth score is found in two or three probes from a guess near it, a far guess costs a
    // few more, and a staircase that defeats the aiming still ends within a level of its step. With an
    // alternative (whole chroma at every level), the halved chroma is searched below the level where the
    // encoder keeps it whole, and only when no level there reaches the target, the whole chroma at any level.
    void lookSearch_data() {
        QTest::addColumn<QString>("scores"); // "linear", "half", "none", "chroma jump", "steps"
        QTest::addColumn<int>("guess");
        QTest::addColumn<bool>("withAlternative");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<bool>("alternative");
        QTest::addColumn<QList<int>>("probes");
        QTest::newRow("score = level") << "linear" << -1 << true << 85 << true << false << QList<int>{85, 84};
        QTest::newRow("score = level, far guess") << "linear" << 20 << false << 85 << true << false
                                                  << QList<int>{20, 85, 84};
        QTest::newRow("score = level, guess above") << "linear" << 97 << false << 85 << true << false
                                                    << QList<int>{97, 84, 85};
        QTest::newRow("never reaches") << "half" << -1 << false << 100 << false << false << QList<int>{85, 100};
        QTest::newRow("cannot be scored") << "none" << -1 << false << 100 << false << false << QList<int>{85, 100};
        QTest::newRow("chroma jump, alone") << "chroma jump" << -1 << false << 90 << true << false
                                            << QList<int>{85, 95, 89, 92, 90};
        QTest::newRow("chroma jump, whole chroma below 90")
            << "chroma jump" << -1 << true << 85 << true << true << QList<int>{85, 89, 85, 84};
        QTest::newRow("staircase") << "steps" << 50 << false << 91 << true << false << QList<int>{50, 85, 91, 87, 89};
    }
    void lookSearch() {
        QFETCH(QString, scores);
        QFETCH(int, guess);
        QFETCH(bool, withAlternative);
        QFETCH(int, level);
        QFETCH(bool, reached);
        QFETCH(bool, alternative);
        QFETCH(QList<int>, probes);
        // An encoding's bytes: its level, then 'w' for whole chroma below 90; halved chroma below 90 scores
        // 10 less than whole, and whole chroma costs twice the bytes.
        const auto encoder = [](bool whole) -> PictureEncoder {
            return [whole](int at, qint64) -> Result<QByteArray> {
                const bool wholeHere = whole || at >= kWholeChromaLevel;
                QByteArray bytes = QByteArray::number(at) + (whole ? "w" : "");
                bytes += QByteArray(at * (wholeHere ? 2 : 1), 'x');
                return bytes;
            };
        };
        const EncodingScorer score = [&scores](const QByteArray& bytes) -> std::optional<double> {
            const int at = bytes.left(bytes.indexOf('x')).replace("w", "").toInt();
            const bool whole = bytes.contains('w') || at >= kWholeChromaLevel;
            if (scores == "linear")
                return at;
            if (scores == "half")
                return at / 2.0;
            if (scores == "chroma jump")
                return whole ? at : at - 10;
            if (scores == "steps")
                return at / 10 * 10;
            return std::nullopt;
        };
        const auto found = CompressToLook(encoder(false), score, 85, withAlternative ? encoder(true) : PictureEncoder(), guess);
        QVERIFY(found.ok());
        QCOMPARE(found->level, level);
        QCOMPARE(found->fitsTarget, reached);
        QCOMPARE(found->alternative, alternative);
        QCOMPARE(found->probes, probes);
        QCOMPARE(found->bytes, alternative ? encoder(true)(level, 0).value() : encoder(false)(level, 0).value());
        QCOMPARE(found->score.has_value(), scores != "none");
        if (found->score)
            QCOMPARE(*found->score, *score(found->bytes));

        const PictureEncoder failing = [](int, qint64) { return Result<QByteArray>::Failure("disk on fire"); };
        const auto failed = CompressToLook(failing, score, 85);
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error(), QStringLiteral("disk on fire"));
    }

    // On a real photo: a higher level gives a larger file; level 0 is libjpeg's lowest quality; the size
    // mode's result fits, and two levels higher would not.
    void realPhoto() {
        const auto picture = ResizePicture(QStringLiteral(QUOLMIR_TESTDATA "/formats/jpeg/exif_Landscape_1.jpg"),
                                           ResizeSettings{ResizeMode::ByPercent, 50, 0, 0, {}});
        QVERIFY(picture.ok());
        const vips::VImage pixels = picture->pixels;
        const JpegEncoder encode = [&](int level, qint64 enough) { return ImageCodec::EncodeJpeg(pixels, level, enough); };
        qint64 previous = 0;
        for (int level : {0, 10, 50, 90, 100}) {
            const auto bytes = encode(level, 0);
            QVERIFY(bytes.ok());
            QVERIFY2(bytes->size() > previous, qPrintable(QString::number(level)));
            previous = bytes->size();
            QTemporaryDir dir;
            QFile file(dir.filePath("probe.jpg"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes.value());
            file.close();
            QCOMPARE(testpictures::readJpeg(file.fileName()).width(), picture->width);
        }
        QCOMPARE(encode(0, 0).value(), encode(1, 0).value());

        const int targetKb = 40;
        CompressSettings settings{CompressMode::BySize, 100, targetKb};
        const auto r = CompressPicture(encode, settings);
        QVERIFY(r.ok());
        QVERIFY(r->fitsTarget);
        QVERIFY(r->level < 100);
        QVERIFY(IsUnderTarget(r->bytes.size(), targetKb));
        QVERIFY(!IsUnderTarget(encode(r->level + 2, 0).value().size(), targetKb));
    }
};

QTEST_GUILESS_MAIN(TestCompress)
#include "test_compress.moc"
