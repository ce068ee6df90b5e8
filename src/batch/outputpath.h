#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quolmir {

// The output file for a source picture: the source's file name in the output folder, its letters A-Z
// lower-cased, with everything after its last dot replaced by the output's ending, "jpg" unless another is
// given (a name without a dot keeps its name when it already ends in the ending and gets the dot and the
// ending otherwise). The source's own folders are not reproduced. Only the file name is lower-cased: the
// folder is used as the user gave it. Empty for an empty folder.
QString BuildOutputPath(const QString& outputFolder, const QString& sourcePath,
                        const QString& suffix = QStringLiteral("jpg"));

// An output path with its ending changed to `suffix`: the text after the last dot of its file name, or the
// file name with a dot and the ending when it has no dot. For outputs whose format is chosen per picture.
QString OutputPathAs(const QString& output, const QString& suffix);

// Where each source's kept subfolder begins: the position in its path just past the folder it is kept relative
// to, so that its subfolder under the output folder is the text from there to its last '/'.
// The windows keep the tree below the deepest folder common to the whole batch: the same position for all.
QList<int> CommonFolderStarts(const QStringList& sources);
// The command line keeps a picture's path below the folder argument it was found under (root), and nothing of
// a picture named by itself (root empty).
int SubfolderStart(const QString& source, const QString& root);

// The output for a source kept in its subfolder: BuildOutputPath in outputFolder/<subfolder>, the subfolder
// being the source's path from `start` to its last '/' (none when start is past it).
QString BuildOutputPathInSubfolder(const QString& outputFolder, const QString& sourcePath, int start,
                                   const QString& suffix = QStringLiteral("jpg"));

// Why output cannot be written as a file below the folder root, or empty when it can: each folder between
// them must be a plain name, never "", "." or "..", so that no output leaves the output folder.
QString SubfolderProblem(const QString& root, const QString& output);

// Makes the folders between root (made as EnsureFolder makes it) and output one at a time, each a real
// folder: a link or a file where one is needed fails, so that a link in the output folder cannot lead an
// output out of it. False when a folder cannot be made or is not a plain folder.
bool EnsureSubfolders(const QString& root, const QString& output);

// The folder part of a path: the text before its last '/', empty when it has none.
QString FolderOfPath(const QString& path);

// True when the folder of path exists or could be made, with every missing parent.
bool EnsureFolder(const QString& path);

// True when both paths name the same existing file (through links too).
bool IsSameFile(const QString& a, const QString& b);

// True when output is an existing file whose last change is not older than the source's (to the nanosecond
// where the file system keeps them). Outputs are written whole or not at all, so one that exists is complete.
// A symbolic link at output is never up to date, whatever it names: the output is written in its place.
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
// At may be called from any thread. With subfolderStarts (one per source, see SubfolderStart), each picture's
// own name is in its subfolder (BuildOutputPathInSubfolder), so only pictures of one subfolder can collide.
class BatchOutputs {
public:
    // suffix: the outputs' ending (BuildOutputPath).
    BatchOutputs(const QString& outputFolder, const QStringList& sources, const QList<int>& subfolderStarts = {},
                 const QString& suffix = QStringLiteral("jpg"));
    QString At(int index) const;
    bool Renamed(int index) const { return renamed_.contains(index); }

private:
    QString OwnName(int index) const;

    QString folder_;
    QStringList sources_;
    QList<int> starts_;
    QString suffix_;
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
