/*
 * Gathers source paths from the command-line inputs, then from the list file or standard input,
 * into one list. Unreadable folders and list lines holding a NUL byte are told through leftOut and
 * the run goes on; a list that cannot be opened or read ends the program through BadArguments.
 */
#include "sources.h"

#include "reporttext.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace quolmir::cli {

namespace {

QString UnreadFolderText(const UnreadFolder& folder) {
    // PATH_MAX counts the terminating NUL byte, so the longest path allowed is one byte less.
    if (folder.error == ENAMETOOLONG)
        return QStringLiteral("paths in the folder %1 are longer than the system allows (%2 bytes); the pictures "
                              "there were left out")
            .arg(ShownPath(folder.path))
            .arg(PATH_MAX - 1);
    return QStringLiteral("cannot read the folder %1: %2; the pictures in it were left out")
        .arg(ShownPath(folder.path), QString::fromLocal8Bit(std::strerror(folder.error)));
}

} // namespace

QStringList CollectSources(const Options& options, QList<bool>* inShard, QList<int>* subfolderStarts,
                           LeftOut* leftOut) {
    QStringList sources;
    QList<UnreadFolder> unread;
    const auto add = [&](const QString& input) {
        AddSources(input, options.shard, &sources, inShard, subfolderStarts, options.outputFolder, &unread);
        // exchange empties unread after each input, so each unreadable folder is told once.
        for (const UnreadFolder& folder : std::exchange(unread, {}))
            leftOut->tell(UnreadFolderText(folder));
    };
    for (const QString& input : options.inputs)
        add(input);
    if (options.list.isEmpty())
        return sources;
    const bool fromStdin = options.list == QStringLiteral("-");
    std::FILE* file = fromStdin ? stdin : std::fopen(QFile::encodeName(options.list).constData(), "rb");
    QString error;
    // A line of one shard, as a path is: by its bytes as given.
    const auto nulLine = [&](qint64 line, const QByteArray& bytes) {
        // Shards count from 1: with 4 shards, shard 2 tells only a line whose hash modulo 4 is 1.
        if (options.shard.count > 1 &&
            ShardHash(bytes) % std::uint64_t(options.shard.count) != std::uint64_t(options.shard.index - 1))
            return;
        leftOut->tell(QStringLiteral("line %1 of the list holds a NUL byte, which no path can hold; it was "
                                     "left out (a list whose paths end in NUL bytes, as find -print0 writes, "
                                     "needs --null)")
                          .arg(line));
    };
    const bool read = file && ReadPathList(file, options.nullSeparated ? '\0' : '\n', add, &error, nulLine);
    // ReadPathList is not reached when fopen failed, so errno still holds fopen's reason.
    if (!file)
        error = QString::fromLocal8Bit(std::strerror(errno));
    // Standard input stays open; only a file opened here is closed.
    if (file && !fromStdin)
        std::fclose(file);
    if (!read)
        BadArguments(QStringLiteral("cannot read the list %1: %2").arg(options.list, error));
    return sources;
}

} // namespace quolmir::cli
