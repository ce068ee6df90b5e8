#include "filelist/reportctrl.h"

#include "controls/readout.h"
#include "filelist/comparecells.h"
#include "filelist/quicksort.h"

#include <QDropEvent>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QToolTip>
#include <QUrl>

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
    // Grid lines come from a style sheet on the items; once items are styled, the selected state must be
    // styled too, or a selected row loses its highlight and shows white text on white.
    setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight);"
                                 " border-bottom: 1px solid palette(midlight); }"
                                 " QTreeView::item:selected { background: palette(highlight);"
                                 " color: palette(highlighted-text); }"));
    setIconSize(QSize(16, 16));
    // Drops come from other programs only; rows are not dragged about inside the list.
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CReportCtrl::OnHeadingClicked);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // QAbstractItemView reports only left-button clicks that were pressed and released on one cell.
        if (index.isValid() && !index.parent().isValid())
            Q_EMIT cellClicked(index.row(), index.column());
    });
}

int CReportCtrl::InsertColumn(int column, const QString& heading, int width) {
    if (column < 0)
        return -1;
    // A fresh tree shows one unnamed column of its own; the first column inserted takes its place.
    const bool onlyDefault = !madeColumns_ && columnCount() == 1 && topLevelItemCount() == 0;
    const int count = onlyDefault ? 0 : columnCount();
    madeColumns_ = true;
    column = std::min(column, count);
    QTreeWidgetItem* head = headerItem();
    setColumnCount(count + 1);
    for (int c = count; c > column; --c) {
        head->setText(c, head->text(c - 1));
        head->setData(c, Qt::AccessibleTextRole, head->data(c - 1, Qt::AccessibleTextRole));
        header()->resizeSection(c, header()->sectionSize(c - 1));
        for (int row = 0; row < topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = topLevelItem(row);
            item->setText(c, item->text(c - 1));
            item->setIcon(c, item->icon(c - 1));
        }
    }
    for (int row = 0; row < topLevelItemCount(); ++row) {
        topLevelItem(row)->setText(column, QString());
        topLevelItem(row)->setIcon(column, QIcon());
    }
    head->setText(column, heading);
    // A heading padded with blanks for the eye ("   ID") is read out without them.
    const QString readOut = ReadOutText(heading);
    head->setData(column, Qt::AccessibleTextRole, readOut == heading ? QVariant() : QVariant(readOut));
    head->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    if (width >= 0) {
        // The width is given for the program's usual font; a larger font or scale must not cut the heading
        // ("Width*Heigh"), so the column is at least as wide as its heading with room for the sort arrow.
        const int headingWidth =
            header()->fontMetrics().horizontalAdvance(heading) +
            2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) +
            style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header());
        header()->resizeSection(column, std::max(width, headingWidth));
    }
    return column;
}

bool CReportCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    // A text the column is too narrow for (a long path) shows whole in a tooltip; one that fits shows none.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    const QRect cell = visualRect(index);
    const int iconWidth = index.data(Qt::DecorationRole).isNull() ? 0 : iconSize().width() + 4;
    const int textRoom = cell.width() - iconWidth - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 2;
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > textRoom)
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

int CReportCtrl::InsertItem(int row, const QString& text) {
    if (row < 0)
        return -1;
    row = std::min(row, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    insertTopLevelItem(row, item);
    return row;
}

bool CReportCtrl::DeleteItem(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    delete item;
    return true;
}

int CReportCtrl::DeleteAllItems() {
    const int count = topLevelItemCount();
    clear();
    return count;
}

QString CReportCtrl::ItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CReportCtrl::SetItemText(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, text);
}

void CReportCtrl::SetItemIcon(int row, int column, const QIcon& icon) {
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setIcon(column, icon);
}

void CReportCtrl::SetColumnSortable(int column, bool sortable) {
    if (sortable)
        unsortable_.remove(column);
    else
        unsortable_.insert(column);
}

void CReportCtrl::OnHeadingClicked(int column) {
    if (IsColumnSortable(column))
        SortRows(column, column == sortColumn_ ? !sortAscending_ : true);
    Q_EMIT headingClicked(column);
}

void CReportCtrl::SortRows(int column, bool ascending) {
    if (column < 0 || column >= columnCount())
        return;
    sortColumn_ = column;
    sortAscending_ = ascending;
    // The heading shows which column the rows are sorted by, and which way.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);

    const int count = topLevelItemCount();
    if (count >= 2) {
        // Each distinct text is read once: a column of sizes holds few distinct texts among many rows, and
        // a reading that fails as a date is slow.
        std::vector<CellKey> keys;
        std::vector<std::size_t> keyOfRow(static_cast<std::size_t>(count));
        QHash<QString, std::size_t> keyOfText;
        keyOfText.reserve(count);
        for (int row = 0; row < count; ++row) {
            const QString text = topLevelItem(row)->text(column);
            auto found = keyOfText.constFind(text);
            if (found == keyOfText.cend()) {
                found = keyOfText.insert(text, keys.size());
                keys.push_back(ReadCell(text));
            }
            keyOfRow[std::size_t(row)] = *found;
        }
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            order[std::size_t(row)] = row;
        QuickSortRows(order, ascending, [&](int p, int q) {
            return CompareCellKeys(keys[keyOfRow[std::size_t(p)]], keys[keyOfRow[std::size_t(q)]]);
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
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Q_EMIT deleteKeyPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CReportCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedLocalPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CReportCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedLocalPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CReportCtrl::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedLocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT pathsDropped(paths);
}

QStringList DroppedLocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // Only files of this machine: a web address or a remote share is nothing the list can measure.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace quolmir
