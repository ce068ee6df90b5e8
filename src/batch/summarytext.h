#pragma once

#include "batch/batchrunner.h"

#include <QString>

namespace quolmir {

// The texts of the end-of-batch summary, so the window shows the same words whatever started the batch.

// "3 pictures written, 1 skipped, 2 failed." — the counts that are not zero after the written count, and
// "Cancelled: 4 pictures not done." after a cancel, or "Stopped: <why>; 4 pictures not done." when the batch
// could not start its pictures.
QString SummaryHeadline(const BatchSummary& summary);

// "45.2 MB in, 3.1 MB out (7 %), 6.3 s." — sizes of the pictures written, in the units a user reads and
// with the numbers in the user's locale.
QString SummarySizesLine(const BatchSummary& summary);

// "2 pictures came out larger than their originals." when any did, and "1 was kept as it was, as a new JPEG
// would have been bigger." for sources copied whole; empty when neither. When the whole batch grew in the
// level mode at a level above 80, a hint follows: a lower level is what makes photos smaller.
QString SummaryLargerLine(const BatchSummary& summary);

// "Scores: lowest 85.1, median 86.4 (how much the pictures look like their originals, out of 100)." when
// pictures were scored, and "2 pictures were made smaller to get under 50 KB." when any were; empty when
// neither.
QString SummaryLookLine(const BatchSummary& summary);

// A byte count as "812 bytes", "14.2 KB", "3.1 MB", "1.20 GB" (1024-based, as file managers show them),
// the number written as the user's locale writes it ("1,2 MB" in German).
QString ByteCountText(qint64 bytes);

} // namespace quolmir
