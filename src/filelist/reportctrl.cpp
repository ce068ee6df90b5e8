#include "filelist/reportctrl.h"

#include "filelist/comparecells.h"
#include "filelist/quicksort.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <vector>

namespace quolmir {

CReportCtrl::CReportCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false); // the list sorts itself, in its own order
    setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight);"
                                 " border-bottom: 1px solid palette(midlight); }"));
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CReportCtrl::OnHeadingClicked);
}

void CReportCtrl::OnHeadingClicked(int column) {
    SortRows(column, column == sortColumn_ ? !sortAscending_ : true);
}

void CReportCtrl::SortRows(int column, bool ascending) {
    if (column < 0 || column >= columnCount())
        return;
    sortColumn_ = column;
    sortAscending_ = ascending;

    const int count = topLevelItemCount();
    if (count >= 2) {
        std::vector<CellKey> keys;
        keys.reserve(std::size_t(count));
        for (int row = 0; row < count; ++row)
            keys.push_back(ReadCell(topLevelItem(row)->text(column)));
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            order[std::size_t(row)] = row;
        QuickSortRows(order, ascending, [&](int p, int q) {
            return CompareCellKeys(keys[std::size_t(p)], keys[std::size_t(q)]);
        });

        // Taking rows out drops them from the selection, so the selection and the current row are noted
        // first and put back on the same rows afterwards.
        QTreeWidgetItem* current = currentItem();
        const QList<QTreeWidgetItem*> selected = selectedItems();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(count);
        for (int row : order)
            rows.append(topLevelItem(row));
        while (topLevelItemCount() > 0)
            takeTopLevelItem(topLevelItemCount() - 1);
        addTopLevelItems(rows);
        if (current)
            setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        for (QTreeWidgetItem* item : selected)
            item->setSelected(true);
    }
    Q_EMIT rowsSorted(column, ascending);
}

void CReportCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace quolmir
