/*
 * Tests the sortable report list through Qt Test, one fresh list per slot. Helpers fill it with
 * two-column rows, read a column top to bottom and click a heading at its centre. Slots that need
 * real mouse, key, tooltip or drag handling first show the list and wait until it is exposed.
 * Sorting is checked two ways: by the row order, and by a QSignalSpy on rowsSorted whose recorded
 * arguments are the column and the ascending flag. Other slots cover inserting and deleting
 * columns and rows, cell and heading clicks, the Delete key, and drops that keep local paths only.
 */
#include "filelist/reportctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace quolmir;

namespace {

// A list with the columns "Name" and "Size (KB)" holding the given rows.
void Fill(CReportCtrl& list, const QList<QStringList>& rows) {
    // Setting the labels also sets the column count to two, so each row's second cell has a column
    // to show in.
    list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size (KB)")});
    for (const QStringList& cells : rows)
        list.addTopLevelItem(new QTreeWidgetItem(cells));
}

// Gives the texts of one column in display order, so a test can compare a whole ordering in one
// QCOMPARE.
QStringList Column(const CReportCtrl& list, int column) {
    QStringList cells;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        cells.append(list.topLevelItem(row)->text(column));
    return cells;
}

void ClickHeading(CReportCtrl& list, int column) {
    QHeaderView* header = list.header();
    // The x is the section's start in the viewport plus half its width, and the y is half the
    // header height. For a section starting at 100 and 80 wide, the click lands at x 140, inside
    // that section whatever the other widths are.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

class TestReportCtrl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headingClicksSortAndReverse() {
        CReportCtrl list;
        // The sizes are 9, 100 and 10, so a text sort ("10", "100", "9") and a numeric sort (9,
        // 10, 100) give different orders.
        Fill(list, {{"/p/b.jpg", "9"}, {"/p/C.jpg", "100"}, {"/p/a.jpg", "10"}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy sorted(&list, &CReportCtrl::rowsSorted);

        ClickHeading(list, 1);
        // The first click on the size heading sorts numerically and ascending.
        QCOMPARE(Column(list, 1), (QStringList{"9", "10", "100"}));
        ClickHeading(list, 1);
        // A second click on the same heading reverses the order.
        QCOMPARE(Column(list, 1), (QStringList{"100", "10", "9"}));
        ClickHeading(list, 0);
        // "/p/C.jpg" comes before "/p/a.jpg": uppercase sorts before lowercase, as in a plain
        // code-point comparison.
        QCOMPARE(Column(list, 0), (QStringList{"/p/C.jpg", "/p/a.jpg", "/p/b.jpg"}));
        // Rows move whole.
        QCOMPARE(Column(list, 1), (QStringList{"100", "10", "9"}));

        // Three clicks emit three signals. The second records column 1 descending; the third
        // records column 0 ascending, because the first click on a new column sorts ascending.
        QCOMPARE(sorted.size(), 3);
        QCOMPARE(sorted.at(1), (QVariantList{1, false}));
        QCOMPARE(sorted.at(2), (QVariantList{0, true}));
        // The heading shows the sort arrow of the column and direction.
        QVERIFY(list.header()->isSortIndicatorShown());
        QCOMPARE(list.header()->sortIndicatorSection(), 0);
        QCOMPARE(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeading(list, 0);
        // Clicking the indicated column again flips the arrow to descending.
        QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // A heading never comes out cut, whatever the font: a column given too little width for it is widened.
    void headingsFitTheirColumns() {
        // At every point size the column is asked for only 70 pixels. Only a widened section can
        // exceed the heading's text advance at the larger fonts.
        for (int pointSize : {9, 14, 20}) {
            CReportCtrl list;
            QFont font = list.font();
            font.setPointSize(pointSize);
            list.setFont(font);
            list.header()->setFont(font);
            list.InsertColumn(0, QStringLiteral("Width*Height"), 70);
            const int textWidth = list.header()->fontMetrics().horizontalAdvance(QStringLiteral("Width*Height"));
            // The size must be strictly greater than the text width; the failure message names the
            // point size that failed.
            QVERIFY2(list.header()->sectionSize(0) > textWidth, qPrintable(QString::number(pointSize)));
        }
    }

    // A path cut off by its column shows whole in a tooltip; one that fits shows none.
    void cutTextShowsWholeInATooltip() {
        CReportCtrl list;
        const QString longPath = QStringLiteral("/home/someone/Pictures/holidays/2026/a very long folder name/"
                                                "IMG_20260812_101112.jpg");
        Fill(list, {{longPath, "9"}, {"a.jpg", "10"}});
        // At 80 pixels the long path is cut, while "a.jpg" still fits.
        list.header()->resizeSection(0, 80);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Sends a ToolTip help event to the viewport at the cell's centre, then returns the
        // tooltip text if one came up, or an empty string if none did.
        const auto tipAt = [&](int row) {
            const QRect cell = list.visualRect(list.model()->index(row, 0));
            QHelpEvent help(QEvent::ToolTip, cell.center(), list.viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(list.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The row that fits yields an empty string; the cut row yields its whole path.
        QCOMPARE(tipAt(1), QString());
        QCOMPARE(tipAt(0), longPath);
    }

    void selectionAndCurrentRowFollowTheirRows() {
        CReportCtrl list;
        Fill(list, {{"c", "3"}, {"a", "1"}, {"b", "2"}});
        QTreeWidgetItem* a = list.topLevelItem(1);
        QTreeWidgetItem* c = list.topLevelItem(0);
        // setCurrentItem with the default command also selects a, so two rows end up selected once
        // c is added.
        list.setCurrentItem(a);
        c->setSelected(true);

        // Sorts directly, without a heading click.
        list.SortRows(0, true);

        QCOMPARE(Column(list, 0), (QStringList{"a", "b", "c"}));
        // The current item and the selection follow the items to their new rows. Here a moves from
        // row 1 to row 0 and c from row 0 to row 2, while b, now in row 1, stays unselected.
        QCOMPARE(list.currentItem(), a);
        QCOMPARE(list.selectedItems().size(), 2);
        QVERIFY(a->isSelected());
        QVERIFY(c->isSelected());
        QVERIFY(!list.topLevelItem(1)->isSelected());
        // Checks that the selection model agrees with the items, not only the items' own flags.
        QCOMPARE(list.selectionModel()->selectedRows().size(), 2);
    }

    void equalCellsStillMove() {
        CReportCtrl list;
        Fill(list, {{"x", "1"}, {"x", "2"}, {"x", "3"}});
        list.SortRows(0, true);
        // With three equal names, an ascending sort reverses their order: sizes 1, 2, 3 come out
        // 3, 2, 1.
        QCOMPARE(Column(list, 1), (QStringList{"3", "2", "1"}));
    }

    void fewRowsOrNoColumnStillRecordOrNothing() {
        CReportCtrl list;
        Fill(list, {{"only", "1"}});
        QSignalSpy sorted(&list, &CReportCtrl::rowsSorted);
        // A single row still records the column and direction and emits once.
        list.SortRows(1, false);
        QCOMPARE(sorted.size(), 1);
        QCOMPARE(list.SortColumn(), 1);
        QVERIFY(!list.SortAscending());

        // Column 2 is past the two columns and -1 is negative. Both calls do nothing: no signal,
        // and SortColumn stays 1.
        list.SortRows(2, true);
        list.SortRows(-1, true);
        QCOMPARE(sorted.size(), 1);
        QCOMPARE(list.SortColumn(), 1);
    }

    void spaceBarChangesNothing() {
        CReportCtrl list;
        Fill(list, {{"a", "1"}, {"b", "2"}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        // NoUpdate makes row 1 current without selecting it, while row 0 stays selected. Any
        // change made by Space would therefore show up.
        list.setCurrentItem(list.topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
        list.topLevelItem(0)->setSelected(true);

        // Space would select the current row, Ctrl+Space toggle it; each is tried on its own.
        QTest::keyClick(&list, Qt::Key_Space);
        QVERIFY(list.topLevelItem(0)->isSelected());
        QVERIFY(!list.topLevelItem(1)->isSelected());
        QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(list.topLevelItem(0)->isSelected());
        QVERIFY(!list.topLevelItem(1)->isSelected());
        // Neither key moved the current row.
        QCOMPARE(list.currentItem(), list.topLevelItem(1));
    }
    void columnsAndRowsInQtForm() {
        CReportCtrl list;
        // The first column takes the place of the one unnamed column a fresh tree shows.
        QCOMPARE(list.InsertColumn(0, "Name", 120), 0);
        QCOMPARE(list.InsertColumn(5, "Size", 40), 1); // past the end: appended
        // A negative position is refused with -1 and adds no column.
        QCOMPARE(list.InsertColumn(-1, "none"), -1);
        QCOMPARE(list.columnCount(), 2);
        QCOMPARE(list.header()->sectionSize(0), 120);
        // The width is kept so the later check can prove that the width moves along with its
        // column.
        const int sizeWidth = list.header()->sectionSize(1); // 40, or wider when the heading needs it
        QVERIFY(sizeWidth >= 40);

        // InsertItem returns the row used: 0 into an empty list, 1 for position 9 (appended after
        // one row), then 0 again, which pushes the others down. A negative position gives -1.
        QCOMPARE(list.InsertItem(0, "b"), 0);
        QCOMPARE(list.InsertItem(9, "c"), 1);
        QCOMPARE(list.InsertItem(0, "a"), 0);
        QCOMPARE(list.InsertItem(-1, "x"), -1);
        // Row 1 is "b" at this point, so "2" goes into b's second cell.
        list.SetItemText(1, 1, "2");
        QCOMPARE(Column(list, 0), (QStringList{"a", "b", "c"}));

        // A column inserted in the middle moves the later cells on, headings and widths with them.
        QCOMPARE(list.InsertColumn(1, "Id", 30), 1);
        QCOMPARE(list.headerItem()->text(2), QStringLiteral("Size"));
        QCOMPARE(list.header()->sectionSize(2), sizeWidth);
        QCOMPARE(Column(list, 1), (QStringList{"", "", ""}));
        QCOMPARE(Column(list, 2), (QStringList{"", "2", ""}));

        // With three rows, row 3 is out of range and DeleteItem reports false; deleting row 0
        // removes "a".
        QVERIFY(!list.DeleteItem(3));
        QVERIFY(list.DeleteItem(0));
        QCOMPARE(Column(list, 0), (QStringList{"b", "c"}));
        // DeleteAllItems returns how many rows it removed, so a second call on the emptied list
        // returns 0.
        QCOMPARE(list.DeleteAllItems(), 2);
        QCOMPARE(list.DeleteAllItems(), 0);
    }

    void clicksOnCellsAndHeadingsAreReported() {
        CReportCtrl list;
        Fill(list, {{"b", "2"}, {"a", "1"}, {"c", "3"}});
        // Column 1 becomes a command heading: a click on it is reported but does not sort.
        list.SetColumnSortable(1, false);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy cells(&list, &CReportCtrl::cellClicked);
        QSignalSpy headings(&list, &CReportCtrl::headingClicked);
        QSignalSpy sorted(&list, &CReportCtrl::rowsSorted);

        const QPoint cell = list.visualRect(list.model()->index(2, 1)).center();
        // A right click is not reported; a left click reports its row and column, here (2, 1).
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, cell);
        QCOMPARE(cells.size(), 0);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells.at(0), (QVariantList{2, 1}));

        // A command heading does not sort; the others sort before their click is reported.
        ClickHeading(list, 1);
        QCOMPARE(headings.size(), 1);
        QCOMPARE(sorted.size(), 0);
        QCOMPARE(Column(list, 0), (QStringList{"b", "a", "c"}));
        // This handler runs when headingClicked is emitted, so it proves the rows are already
        // sorted by the time a sortable heading's click is reported.
        connect(&list, &CReportCtrl::headingClicked, this,
                [&] { QCOMPARE(Column(list, 0), (QStringList{"a", "b", "c"})); });
        ClickHeading(list, 0);
        QCOMPARE(headings.size(), 2);
        QCOMPARE(headings.at(1), QVariantList{0});
        QCOMPARE(sorted.size(), 1);
    }

    void deleteKeyIsReported() {
        CReportCtrl list;
        Fill(list, {{"a", "1"}, {"b", "2"}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        list.topLevelItem(0)->setSelected(true);
        QSignalSpy pressed(&list, &CReportCtrl::deleteKeyPressed);
        // Delete is only reported; both rows stay, and the signal's receiver decides what to
        // remove.
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(list.topLevelItemCount(), 2); // the owner decides what Delete removes
    }

    void dropsCarryLocalPathsOnly_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QStringList>("paths");
        // Each row gives the URLs dragged in and the local paths expected to be reported; URLs
        // that are not local files are dropped from the list.
        QTest::newRow("files and a folder") << QList<QUrl>{QUrl::fromLocalFile("/p/a b.jpg"), QUrl::fromLocalFile("/p/dir")}
                                            << QStringList{"/p/a b.jpg", "/p/dir"};
        QTest::newRow("web address left out") << QList<QUrl>{QUrl("https://example.org/a.jpg"), QUrl::fromLocalFile("/p/c.png")}
                                              << QStringList{"/p/c.png"};
        QTest::newRow("nothing local") << QList<QUrl>{QUrl("ftp://example.org/a.jpg")} << QStringList{};
    }
    void dropsCarryLocalPathsOnly() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QStringList, paths);
        CReportCtrl list;
        Fill(list, {{"a", "1"}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy dropped(&list, &CReportCtrl::pathsDropped);
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = list.viewport()->rect().center();
        // Drag enter is accepted only when at least one local path is present.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &enter);
        QCOMPARE(enter.isAccepted(), !paths.isEmpty());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &drop);
        // The drop emits pathsDropped once, carrying only the local paths, or not at all when none
        // are local.
        QCOMPARE(dropped.size(), paths.isEmpty() ? 0 : 1);
        if (!paths.isEmpty())
            QCOMPARE(dropped.at(0).at(0).toStringList(), paths);
        QCOMPARE(Column(list, 0), QStringList{"a"}); // a drop never moves or adds rows by itself
    }
};

QTEST_MAIN(TestReportCtrl)
#include "test_reportctrl.moc"
