#pragma once

#include "options.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quolmir::cli {

// What the batch could not take in, each told on standard error as it is met: folders whose pictures could not
// be listed, and entries of a list that name no path. They make the run incomplete (exit status 1).
struct LeftOut {
    qint64 count = 0;
    void tell(const QString& what) {
        std::fprintf(stderr, "quolmir-batch: %s\n", qPrintable(what));
        ++count;
    }
};

// The arguments first, then the list's entries; inShard marks those of the shard, subfolderStarts where each
// one's kept subfolder begins. What could not be taken in (of the shard) goes to leftOut. A list that cannot be
// read refuses the run (BadArguments).
QStringList CollectSources(const Options& options, QList<bool>* inShard, QList<int>* subfolderStarts,
                           LeftOut* leftOut);

} // namespace quolmir::cli
