#pragma once

#include <QTreeWidget>

namespace quolmir {

// The sortable report list under both file lists: one row per picture, full-row and multiple selection,
// grid lines. A click on a column heading sorts the rows by that column (CompareCells, with the list's own
// quicksort, so rows that compare equal move as they always have); a second click on the same heading
// reverses the order. Rows keep their selection and the current row through a sort. The space bar does
// nothing here, so it cannot change the selection by accident.
//
// User-interface thread only. The control owns its rows; its owner adds the columns it shows.
class CReportCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CReportCtrl(QWidget* parent = nullptr);

    // Sorts by column (ignored when it is not a column); records the column and direction and announces
    // them with rowsSorted even when there are fewer than two rows.
    void SortRows(int column, bool ascending);

    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }

Q_SIGNALS:
    void rowsSorted(int column, bool ascending);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnHeadingClicked(int column);

    int sortColumn_ = -1;
    bool sortAscending_ = true;
};

} // namespace quolmir
