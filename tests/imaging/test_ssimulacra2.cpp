#include "imaging/score/kernels.h"
#include "imaging/score/ssimulacra2.h"
#include "imaging/write/jpegwriter.h"

#include "pictures.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <vector>

using namespace quolmir;
using vips::VImage;

namespace {

const QString kQuality = QStringLiteral(QUOLMIR_QUALITYDATA);

// A picture's pixels, packed and in memory, with the view of them.
struct Pixels {
    VImage image;
    RgbView view;
};

Pixels load(const QString& path) {
    VImage image = VImage::new_from_file(testpictures::fileName(path).constData()).copy_memory();
    return {image, *RgbViewOf(image)};
}

Pixels fromImage(VImage image) {
    image = image.copy_memory();
    return {image, *RgbViewOf(image)};
}

// A picture with fine detail everywhere, so that every scale has something to compare.
VImage textured(int width, int height, int seed) {
    VImage noise = VImage::gaussnoise(width, height, VImage::option()->set("sigma", 40.0)->set("seed", seed));
    return (testpictures::ramp(width, height) + noise).cast(VIPS_FORMAT_UCHAR);
}

VImage withNoise(const VImage& image, double sigma, int seed) {
    VImage noise = VImage::gaussnoise(image.width(), image.height(),
                                      VImage::option()->set("sigma", sigma)->set("seed", seed));
    return (image + noise).cast(VIPS_FORMAT_UCHAR);
}

// Rows become columns.
VImage transposed(const VImage& image) {
    return image.rot90().flip(VIPS_DIRECTION_HORIZONTAL);
}

double scoreOf(const VImage& original, const VImage& distorted) {
    const Pixels a = fromImage(original), b = fromImage(distorted);
    const auto score = Ssimulacra2Score(a.view, b.view);
    if (!score)
        qFatal("no score for %dx%d", original.width(), original.height());
    return *score;
}

} // namespace

class TestSsimulacra2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ImageCodec::Initialise(); }

    // Every pair of the published table scores within 1.0 of the published implementation, and the mean
    // difference stays under 0.3. Each original is prepared once and scores all its distorted versions, as a
    // search over quality levels does.
    void matchesPublishedScores() {
        QFile table(kQuality + QStringLiteral("/reference-scores.tsv"));
        QVERIFY2(table.open(QIODevice::ReadOnly), qPrintable(table.fileName()));
        std::map<QString, std::vector<std::pair<QString, double>>> pairs;
        while (!table.atEnd()) {
            const QString line = QString::fromUtf8(table.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 3);
            pairs[fields[0]].emplace_back(fields[1], fields[2].toDouble());
        }
        QVERIFY(pairs.size() >= 6);

        struct Outcome {
            QString pair;
            double expected;
            double got;
            double difference() const { return std::abs(got - expected); }
        };
        std::vector<Outcome> outcomes;
        for (const auto& [original, distortions] : pairs) {
            const Pixels reference = load(kQuality + QLatin1Char('/') + original);
            const auto prepared = Ssimulacra2Reference::Prepare(reference.view);
            QVERIFY2(prepared, qPrintable(original));
            for (const auto& [distorted, expected] : distortions) {
                const Pixels probe = load(kQuality + QLatin1Char('/') + distorted);
                const auto score = prepared->Score(probe.view);
                QVERIFY2(score, qPrintable(distorted));
                outcomes.push_back({distorted, expected, *score});
            }
        }
        QCOMPARE(outcomes.size(), std::size_t(86));
        std::sort(outcomes.begin(), outcomes.end(),
                  [](const Outcome& a, const Outcome& b) { return a.difference() > b.difference(); });
        double sum = 0;
        for (const Outcome& o : outcomes)
            sum += o.difference();
        const double mean = sum / double(outcomes.size());
        QString worst;
        for (std::size_t i = 0; i < std::min<std::size_t>(5, outcomes.size()); ++i)
            worst += QStringLiteral("\n  %1: %2, published %3")
                         .arg(outcomes[i].pair)
                         .arg(outcomes[i].got, 0, 'f', 4)
                         .arg(outcomes[i].expected, 0, 'f', 4);
        const QString summary = QStringLiteral("largest difference %1, mean %2; worst pairs:%3")
                                    .arg(outcomes.front().difference(), 0, 'f', 4)
                                    .arg(mean, 0, 'f', 4)
                                    .arg(worst);
        qInfo("%s", qPrintable(summary));
        QVERIFY2(outcomes.front().difference() <= 1.0, qPrintable(summary));
        QVERIFY2(mean < 0.3, qPrintable(summary));
    }

    // Pictures it cannot compare get no score: too small for the first scale, empty, of different sizes, or
    // with rows shorter than their pixels.
    void refusesWhatItCannotCompare_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("distorted");
        QTest::addColumn<int>("strideCut"); // bytes taken off the distorted picture's row length
        QTest::newRow("1 x 1") << QSize(1, 1) << QSize(1, 1) << 0;
        QTest::newRow("7 wide") << QSize(7, 40) << QSize(7, 40) << 0;
        QTest::newRow("7 high") << QSize(40, 7) << QSize(40, 7) << 0;
        QTest::newRow("sizes differ") << QSize(40, 30) << QSize(30, 40) << 0;
        QTest::newRow("one row more") << QSize(40, 30) << QSize(40, 31) << 0;
        QTest::newRow("rows too short") << QSize(40, 30) << QSize(40, 30) << 1;
    }
    void refusesWhatItCannotCompare() {
        QFETCH(QSize, original);
        QFETCH(QSize, distorted);
        QFETCH(int, strideCut);
        const Pixels a = fromImage(textured(original.width(), original.height(), 1));
        Pixels b = fromImage(textured(distorted.width(), distorted.height(), 2));
        b.view.stride -= strideCut;
        QVERIFY(!Ssimulacra2Score(a.view, b.view));
        if (const auto prepared = Ssimulacra2Reference::Prepare(a.view))
            QVERIFY(!prepared->Score(b.view));
        QVERIFY(!Ssimulacra2Score(RgbView{}, RgbView{}));
    }

    // Odd and small sizes down to the smallest that can be compared: the same picture scores 100, a noisy
    // copy less, and the pair transposed (rows become columns) scores the same but for rounding, so neither
    // the rows' nor the columns' last, partly filled block of pixels is read wrongly.
    void smallAndOddSizes_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(8, 8), QSize(9, 8), QSize(8, 13), QSize(16, 16), QSize(17, 9),
                                 QSize(37, 23), QSize(64, 40), QSize(101, 67), QSize(250, 9)})
            QTest::newRow(qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()))) << size;
    }
    void smallAndOddSizes() {
        QFETCH(QSize, size);
        const VImage original = textured(size.width(), size.height(), 3);
        const VImage distorted = withNoise(original, 12, 4);
        QCOMPARE(scoreOf(original, original), 100.0);
        const double asIs = scoreOf(original, distorted);
        QVERIFY2(asIs < 99 && std::isfinite(asIs), qPrintable(QString::number(asIs)));
        const double turned = scoreOf(transposed(original), transposed(distorted));
        QVERIFY2(std::abs(turned - asIs) < 0.02,
                 qPrintable(QStringLiteral("%1 against %2").arg(turned).arg(asIs)));
    }

    // The same pixels give the same score whatever their rows' length in memory: a view into a larger
    // picture, with rows longer than its width, is read as its own pixels only.
    void viewIntoALargerPicture() {
        const VImage original = textured(70, 50, 5);
        const VImage distorted = withNoise(original, 8, 6);
        const VImage frameA = textured(90, 64, 7).insert(original, 11, 9);
        const VImage frameB = textured(90, 64, 8).insert(distorted, 11, 9);
        const Pixels a = fromImage(frameA), b = fromImage(frameB);
        const auto inner = [](RgbView v) {
            v.pixels += 9 * v.stride + 11 * 3;
            v.width = 70;
            v.height = 50;
            return v;
        };
        const auto score = Ssimulacra2Score(inner(a.view), inner(b.view));
        QVERIFY(score);
        QCOMPARE(*score, scoreOf(original, distorted));
    }

    // The kernels built for processors with AVX2 and FMA compute exactly what the kernels for any processor
    // do: the same operations in the same order, their fused multiply-adds rounded once either way, so that
    // every machine of a batch gives the same scores. Sizes that leave partly filled vectors and blocks at
    // the ends of rows and columns.
    void instructionSetsAgree_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("37 x 23") << QSize(37, 23);
        QTest::newRow("203 x 150") << QSize(203, 150);
    }
    void instructionSetsAgree() {
        QFETCH(QSize, size);
        const score::Kernels& chosen = score::Kernels::Chosen();
        const score::Kernels& portable = score::Kernels::Portable();
        if (chosen.compareChannel == portable.compareChannel)
            QSKIP("this processor runs the portable kernels");
        const int width = size.width(), height = size.height();
        // Two pictures' channels in the scorer's range, with detail at every scale, and linear rows for the
        // colour conversion.
        score::Strips images[2];
        score::Plane linear[2];
        for (int i = 0; i < 2; ++i) {
            const VImage noise = VImage::gaussnoise(width, height, VImage::option()->set("seed", 9 + i));
            const VImage pixels =
                ((testpictures::ramp(width, height)[1] + noise).cast(VIPS_FORMAT_FLOAT) / 300).copy_memory();
            const auto* samples = static_cast<const float*>(pixels.data());
            images[i].reshape(width, height);
            linear[i].reshape(width, height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    images[i].sample(x, y) = samples[y * width + x];
                    linear[i].row(y)[x] = samples[y * width + x];
                }
            }
        }
        auto largestDifference = [&](const score::Strips& a, const score::Strips& b) {
            float largest = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    largest = std::max(largest, std::abs(a.sample(x, y) - b.sample(x, y)));
            return largest;
        };

        score::Strips xyb[2][3];
        for (int k = 0; k < 2; ++k) {
            const score::Kernels& kernels = k == 0 ? chosen : portable;
            for (int c = 0; c < 3; ++c)
                xyb[k][c].reshape(width, height);
            for (int y = 0; y < height; ++y)
                kernels.xybRow(linear[0].row(y), linear[1].row(y), linear[0].row(y), width, xyb[k], y);
        }
        for (int c = 0; c < 3; ++c)
            QCOMPARE(largestDifference(xyb[0][c], xyb[1][c]), 0.0f);

        score::Strips mean[2], variance[2];
        score::MapSums sums[2];
        for (int k = 0; k < 2; ++k) {
            const score::Kernels& kernels = k == 0 ? chosen : portable;
            score::MapWork work;
            kernels.meanAndVariance(images[0], work, mean[k], variance[k]);
            sums[k] = kernels.compareChannel(images[0], mean[k], variance[k], images[1], work);
        }
        QCOMPARE(largestDifference(mean[0], mean[1]), 0.0f);
        QCOMPARE(largestDifference(variance[0], variance[1]), 0.0f);
        QCOMPARE(sums[0].ssim, sums[1].ssim);
        QCOMPARE(sums[0].ssim4, sums[1].ssim4);
        QCOMPARE(sums[0].ringing, sums[1].ringing);
        QCOMPARE(sums[0].ringing4, sums[1].ringing4);
        QCOMPARE(sums[0].blurring, sums[1].blurring);
        QCOMPARE(sums[0].blurring4, sums[1].blurring4);
    }

    // What a search over quality levels relies on: the project's own JPEG encoder at a higher quality scores
    // higher against the picture it encoded, and one prepared original scores each probe as a fresh
    // comparison does, in any order and from several threads at once.
    void higherQualityScoresHigher() {
        const Pixels original = load(kQuality + QStringLiteral("/ref/r2.png"));
        const auto prepared = Ssimulacra2Reference::Prepare(original.view);
        QVERIFY(prepared);
        std::vector<Pixels> probes;
        for (int level : {20, 50, 80, 95}) {
            const QByteArray jpeg = WriteJpeg(original.image, level);
            // Through the source loader: the program's own decoding leaves libvips's buffer loaders blocked.
            probes.push_back(fromImage(VImage::jpegload_source(
                vips::VSource::new_from_memory(jpeg.constData(), std::size_t(jpeg.size())))));
        }
        std::vector<double> scores;
        for (const Pixels& probe : probes) {
            const auto score = prepared->Score(probe.view);
            QVERIFY(score);
            scores.push_back(*score);
        }
        for (std::size_t i = 1; i < scores.size(); ++i)
            QVERIFY2(scores[i - 1] < scores[i],
                     qPrintable(QStringLiteral("%1 then %2").arg(scores[i - 1]).arg(scores[i])));
        QVERIFY2(scores.front() < 60 && scores.back() > 80,
                 qPrintable(QStringLiteral("%1 to %2").arg(scores.front()).arg(scores.back())));

        for (std::size_t i = scores.size(); i-- > 0;)
            QCOMPARE(*Ssimulacra2Score(original.view, probes[i].view), scores[i]);
        auto scoreAll = [&](bool reversed) {
            std::vector<double> got(probes.size());
            for (std::size_t k = 0; k < probes.size(); ++k) {
                const std::size_t i = reversed ? probes.size() - 1 - k : k;
                got[i] = prepared->Score(probes[i].view).value_or(-1000);
            }
            return got;
        };
        auto first = std::async(std::launch::async, scoreAll, false);
        auto second = std::async(std::launch::async, scoreAll, true);
        QCOMPARE(first.get(), scores);
        QCOMPARE(second.get(), scores);
    }
};

QTEST_GUILESS_MAIN(TestSsimulacra2)
#include "test_ssimulacra2.moc"
