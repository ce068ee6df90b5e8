#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

namespace quolmir {

// One of N shards of a batch, K counted from 1. A path belongs to shard K when ShardHash(path) % N == K - 1.
struct Shard {
    int index = 1;
    int count = 1;
};

// "K/N" with 1 <= K <= N; nothing for anything else.
std::optional<Shard> ParseShard(const QString& text);

// FNV-1a, 64 bits, over the bytes of the path as given (UTF-8 for names the file system spells that way).
// It is part of the command line's contract: machines that split one list must agree on it, so it never
// changes, whatever the platform or the version.
std::uint64_t ShardHash(const QByteArray& pathBytes);

bool InShard(const QString& pathAsGiven, const Shard& shard);

// Reads paths from a list, one per line or NUL-separated, and hands each to onPath as given: nothing is
// trimmed, unquoted or expanded. Empty entries are passed over. A line that holds a NUL byte names no path
// (a file name cannot hold one; such a list was most likely written NUL-separated): it goes to onNulLine
// instead, with its number counted from 1 and its bytes, never to onPath. Returns false with the system's
// reason when the list cannot be read to its end.
bool ReadPathList(std::FILE* file, char separator, const std::function<void(const QString&)>& onPath,
                  QString* error,
                  const std::function<void(qint64 line, const QByteArray& bytes)>& onNulLine = {});

// Adds the pictures of one input to sources, made absolute: a folder is walked for its pictures, anything
// else is taken as a picture. For each, inShard gets whether it belongs to the shard, judged by its path as
// given (for a picture found in a folder: the folder as given, then the names below it), so every machine
// splits the same list the same way whatever its working folder. subfolderStarts, when given, gets for each
// where its kept subfolder begins (SubfolderStart): below the folder it was found in, none for a picture
// named by itself. The folder skipFolder (the batch's output folder) is not walked.
// unreadFolders, when given, gets the folders of the shard whose pictures could not be listed (ScanFolder's
// onUnreadFolder; a folder's shard is judged by its path as given, like a picture's), so that they can be
// reported once rather than left out unsaid.
struct UnreadFolder {
    QString path;  // absolute
    int error = 0; // the system's error number; ENAMETOOLONG: paths in it are longer than the system takes
};
void AddSources(const QString& input, const Shard& shard, QStringList* sources, QList<bool>* inShard,
                QList<int>* subfolderStarts = nullptr, const QString& skipFolder = {},
                QList<UnreadFolder>* unreadFolders = nullptr);

} // namespace quolmir
