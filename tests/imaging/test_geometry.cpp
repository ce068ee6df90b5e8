/*
 * Checks the target-size rules of the resize geometry with QtTest data tables: each data function
 * fills named columns that its test fetches, calls ComputeResizeSize or BestMatchScale, and
 * compares the returned TargetSize. The rows cover percent scaling, the four match modes, mode
 * names that must be refused, boxes where the best-match search must still stop, and the mode
 * names with their tooltips.
 */
#include "imaging/scale/geometry.h"

#include <QTest>

#include "resizesettings.h"

#include <cmath>

using namespace quolmir;
using namespace testsettings;

class TestGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Results are compared exactly: they are single-precision values, and the rules fix every rounding.
    void computeResizeSize_data() {
        QTest::addColumn<ResizeSettings>("settings");
        QTest::addColumn<float>("srcW");
        QTest::addColumn<float>("srcH");
        QTest::addColumn<float>("wantW");
        QTest::addColumn<float>("wantH");
        // Halves are kept, not rounded to whole pixels: 1001 × 0.5 = 500.5 and 667 × 0.5 = 333.5.
        QTest::newRow("50% of 1001x667") << percent(50) << 1001.f << 667.f << 500.5f << 333.5f;
        QTest::newRow("100% keeps size") << percent(100) << 4000.f << 3000.f << 4000.f << 3000.f;
        // Both sides scale alike: 1000 × 0.33 = 330 and 750 × 0.33 = 247.5.
        QTest::newRow("33% of 1000x750") << percent(33) << 1000.f << 750.f << 330.f << 247.5f;
        // A best match lands just under the box rather than on it: 499.97504 < 500, and the height
        // keeps the 2:1 ratio.
        QTest::newRow("best: 1000x500 into 500x500")
            << byValue(MatchMode::BestMatchBoth, 500, 500) << 1000.f << 500.f << 499.97504f << 249.98752f;
        // Even a box the picture already fills gives a size a little smaller than the picture.
        QTest::newRow("best: box equals picture")
            << byValue(MatchMode::BestMatchBoth, 1024, 768) << 1024.f << 768.f << 1023.8976f << 767.92322f;
        QTest::newRow("best: enlarges a small picture")
            << byValue(MatchMode::BestMatchBoth, 500, 500) << 100.f << 50.f << 499.75012f << 249.87506f;
        QTest::newRow("exact both ignores ratio")
            << byValue(MatchMode::ExactMatchBoth, 300, 700) << 1000.f << 750.f << 300.f << 700.f;
        // The height follows the ratio: 750 × 640 / 1000 = 480.
        QTest::newRow("exact width") << byValue(MatchMode::ExactMatchWidth, 640, 0) << 1000.f << 750.f << 640.f
                                     << 480.f;
        // The width follows the ratio: 1000 × 480 / 750 = 640.
        QTest::newRow("exact height") << byValue(MatchMode::ExactMatchHeight, 0, 480) << 1000.f << 750.f << 640.f
                                      << 480.f;
    }
    void computeResizeSize() {
        QFETCH(ResizeSettings, settings);
        QFETCH(float, srcW);
        QFETCH(float, srcH);
        QFETCH(float, wantW);
        QFETCH(float, wantH);
        const TargetSize t = ComputeResizeSize(settings, srcW, srcH);
        QVERIFY(t.matchModeKnown);
        QCOMPARE(t.width, wantW);
        QCOMPARE(t.height, wantH);
    }

    void unknownMatchMode_data() {
        QTest::addColumn<QString>("mode");
        // Names match case and whole text: a lower-case or shortened real name counts as unknown.
        QTest::newRow("lower case") << "best match both";
        QTest::newRow("prefix") << "Exact Match";
        QTest::newRow("empty") << "";
    }
    void unknownMatchMode() {
        QFETCH(QString, mode);
        const TargetSize t = ComputeResizeSize(byValue(mode, 640, 480), 1000, 750);
        // An unknown mode clears matchModeKnown and gives a 0 x 0 size.
        QVERIFY(!t.matchModeKnown);
        QCOMPARE(t.width, 0.f);
        QCOMPARE(t.height, 0.f);
    }

    // Boxes for which adding 0.0001 to the scale stops changing it: the search must still end, below the box.
    void bestMatchAlwaysEnds_data() {
        QTest::addColumn<float>("srcW");
        QTest::addColumn<float>("srcH");
        QTest::addColumn<int>("boxW");
        QTest::addColumn<int>("boxH");
        QTest::newRow("4096x10 into 2x100") << 4096.f << 10.f << 2 << 100;
        QTest::newRow("3000x2000 into 1x1") << 3000.f << 2000.f << 1 << 1;
        QTest::newRow("65535x65535 into 1x1") << 65535.f << 65535.f << 1 << 1;
        // float(2147483647) rounds up to 2147483648, so the box is compared as a float.
        QTest::newRow("1x1 into huge box") << 1.f << 1.f << 2147483647 << 2147483647;
        // A 0 x 0 source must still give finite sides below the box.
        QTest::newRow("unreadable source") << 0.f << 0.f << 640 << 480;
    }
    void bestMatchAlwaysEnds() {
        QFETCH(float, srcW);
        QFETCH(float, srcH);
        QFETCH(int, boxW);
        QFETCH(int, boxH);
        const TargetSize t = BestMatchScale(srcW, srcH, boxW, boxH);
        // The inequalities are strict: a result equal to a box side fails.
        QVERIFY(t.width < float(boxW));
        QVERIFY(t.height < float(boxH));
        QVERIFY(std::isfinite(t.width) && std::isfinite(t.height));
    }

    void bestMatchEmptyBox() {
        // A box with a zero side gives a 0 x 0 size.
        const TargetSize t = BestMatchScale(100, 100, 0, 100);
        QCOMPARE(t.width, 0.f);
        QCOMPARE(t.height, 0.f);
    }

    void matchModeNamesAndTips() {
        QCOMPARE(MatchMode::Names(), (QStringList{"Best Match Both", "Exact Match Both", "Exact Match Width",
                                                  "Exact Match Height"}));
        for (const QString& name : MatchMode::Names())
            QVERIFY(!MatchMode::Tooltip(name).isEmpty());
        // Tooltips match case like the names: a lower-case name has none.
        QVERIFY(MatchMode::Tooltip("best match both").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGeometry)
#include "test_geometry.moc"
