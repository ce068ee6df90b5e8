#include "filelist/reportctrl.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace quolmir;

namespace {

// A list with the columns "Name" and "Size (KB)" holding the given rows.
void Fill(CReportCtrl& list, const QList<QStringList>& rows) {
    list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size (KB)")});
    for (const QStringList& cells : rows)
        list.addTopLevelItem(new QTreeWidgetItem(cells));
}

QStringList Column(const CReportCtrl& list, int column) {
    QStringList cells;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        cells.append(list.topLevelItem(row)->text(column));
    return cells;
}

void ClickHeading(CReportCtrl& list, int column) {
    QHeaderView* header = list.header();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

class TestReportCtrl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headingClicksSortAndReverse() {
        CReportCtrl list;
        Fill(list, {{"/p/b.jpg", "9"}, {"/p/C.jpg", "100"}, {"/p/a.jpg", "10"}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy sorted(&list, &CReportCtrl::rowsSorted);

        ClickHeading(list, 1);
        QCOMPARE(Column(list, 1), (QStringList{"9", "10", "100"}));
        ClickHeading(list, 1);
        QCOMPARE(Column(list, 1), (QStringList{"100", "10", "9"}));
        ClickHeading(list, 0);
        QCOMPARE(Column(list, 0), (QStringList{"/p/C.jpg", "/p/a.jpg", "/p/b.jpg"}));
        // Rows move whole.
        QCOMPARE(Column(list, 1), (QStringList{"100", "10", "9"}));

        QCOMPARE(sorted.size(), 3);
        QCOMPARE(sorted.at(1), (QVariantList{1, false}));
        QCOMPARE(sorted.at(2), (QVariantList{0, true}));
    }

    void selectionAndCurrentRowFollowTheirRows() {
        CReportCtrl list;
        Fill(list, {{"c", "3"}, {"a", "1"}, {"b", "2"}});
        QTreeWidgetItem* a = list.topLevelItem(1);
        QTreeWidgetItem* c = list.topLevelItem(0);
        list.setCurrentItem(a);
        c->setSelected(true);

        list.SortRows(0, true);

        QCOMPARE(Column(list, 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(list.currentItem(), a);
        QCOMPARE(list.selectedItems().size(), 2);
        QVERIFY(a->isSelected());
        QVERIFY(c->isSelected());
        QVERIFY(!list.topLevelItem(1)->isSelected());
        QCOMPARE(list.selectionModel()->selectedRows().size(), 2);
    }

    void equalCellsStillMove() {
        CReportCtrl list;
        Fill(list, {{"x", "1"}, {"x", "2"}, {"x", "3"}});
        list.SortRows(0, true);
        QCOMPARE(Column(list, 1), (QStringList{"3", "2", "1"}));
    }

    void fewRowsOrNoColumnStillRecordOrNothing() {
        CReportCtrl list;
        Fill(list, {{"only", "1"}});
        QSignalSpy sorted(&list, &CReportCtrl::rowsSorted);
        list.SortRows(1, false);
        QCOMPARE(sorted.size(), 1);
        QCOMPARE(list.SortColumn(), 1);
        QVERIFY(!list.SortAscending());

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
        list.setCurrentItem(list.topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
        list.topLevelItem(0)->setSelected(true);

        // Space would select the current row, Ctrl+Space toggle it; each is tried on its own.
        QTest::keyClick(&list, Qt::Key_Space);
        QVERIFY(list.topLevelItem(0)->isSelected());
        QVERIFY(!list.topLevelItem(1)->isSelected());
        QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(list.topLevelItem(0)->isSelected());
        QVERIFY(!list.topLevelItem(1)->isSelected());
        QCOMPARE(list.currentItem(), list.topLevelItem(1));
    }
};

QTEST_MAIN(TestReportCtrl)
#include "test_reportctrl.moc"
