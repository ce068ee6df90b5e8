#pragma once

#include <functional>
#include <vector>

namespace quolmir {

// Sorts row indexes with the list's own quicksort: the middle entry as pivot, Hoare-style partitioning,
// recursion on the left part and a loop on the right. compare(p, q) is negative, zero or positive as row p
// comes before, with or after row q ascending. The sort is not stable, and the order it leaves rows that
// compare equal in is part of the list's behaviour (all-equal rows: two swap places, three reverse), so
// it must not be replaced by a library sort. Pure; any thread.
void QuickSortRows(std::vector<int>& rows, bool ascending, const std::function<int(int p, int q)>& compare);

} // namespace quolmir
