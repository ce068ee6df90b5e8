/*
 * Turns the inputs of a batch into absolute picture paths and decides which of them a shard takes.
 * ReadPathList reads a list of paths, AddSources expands each input into pictures, and InShard
 * hashes every path as given with ShardHash, so the split does not depend on the working folder.
 */
#include "batch/sourcelist.h"

#include "batch/outputpath.h"
#include "filelist/folderscan.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace quolmir {

std::optional<Shard> ParseShard(const QString& text) {
    // Each side allows at most nine digits, so toInt cannot overflow. "2/5" passes, while "0/5",
    // "6/5" and " 2/5" do not.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})/(\\d{1,9})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const Shard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    if (shard.index < 1 || shard.index > shard.count)
        return std::nullopt;
    return shard;
}

std::uint64_t ShardHash(const QByteArray& pathBytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Each byte is xored in before the multiply. The char is taken unsigned, so bytes above 127
    // hash the same on every platform.
    for (const char c : pathBytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

bool InShard(const QString& pathAsGiven, const Shard& shard) {
    // A count of 1 takes every path without hashing. For shard 2/3, a path is kept when its hash
    // modulo 3 is 1.
    return shard.count <= 1 || ShardHash(QFile::encodeName(pathAsGiven)) % std::uint64_t(shard.count) ==
                                    std::uint64_t(shard.index - 1);
}

bool ReadPathList(std::FILE* file, char separator, const std::function<void(const QString&)>& onPath,
                  QString* error, const std::function<void(qint64, const QByteArray&)>& onNulLine) {
    char* buffer = nullptr;
    size_t capacity = 0;
    // Cleared first so that, if the stream fails without setting errno, the reason falls back to
    // EIO rather than a stale number.
    errno = 0;
    for (qint64 line = 1;; ++line) {
        const ssize_t length = ::getdelim(&buffer, &capacity, separator, file);
        if (length < 0)
            break;
        // The last entry may lack its separator, so only a separator actually at the end is cut
        // off.
        const qsizetype end = length > 0 && buffer[length - 1] == separator ? length - 1 : length;
        // fromRawData borrows the buffer, which the next getdelim call may reuse or move. That is
        // why onNulLine is handed a copy.
        const QByteArray bytes = QByteArray::fromRawData(buffer, end);
        // The system would read such a path only up to its first NUL: another file than the line names.
        if (separator != '\0' && bytes.contains('\0')) {
            if (onNulLine)
                onNulLine(line, QByteArray(buffer, end));
        } else if (end > 0) {
            onPath(QFile::decodeName(bytes));
        }
    }
    const bool ok = !std::ferror(file);
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    std::free(buffer);
    return ok;
}

void AddSources(const QString& input, const Shard& shard, QStringList* sources, QList<bool>* inShard,
                QList<int>* subfolderStarts, const QString& skipFolder, QList<UnreadFolder>* unreadFolders) {
    QString root; // the folder the pictures are found in, made absolute as they are
    auto add = [&](const QString& path) {
        sources->append(QFileInfo(path).absoluteFilePath());
        inShard->append(InShard(path, shard));
        // root is still empty for a picture named by itself, and already set for one found in a
        // folder, since it is assigned before ScanFolder runs.
        if (subfolderStarts)
            subfolderStarts->append(SubfolderStart(sources->last(), root));
    };
    struct stat st {};
    // stat follows symbolic links, so a link to a folder is walked as a folder. Anything that
    // cannot be stat'ed at all is added as a picture.
    if (::stat(QFile::encodeName(input).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        root = QFileInfo(input).absoluteFilePath();
        ScanFolder(
            input,
            [&](const QString& path) {
                add(path);
                return true;
            },
            skipFolder, add, // a name that cannot be kept fails as a picture, with its reason
            [&](const QString& folder, int error) {
                if (unreadFolders && InShard(folder, shard))
                    unreadFolders->append({QFileInfo(folder).absoluteFilePath(), error});
            });
    } else {
        add(input);
    }
}

} // namespace quolmir
