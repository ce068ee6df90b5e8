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

#include <QList>
#include <QStringList>

namespace quolmir {

// The outputs of a whole batch, in the order of sources: each source's BuildOutputPath, except that two
// pictures of one batch never share an output. A name taken by no other picture of the batch is kept; where
// several pictures would share one, the first in list order keeps it and each later one gets the next name
// free in the batch with " (2)", " (3)"... before its extension ("photo (2).jpg"), as file managers name
// copies. Names already on disk play no part: a batch run again writes the same names.
QStringList BuildBatchOutputPaths(const QString& outputFolder, const QStringList& sources);

// For each output path, whether writing it would replace one of the sources (the same file, also through
// links). Such pictures must be skipped: a source picture is never overwritten.
QList<bool> OutputsOverwritingSources(const QStringList& sources, const QStringList& outputs);

} // namespace quolmir
