#include "filelist/quicksort.h"

namespace quolmir {

namespace {

void SortPart(std::vector<int>& rows, int lo, int hi, bool ascending, const std::function<int(int, int)>& compare) {
    // Descending reads "below the pivot" as "above it" and the other way round.
    const int sign = ascending ? 1 : -1;
    for (;;) {
        const int pivot = rows[std::size_t(lo + (hi - lo) / 2)];
        int i = lo;
        int j = hi;
        do {
            // The bounds only matter for a comparison that does not answer 0 for a row and itself; with
            // any other the scans stop inside the part on their own.
            while (i < hi && sign * compare(rows[std::size_t(i)], pivot) < 0)
                ++i;
            while (j > lo && sign * compare(rows[std::size_t(j)], pivot) > 0)
                --j;
            if (j < i)
                break;
            if (i != j)
                std::swap(rows[std::size_t(i)], rows[std::size_t(j)]);
            --j;
            ++i;
        } while (i <= j);
        if (lo < j)
            SortPart(rows, lo, j, ascending, compare);
        if (i >= hi)
            return;
        lo = i;
    }
}

} // namespace

void QuickSortRows(std::vector<int>& rows, bool ascending, const std::function<int(int p, int q)>& compare) {
    if (rows.size() < 2)
        return;
    SortPart(rows, 0, int(rows.size()) - 1, ascending, compare);
}

} // namespace quolmir
