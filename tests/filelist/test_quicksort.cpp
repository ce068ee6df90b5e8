/*
 * Tests QuickSortRows, which reorders a vector of row indices using a caller's three-way
 * comparison and a direction flag. SortColumn ties it to CompareCells the way a file list column
 * sorts, then maps the sorted indices back to cell texts. Further cases pin down how rows with
 * equal keys move, check large random columns for order and completeness, and check that a
 * comparator with no consistent answer still leaves every row exactly once.
 */
#include "filelist/comparecells.h"
#include "filelist/quicksort.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace quolmir;

namespace {

// Returns 0, 1, ..., n-1, which serves both as the unsorted row order and as the reference a
// sorted result's contents are checked against.
std::vector<int> Identity(int n) {
    std::vector<int> rows(std::size_t(n), 0);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// The cells of one column in row order, after sorting the rows by it.
QStringList SortColumn(const QStringList& cells, bool ascending) {
    std::vector<int> rows = Identity(int(cells.size()));
    // The comparator gets two row indices and compares their cells; a positive result puts row p
    // after row q when ascending.
    QuickSortRows(rows, ascending, [&](int p, int q) { return CompareCells(cells[p], cells[q]); });
    QStringList sorted;
    for (int row : rows)
        sorted.append(cells[row]);
    return sorted;
}

} // namespace

class TestQuickSort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sizes ascending") << QStringList{"9", "100", "10"} << true << QStringList{"9", "10", "100"};
        // Descending reverses the order the comparison gives: 100, 10, 9.
        QTest::newRow("sizes descending") << QStringList{"9", "100", "10"} << false << QStringList{"100", "10", "9"};
        QTest::newRow("dimensions as text") << QStringList{"800X600", "1024X768"} << true
                                            << QStringList{"1024X768", "800X600"};
        // Code-unit order puts the empty cell first and 'B' before 'a'.
        QTest::newRow("paths by code unit") << QStringList{"C:\\a.jpg", "C:\\B.jpg", ""} << true
                                            << QStringList{"", "C:\\B.jpg", "C:\\a.jpg"};
        QTest::newRow("percentages descending") << QStringList{"9.5%", "10%", "50%"} << false
                                                << QStringList{"50%", "10%", "9.5%"};
    }
    void columns() {
        QFETCH(QStringList, cells);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        QCOMPARE(SortColumn(cells, ascending), expected);
    }

    // Rows whose cells compare equal still move, as the list has always moved them.
    void equalRowsMove_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<std::vector<int>>("expected");
        QTest::newRow("one row stays") << 1 << true << std::vector<int>{0};
        QTest::newRow("two rows swap") << 2 << true << std::vector<int>{1, 0};
        // With every comparison equal the rows still reverse in both directions, so equal rows do
        // not keep their places.
        QTest::newRow("three rows reverse") << 3 << true << std::vector<int>{2, 1, 0};
        QTest::newRow("three rows reverse descending") << 3 << false << std::vector<int>{2, 1, 0};
    }
    void equalRowsMove() {
        QFETCH(int, count);
        QFETCH(bool, ascending);
        QFETCH(std::vector<int>, expected);
        std::vector<int> rows = Identity(count);
        QuickSortRows(rows, ascending, [](int, int) { return 0; });
        QCOMPARE(rows, expected);
    }

    void sortsLargeRandomColumns() {
        // A fixed seed gives the same 10000 values on each run; values below 500 mean about 20
        // rows share each value.
        QRandomGenerator random(6);
        for (bool ascending : {true, false}) {
            std::vector<int> values(10000);
            for (int& v : values)
                v = int(random.bounded(500)); // many equal values
            std::vector<int> rows = Identity(int(values.size()));
            // Values lie between 0 and 499, so the difference fits in an int and carries the
            // comparison's sign.
            QuickSortRows(rows, ascending, [&](int p, int q) { return values[std::size_t(p)] - values[std::size_t(q)]; });

            std::vector<int> seen = rows;
            // Sorting the result must give back Identity, meaning each row appears exactly once.
            std::sort(seen.begin(), seen.end());
            QCOMPARE(seen, Identity(int(values.size())));
            for (std::size_t k = 1; k < rows.size(); ++k) {
                const int before = values[std::size_t(rows[k - 1])];
                const int after = values[std::size_t(rows[k])];
                // Neighbours must be in order; rows with equal values may sit in any order.
                QVERIFY(ascending ? before <= after : before >= after);
            }
        }
    }

    // A column mixing numbers and texts has no consistent order; the sort must still end with every row
    // once, whatever the comparisons answer.
    void inconsistentComparisonsKeepEveryRow() {
        QRandomGenerator random(7);
        for (int n : {2, 3, 17, 1000}) {
            std::vector<int> rows = Identity(n);
            // Each comparison returns -1, 0 or 1 at random, so no order is consistent, and only
            // completeness is checked.
            QuickSortRows(rows, true, [&](int, int) { return int(random.bounded(3)) - 1; });
            std::sort(rows.begin(), rows.end());
            QCOMPARE(rows, Identity(n));
        }
    }
};

QTEST_MAIN(TestQuickSort)
#include "test_quicksort.moc"
