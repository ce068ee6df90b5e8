#pragma once

#include <QByteArray>
#include <QString>

namespace quolmir {

// How a new file is made before it is renamed over its final name.
enum class TemporaryFile {
    Unnamed, // an unnamed file where the file system can make one (O_TMPFILE), else a named one
    Named,   // always a named one, as on file systems without unnamed files (network and FUSE mounts)
};

// Writes bytes to path atomically: into a new file in the same folder, flushed to disk, then renamed over
// path, so that path holds the old file or the whole new one, never a part. A write that fails leaves no
// temporary file and path untouched; the error says why, in the system's words ("No space left on device").
// An existing file at path keeps its permissions. A symbolic link at path is replaced by the new file, never
// written through: the file it names stays as it was.
//
// A named temporary file is called ".<name>.quolmir-<host>-<pid>-<random>.tmp", so that one left by a run
// that was killed is known for what it is: the first write into a folder removes such leftovers of
// Quolmir's there (RemoveStaleTemporaryFiles).
// Returns an empty string on success.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes,
                            TemporaryFile temporary = TemporaryFile::Unnamed);

// Removes from folder the temporary files earlier Quolmir runs left there: files named as
// WriteFileAtomically names them, owned by this user, whose process on this machine has ended, or which
// were last written a day ago or more (left by another machine sharing the folder). Nothing else is touched.
// Returns how many were removed.
int RemoveStaleTemporaryFiles(const QString& folder);

// The name WriteFileAtomically would give a temporary file for path in process pid.
QString TemporaryFileNameForTesting(const QString& path, qint64 pid);

} // namespace quolmir
