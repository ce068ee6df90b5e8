#pragma once

#include <QSet>
#include <QStringList>
#include <QTreeWidget>

class QMimeData;

namespace quolmir {

// The sortable report list under both file lists: one row per picture, full-row and multiple selection,
// grid lines, an icon in any cell that is given one. A click on a column heading sorts the rows by that
// column (CompareCells, with the list's own quicksort, so rows that compare equal move as they always
// have); a second click on the same heading reverses the order. Rows keep their selection and the current
// row through a sort, and the heading shows the sort arrow. A cell whose text is cut off shows the whole
// text as its tooltip. The space bar does nothing here, so it cannot change the selection by accident.
//
// A heading that its owner uses as a command (the "Remove" heading clears the list) is marked with
// SetColumnSortable(column, false): a click on it does not sort, because sorting a column of empty cells
// only shuffles the rows (equal cells still move), which would be a surprise after the user answered No
// to the clearing question. headingClicked is emitted for every heading, after the sort when there is one,
// so the owner sees the rows in their new order.
//
// The control also reports what its owner acts on: a left click on a cell, the Delete key, and files or
// folders dropped from the desktop (local paths only).
//
// User-interface thread only. The control owns its rows; its owner adds the columns it shows.
class CReportCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CReportCtrl(QWidget* parent = nullptr);

    // Inserts a left-aligned column at index (past the end: appended) with its heading and width in pixels
    // (-1: none given); the cells of later columns move one column on. Returns the column's index, or -1 for
    // a negative index.
    int InsertColumn(int column, const QString& heading, int width = -1);
    // Inserts a row with the text of column 0 at index (past the end: appended). Returns its index, or -1.
    int InsertItem(int row, const QString& text);
    // Deletes the row; an index that names no row deletes nothing and gives false.
    bool DeleteItem(int row);
    // Deletes every row at once; returns how many there were.
    int DeleteAllItems();

    int ItemCount() const { return topLevelItemCount(); }
    QString ItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    void SetItemIcon(int row, int column, const QIcon& icon);

    // Whether a click on the column's heading sorts (all columns do until told otherwise).
    void SetColumnSortable(int column, bool sortable);
    bool IsColumnSortable(int column) const { return !unsortable_.contains(column); }

    // Sorts by column (ignored when it is not a column); records the column and direction and announces
    // them with rowsSorted even when there are fewer than two rows.
    void SortRows(int column, bool ascending);

    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }

Q_SIGNALS:
    void rowsSorted(int column, bool ascending);
    // A left-button click (press and release) on the cell of a row.
    void cellClicked(int row, int column);
    // A click on a column heading, after the sort it caused.
    void headingClicked(int column);
    void deleteKeyPressed();
    // Files and folders dropped on the list from outside, as local paths in the order of the drop.
    void pathsDropped(const QStringList& paths);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnHeadingClicked(int column);

    int sortColumn_ = -1;
    bool sortAscending_ = true;
    QSet<int> unsortable_;
    bool madeColumns_ = false;
};

// The local files and folders a drag carries; empty when it carries none.
QStringList DroppedLocalPaths(const QMimeData* data);

} // namespace quolmir
