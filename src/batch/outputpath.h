#pragma once

#include <QString>

namespace quolmir {

// The output file for a source picture: the source's file name in the output folder, its letters A-Z
// lower-cased, with everything after its last dot replaced by "jpg" (a name without a dot keeps its name
// when it already ends in "jpg" and gets ".jpg" otherwise). The source's own folders are not reproduced.
// Only the file name is lower-cased: the folder is used as the user gave it. Empty for an empty folder.
QString BuildOutputPath(const QString& outputFolder, const QString& sourcePath);

// The folder part of a path: the text before its last '/', empty when it has none.
QString FolderOfPath(const QString& path);

// True when the folder of path exists or could be made, with every missing parent.
bool EnsureFolder(const QString& path);

// True when both paths name the same existing file (through links too).
bool IsSameFile(const QString& a, const QString& b);

// True when output is an existing file whose last change is not older than the source's (to the nanosecond
// where the file system keeps them). Outputs are written whole or not at all, so one that exists is complete.
bool IsOutputUpToDate(const QString& source, const QString& output);

} // namespace quolmir

#include <QHash>
#include <QList>
#include <QStringList>

#include <set>
#include <utility>

#include <sys/types.h>

namespace quolmir {

// The outputs of a whole batch, in the order of sources: each source's BuildOutputPath, except that two
// pictures of one batch never share an output. A name taken by no other picture of the batch is kept; where
// several pictures would share one, the first in list order keeps it and each later one gets the next name
// free in the batch with " (2)", " (3)"... before its extension ("photo (2).jpg"), as file managers name
// copies. Names already on disk play no part: a batch run again writes the same names.
// Only the names that had to change are held, so a batch of a million pictures does not keep a million names;
// At may be called from any thread.
class BatchOutputs {
public:
    BatchOutputs(const QString& outputFolder, const QStringList& sources);
    QString At(int index) const;
    bool Renamed(int index) const { return renamed_.contains(index); }

private:
    QString folder_;
    QStringList sources_;
    QHash<int, QString> renamed_;
};

// The files of a batch's sources, to tell whether an output would replace one of them (the same file, also
// through links): such pictures must be skipped, a source picture is never overwritten. Only existing files
// are held, so a long list of missing paths costs nothing. Contains may be called from any thread once the
// sources are added.
class SourceFiles {
public:
    // Adds a source and returns its size in bytes (0 when it is not a file that can be read).
    qint64 Add(const QString& source);
    bool Contains(const QString& path) const;

private:
    std::set<std::pair<dev_t, ino_t>> files_;
};

} // namespace quolmir
