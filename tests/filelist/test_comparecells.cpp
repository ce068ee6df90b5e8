/*
 * Checks the order CompareCells gives two cell texts. Cells compare as hexadecimal numbers, as
 * real numbers with at most one percent sign, as dates and times in the default locale, or else by
 * UTF-16 code unit; the rows show which applies. Each case is checked both ways round, and once
 * more through ReadCell keys, which must give exactly the same result as the direct comparison.
 */
#include "filelist/comparecells.h"

#include <QLocale>
#include <QTest>

using namespace quolmir;

class TestCompareCells : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dates are read in the default locale, so it is fixed to English, United States, letting the
    // date rows parse the same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void order_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected"); // the sign of CompareCells(a, b)

        // Decimal digits read as hexadecimal keep their decimal order.
        QTest::newRow("9 < 10") << "9" << "10" << -1;
        QTest::newRow("10 < 100") << "10" << "100" << -1;
        // The shorter cell is not first here: 0x100 is greater than 9, so the comparison goes by
        // value, not by length.
        QTest::newRow("100 > 9") << "100" << "9" << 1;
        QTest::newRow("ff > 1a as hex") << "ff" << "1a" << 1;
        QTest::newRow("0x10 > f") << "0x10" << "f" << 1;
        QTest::newRow("hex beyond 32 bits reads as the largest") << "100000000" << "ffffffff" << 0;
        // Leading blanks are skipped, so "  a" reads as 10 and is above 9.
        QTest::newRow("hex with leading blanks") << "  a" << "9" << 1;
        // A percent sign or a point is not hexadecimal: real numbers.
        QTest::newRow("10% > 9.5%") << "10%" << "9.5%" << 1;
        QTest::newRow("9.5 < 10") << "9.5" << "10" << -1;
        QTest::newRow("10 > 9.5%") << "10" << "9.5%" << 1;
        QTest::newRow("negative real") << "-1.5" << "0.5" << -1;
        QTest::newRow("exponent") << "1.5e3" << "999.5" << 1;
        // 5%% is not a number, so it compares as text, where '5' is above '4'.
        QTest::newRow("two percent signs are text") << "5%%" << "40%" << 1;
        // Neither numbers nor dates: code units.
        QTest::newRow("800X600 vs 1024X768 as text") << "800X600" << "1024X768" << 1;
        // 'B' is 0x42 and 'a' is 0x61, so capitals sort first; case is not folded.
        QTest::newRow("capitals before small letters") << "C:\\B.jpg" << "C:\\a.jpg" << -1;
        QTest::newRow("/p/B.jpg < /p/a.jpg") << "/p/B.jpg" << "/p/a.jpg" << -1;
        QTest::newRow("a beginning comes first") << "abc" << "abcd" << -1;
        // U+1F600 is stored as a surrogate pair starting with 0xD83D, which is below 0xFF5E, so
        // the first cell is greater even though its code point is smaller.
        QTest::newRow("code units, not code points") << QString(QChar(0xFF5E)) << QString::fromUcs4(U"\U0001F600") << 1;
        // An empty cell sorts below every other cell in these rows, even a single space.
        QTest::newRow("empty first vs number") << "" << "9" << -1;
        QTest::newRow("empty first vs text") << "" << "a" << -1;
        QTest::newRow("empty vs space") << "" << " " << -1;
        QTest::newRow("equal cells") << "C:\\a.jpg" << "C:\\a.jpg" << 0;
        QTest::newRow("equal numbers") << "10" << "10" << 0;
        QTest::newRow("equal empty cells") << "" << "" << 0;
        // Dates in the user's locale (here English, United States).
        QTest::newRow("dates in time order, not text order") << "12/31/98" << "1/2/99" << -1;
        QTest::newRow("date and time") << "1/2/20 9:30 AM" << "1/2/20 10:15 AM" << -1;
        QTest::newRow("long dates") << "Tuesday, December 15, 2026" << "Monday, December 14, 2026" << 1;
    }
    void order() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const int result = CompareCells(a, b);
        // (r > 0) - (r < 0) folds any magnitude to -1, 0 or 1.
        QCOMPARE((result > 0) - (result < 0), expected);
        const int reverse = CompareCells(b, a);
        // Swapping the cells must flip the sign, so each row is also checked in reverse.
        QCOMPARE((reverse > 0) - (reverse < 0), -expected);
        // Comparing the keys from ReadCell must give exactly the same int, not just the same sign.
        QCOMPARE(CompareCellKeys(ReadCell(a), ReadCell(b)), result);
    }
};

QTEST_MAIN(TestCompareCells)
#include "test_comparecells.moc"
